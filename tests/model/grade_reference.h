// The classes of tests/tools/grade_classes.py with the grades that tests/tools/
// grade_reference.py computes for them (exact fractions, half-up rounding), generated into
// the build tree as grade_reference.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

struct GradeCategoryRow {
    uint8_t term;
    uint8_t slot;
    const char* name;
    uint16_t dropCount;
    uint16_t weight;
};

struct GradeAssignmentRow {
    uint8_t term;
    uint8_t slot;
    const char* name;
    uint16_t category;
    uint16_t points;
};

// Student slots from 0, the first empty name included (and one student after it).
struct GradeStudentRow {
    const char* name;
    int16_t overrides[6];
    uint16_t absences[6];
    uint16_t tardies[6];
};

struct GradeScoreRow {
    uint8_t student;
    uint8_t term;
    uint8_t slot;
    uint16_t value;
};

struct GradeSpecialRow {
    const char* text;
    uint16_t meaning;
};

// One score the grade engine drops: every one, also past the 12 a dropped list records.
struct GradeDropRow {
    uint8_t student;
    uint8_t term;
    uint8_t slot;
};

// Per student slot: for the terms of the layout the cached average, the term grade and its
// whole percent (rounded once from the exact grade), the final-exam percent and the dropped
// list; the semester and year grades and their whole percents.
struct GradeExpectedRow {
    int student;
    int32_t average[6];
    int32_t term[6];
    int32_t termWhole[6];
    int32_t exam[6];
    int32_t semester[2];
    int32_t semesterWhole[2];
    int32_t year;
    int32_t yearWhole;
    uint16_t dropped[6][12];
};

struct GradeClass {
    const char* name;
    int16_t lastTermIndex;
    uint16_t finalExamWeight;
    uint16_t finalExamMode;
    uint16_t gradingModes[6];
    uint16_t attendanceFlags;
    int16_t allowance;
    int16_t deduction;
    uint16_t cutoffs[12];
    const char* letters[13];
    GradeSpecialRow specials[8];
    uint8_t examApplies[6];
    const GradeCategoryRow* categories;
    size_t categoryCount;
    const GradeAssignmentRow* assignments;
    size_t assignmentCount;
    const GradeStudentRow* students;
    size_t studentCount;
    const GradeScoreRow* scores;
    size_t scoreCount;
    const GradeDropRow* drops;
    size_t dropCount;
    const GradeExpectedRow* expected;
    size_t expectedCount;
};

extern const GradeClass kGradeClasses[];
extern const size_t kGradeClassCount;
