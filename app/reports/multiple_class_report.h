// The multiple-class report: the class files a teacher chose, read one after another into
// the class tables, and their students gathered by name and ID into one record each (two of
// one name whose IDs are both known and differ stay apart, and so do two of one class; one
// without an ID joins only the one student of his name in all the classes), with
// an entry per class ("subject"): grades, letters, attendance and comments per term, and per
// term the scored and the missing assignments of all subjects. Plain code over the class
// tables, built in both trees; the reading of the files, the painting and the options dialog
// are the Windows tree's. The web export of the view reads the same records.
#pragma once

#include <cstdint>

#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/model/score_text.h"

const int MAX_REPORT_CLASSES = 100;
const int MAX_MERGED_STUDENTS = 500;
const int MAX_REPORT_SUBJECTS = 15;
const int MAX_REPORT_SCORES = 50;      // score entries per student and term
const int MAX_REPORT_MISSING = 40;     // missing entries per student and term
const int REPORT_PATH_SIZE = 260;

// Entries of 9,999 points possible or more are never given up for another.
const uint32_t KEPT_ENTRY_POINTS = 9999;

// One class in which a merged student was found.
struct SubjectEntry {
    char subject[64];                // the class header's subject
    char teacher[32];                // the class header's teacher
    char id[16];                     // the student's ID code in that class
    char termLetter[MAX_TERMS][5];   // letters empty when the class shows none
    char semesterLetter[2][5];
    char yearLetter[5];
    ExactPercent termGrade[MAX_TERMS];   // before their last rounding, -1 blank
    ExactPercent semesterGrade[2];       // four quarters and six terms only
    ExactPercent yearGrade;
    uint32_t absences[MAX_TERMS];    // tenths
    uint32_t tardies[MAX_TERMS];     // tenths
    char comment[MAX_TERMS][256];    // "No comments" when the student has none
    uint32_t showComments;           // the class's report option 0x1000
};

// A scored or a missing assignment of one subject.
struct ReportScoreEntry {
    Date1904 date;
    char scoreText[16];    // FormatScoreText of the stored score
    char subject[64];
    char assignment[48];
    char category[22];     // the category's name in that term
    char footnote[22];     // the score's footnote text, empty without one
    uint32_t points;       // points possible
};

// A student gathered across the classes; scoreCount and missingCount say how many entries of
// each term's lists are used, from the front.
struct MergedStudent {
    char id[16];     // the one ID its classes list, empty for none
    char name[32];   // as in the class merged last
    uint32_t subjectCount;
    uint32_t scoreCount[MAX_TERMS];
    uint32_t missingCount[MAX_TERMS];
    SubjectEntry subjects[MAX_REPORT_SUBJECTS];
    ReportScoreEntry scores[MAX_TERMS][MAX_REPORT_SCORES];
    ReportScoreEntry missing[MAX_TERMS][MAX_REPORT_MISSING];
};

// The report's school and switches (set by its options dialog) and its merge state.
struct MultiReportOptions {
    uint32_t termMismatchShown;
    int16_t reportLastTermIndex;   // term layout of the report: of the first class merged
    uint32_t showComments;
    uint32_t showMissing;
    uint32_t showSignature;
    int16_t classesMerged;
    uint32_t showAttendance;
    uint32_t showAllTerms;
    uint32_t tooManySubjectsShown;
    uint32_t showLetters;          // any class shows letter grades
    uint32_t tooManyStudentsShown;
    uint32_t showPercents;         // any class shows percents
    uint32_t showSummary;
    char schoolName[64];
    uint32_t showSemester;
    uint32_t showYear;
};

extern char gReportClassPaths[MAX_REPORT_CLASSES][REPORT_PATH_SIZE];
extern uint16_t gReportClassCount;
// Whether each listed class was merged into the report: read, and of the report's term layout.
extern uint8_t gReportClassMerged[MAX_REPORT_CLASSES];
extern uint32_t gTooManyClassesShown;
extern MergedStudent gMergedStudents[MAX_MERGED_STUDENTS];
extern uint16_t gMergedStudentCount;
extern MultiReportOptions gMultiReportOptions;

const char MULTIPLE_REPORT_CAPTION[] = "Multiple class report";

// An empty report with its default switches ("Show all terms" and "Show semester grade"),
// the first term, and its own page set-up and geometry: a letter page with inch margins at
// full scale.
void ResetMultipleClassReport();

// Appends a chosen file's path; beyond MAX_REPORT_CLASSES the path is dropped, with a
// message the first time.
void AddReportClassPath(OwnerWindow owner, const char* path);

// Notes the names and IDs of the class the tables hold, so that the merge decides whom a
// student without an ID joins on every class of the report, whatever their order: the
// report notes each class before it merges any. A class of another term layout than the
// first noted is not noted, as the merge leaves it out.
void NoteClassForMergedReport();

// Merges the class just read into the tables; a class whose term layout differs from the
// first one merged is left out, with a message the first time. A class not noted before is
// noted now. True when merged.
bool AddClassToMergedReport(OwnerWindow owner);

// Finds or adds the merged record of the student in slot of the class AddClassToMergedReport
// is merging, and gives it the class's subject entry and assignments. Names match in
// last-name-first form, without case; a record that holds a student of this class is never
// his. With an ID he joins the record of his name with that ID; without one he joins the
// record of his name only when the classes noted make it the only one: they give the name at
// most one ID and none of them lists the name twice.
// The record's index, or -1 when a limit left him out (a new student past
// MAX_MERGED_STUDENTS, or a subject past MAX_REPORT_SUBJECTS for him): he is noted for
// ShowStudentsLeftOutOfMergedReport, and the class's other students are merged all the same.
int MergeClassStudents(int slot);

// After the report's classes are merged: the message of each limit that left somebody out,
// naming who was left out and from which class (the first 20, the rest counted); each shown
// once in a report.
void ShowStudentsLeftOutOfMergedReport(OwnerWindow owner);

// Puts assignment (term, a) of the class, with the score of the student in slot, into the
// score or missing list of merged record m's term.
void AddMergedScore(int slot, int m, int term, int a);
void AddMergedMissing(int slot, int m, int term, int a);

// Students by name in last-name-first form, each one's subjects by name, each term's scores
// by subject, date, assignment and category, and missing assignments by subject, points
// possible (most first), assignment and category; texts in the user's collation, case
// ignored, as the class's sorts order them. Equal ones keep their order.
void SortMergedStudents();

int GetMergedStudentCount();

// Pages of one merged student: grades, attendance and missing assignments; the scored
// assignments with "Show assignments summary"; the comments with "Show student comments".
int CountMergedStudentPages();

// The columns of the report's grades and attendance tables: the terms first to last, the
// semester (0 or 1, -1 for none) and the year.
struct MergedTermColumns {
    int firstTerm;
    int lastTerm;
    int semester;
    bool year;
};
MergedTermColumns ListMergedTermColumns();
