// The seating chart: the seat routines that seat the students and keep their seats in step
// with the student slots, the options of Assign Seats, and the painter of the chart view.
//
// A seat of gSeatingChart holds a student slot or SEAT_EMPTY, SEAT_UNAVAILABLE or
// SEAT_HIDDEN. The chart's size and seats come from the class file, so every routine here
// works inside the chart's rows and columns cut to the table (SeatRowsInUse, SeatColumnsInUse) and
// takes any other seat value as an empty seat.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/model/class_tables.h"

// Options of the Assign Seats dialog, kept for the run and not saved with the class.
extern uint32_t gAssignSeats;        // seat every student again
extern uint32_t gSeatsAlphabetical;
extern uint32_t gSeatsRandom;

// The students to seat, in seating order: entries 0 to gSeatListLast (-1 for none).
extern uint32_t gSeatList[MAX_STUDENTS];
extern int32_t gSeatListLast;

// Seats the students by the options: with gAssignSeats off nothing happens (the dialog has
// changed only the size). Otherwise every assignable seat is emptied and the students are
// seated column by column from the left, each column from its bottom row up.
void ArrangeSeats();

// Empties the seats of slots that no longer hold a student (a student after an emptied slot
// keeps his) and seats every student before the first empty slot who has no seat.
void UpdateSeatsForStudents();

// The title band and the seats from the first to the last row and column, clipped against
// clip; also used with the printer's DC.
void PaintSeatingChart(HDC dc, const RECT& clip, int firstRow, int firstColumn, int lastRow,
                       int lastColumn);
