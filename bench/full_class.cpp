/*
 * Fills the global class tables with a full class built only from loop indices, so every run
 * produces the same data, and supplies a platform for the class model that runs outside Windows.
 * FillFullClass starts from a reset class, sets the header and e-mail settings, then for each term
 * writes dates, grading mode, five categories and every assignment. It then gives each student a
 * name, id, recipients, comments, every score and a few zeroed attendance entries, and recounts
 * last. BenchPlatform answers clock requests from local time and turns message boxes into lines on
 * standard error.
 */
#include "bench/full_class.h"

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

const char* const kFirstNames[] = {"Ava", "Liam", "Zo\xEB", "Noah", "Ma\xEBlle", "Omar", "Chlo\xE9", "Jun", "Ines", "Tom\xE1s"};
const char* const kLastNames[] = {"Moreau", "Smith", "Nakamura", "O'Neil", "Gro\xDF", "Mu\xF1oz", "Okafor", "Larsen",
                                  "Dubois", "Kowalski", "Rossi", "Chen", "Novak"};
const char* const kCategories[] = {"Homework", "Quizzes", "Tests", "Labs", "Projects"};

const Date1904 kYearStart = 3871022400u;  // 2026-08-31 12:00

// snprintf with "%s" truncates the text to size - 1 bytes and still ends the field with a NUL
// whenever size is above 0.
void Copy(char* field, std::size_t size, const char* text)
{
    std::snprintf(field, size, "%s", text);
}

} // namespace

void FillFullClass()
{
    // Starts from the reset state, so any field not written below keeps the value ResetToNewClass
    // gives it.
    ResetToNewClass();
    gClassHeader.lastTermIndex = LAYOUT_SIX_TERMS;
    Copy(gClassHeader.school, sizeof gClassHeader.school, "Tallowbrook Middle School");
    Copy(gClassHeader.subject, sizeof gClassHeader.subject, "Science, period 3");
    Copy(gClassHeader.teacher, sizeof gClassHeader.teacher, "Dana Teacher");
    Copy(gEmailSettings.teacherAddress, sizeof gEmailSettings.teacherAddress, "teacher@example.org");
    SetDefaultTermNames(LAYOUT_SIX_TERMS);
    for (int t = 0; t < MAX_TERMS; ++t) {
        // six terms of 58 days from 2026-08-31, inside the school year's day slots
        gTermDates[t].start = kYearStart + t * 60 * SECONDS_PER_DAY;
        // Starts step by 60 days and each term lasts 58, so a two-day gap separates terms; term 2
        // (t = 2) starts 120 days after kYearStart and ends 178 days after it.
        gTermDates[t].end = gTermDates[t].start + 58 * SECONDS_PER_DAY;
        // half the terms by total points, half by weighted categories
        gGradingModes[t] = t % 2 == 0 ? GRADING_TOTAL_POINTS : GRADING_CATEGORY_WEIGHTED;
        for (int k = 0; k < 5; ++k) {
            Category& category = gCategorySets[t].categories[k];
            Copy(category.name, sizeof category.name, kCategories[k]);
            // Weights run 10, 15, 20, 25, 30 for k = 0..4, which sum to 100.
            category.weight = static_cast<uint16_t>(10 + 5 * k);
            // Only the first two categories drop scores, two each.
            category.dropCount = static_cast<uint16_t>(k < 2 ? 2 : 0);
        }
        for (int a = 0; a < MAX_ASSIGNMENTS; ++a) {
            Assignment& assignment = gAssignments[t][a];
            std::snprintf(assignment.name, sizeof assignment.name, "%s %d", kCategories[a % 5], a / 5 + 1);
            assignment.category = static_cast<uint16_t>(a % 5);
            // Points run from 10 to 100: a = 14 gives 10 + 98 % 91 = 17, and a = 13 gives 10 + 91
            // % 91 = 10.
            assignment.pointsPossible = static_cast<uint16_t>(10 + (a * 7) % 91);
        }
    }
    for (int s = 0; s < MAX_STUDENTS; ++s) {
        Student& student = gStudents[s];
        // Last names cycle every 13 students and first names every 130, so names repeat from
        // student 130 on; student 14 is kLastNames[1] with kFirstNames[1].
        std::snprintf(student.name, sizeof student.name, "%s, %s", kLastNames[s % 13], kFirstNames[(s / 13) % 10]);
        // Ids start at S10000 for student 0.
        std::snprintf(student.id, sizeof student.id, "S%05d", 10000 + s);
        std::snprintf(gStudentEmails[s].recipients, sizeof gStudentEmails[s].recipients,
                      "parent%d@example.org student%d@example.org", s, s);
        for (int t = 0; t < MAX_TERMS; ++t) {
            std::snprintf(gStudentComments[s][t], sizeof gStudentComments[s][t],
                          "Works steadily; term %d went well.", t + 1);
            for (int a = 0; a < MAX_ASSIGNMENTS; ++a) {
                // every score filled, in tenths of a point, from half to all of the points
                const unsigned possible = gAssignments[t][a].pointsPossible * 10u;
                const unsigned spread = (static_cast<unsigned>(s) * 7919u + t * 104729u + a * 1299709u) % 1000u;
                // With 10 points possible is 100, so spread 0 gives 50 and spread 999 gives 50 +
                // 99900 / 2000 = 99.
                gScores[s][t][a] = static_cast<ScoreValue>(possible / 2 + possible * spread / 2000u);
            }
        }
        // Every 37th day is zeroed, shifted by the student's index and wrapped to the day count,
        // so students zero different days.
        for (int d = 0; d < MAX_SCHOOL_DAYS; d += 37)
            gAttendance[s][(d + s) % MAX_SCHOOL_DAYS] = 0;
    }
    // Runs after every score and setting is in place, so what it derives reflects the whole filled
    // class.
    RecountScoresAndGrades();
}

void BenchPlatform::GetLocalClock(CalendarTime* time)
{
    const std::time_t now = std::time(nullptr);
    std::tm local;
    // localtime_r is the POSIX reentrant form; the fields below convert its zero-based year offset
    // and month to a full year and months 1 to 12.
    localtime_r(&now, &local);
    *time = CalendarTime{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                         static_cast<uint16_t>(local.tm_wday),       static_cast<uint16_t>(local.tm_mday),
                         static_cast<uint16_t>(local.tm_hour),       static_cast<uint16_t>(local.tm_min),
                         static_cast<uint16_t>(local.tm_sec),        0};
}

// Leaves an empty string when there is room and reports that no text was produced.
bool BenchPlatform::GetLocaleDateText(LocaleDateItem, char* text, size_t size)
{
    if (size > 0)
        text[0] = 0;
    return false;
}

int BenchPlatform::ShowMessageBox(OwnerWindow, const char* text, const char* caption, unsigned)
{
    // A null caption prints as empty; every call answers ANSWER_OK, as if the user pressed OK.
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text);
    return ANSWER_OK;
}

// Same as GetLocaleDateText: an empty string when size allows, and false.
bool BenchPlatform::GetErrorText(uint32_t, char* text, size_t size)
{
    if (size > 0)
        text[0] = 0;
    return false;
}
