// Classes for the report tests: three shapes of class with students whose reports show
// every kind of row the HTML bodies write. tests/tools/html_reports_check.py recomputes the
// figures of the written reports from these classes on its own.
#pragma once

enum ReportFixture {
    FIXTURE_QUARTERS,   // four quarters, term exams, points, letters and IDs, every option
    FIXTURE_ONE_TERM,   // one term, category weighting, percents hidden, day-first dates
    FIXTURE_SIX_TERMS,  // six terms, semester exams, whole percents, attendance without grades
    FIXTURE_COUNT
};

// A new class filled as the fixture says, the current term and long-date order set, and the
// grades computed.
void BuildReportFixture(ReportFixture fixture);
const char* ReportFixtureName(ReportFixture fixture);

// Students of FIXTURE_QUARTERS by slot.
const int ANNA = 0;  // a dropped score, a footnote, a missing blank, nine absences
const int KATE = 1;  // pending and zero-points scores, nothing marked in attendance
const int SAM = 2;   // nothing missing
const int ANN = 3;   // no ID code
