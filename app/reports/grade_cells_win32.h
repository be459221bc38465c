// The grade cells of the class-list tables (Class Grades and Class Summary): a percent
// right-aligned at a stop and its letter two blanks after it, in columns 16 characters wide
// (Windows tree only).
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/model/score_text.h"

// Where a cell's percent ends, from the cell's left: the sample percent (followed by a letter
// when letters are shown) centred in the column, 4 A further left when percents are hidden.
int GradeCellStop(HDC dc, int averageCharWidth);

// The percent of grade ("-- " when negative) ending at left + stop, and its letter.
void PaintGradeCell(HDC dc, int left, int y, int stop, const ExactPercent& grade);
