// Random student IDs: every named student gets an ID of the pattern of slot 0's ID, each
// digit and letter drawn at random, every other character kept.
#pragma once

#include <cstddef>

// Room for a student ID with its terminator (the Student record's field).
const size_t STUDENT_ID_SIZE = 16;

// The pattern of new IDs: the ID given, or "9999" when it holds fewer than four letters and
// digits, so that a pattern always has room for far more distinct IDs than a class has
// students.
void MakeIdPattern(const char* id, char pattern[STUDENT_ID_SIZE]);

// One ID of the pattern: each digit replaced by random() % 10 as a digit, each capital by a
// capital and each small letter by a small letter (random() % 26).
void DrawIdFromPattern(const char* pattern, char id[STUDENT_ID_SIZE], int (*random)());

// New IDs for every named student slot (0 to 249) from the pattern of slot 0's ID, an ID that
// another student already got being drawn again: exports tell students apart by ID.
void GenerateStudentIds(int (*random)());
