/*
 * Writes the class export file from the flags in gExportSelection, either as delimited text with
 * tab or comma separators or as an HTML grade page. WriteClassTextExport opens gExportPath and
 * writes the chosen assignment heading rows for text, or the page start and heading row for HTML.
 * It then writes one row for each student who qualifies and finishes the file. Every writer
 * returns non-zero on the first failed write and its caller stops at once, passing 1 upward. The
 * Set functions preset the selection for a general export, a tab file of fields as they stand, or
 * a web export, and RefuseExportSelection gives the message for a selection that cannot be
 * exported. gExportFieldWritten carries state through one text student row, telling each group
 * whether a separator must come first.
 */
#include "app/exchange/text_export.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "app/exchange/export_writer.h"
#include "app/exchange/report_file.h"
#include "app/exchange/report_html.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/view_mode.h"

// Each member is a 0/1 flag for one column or group of the export.
ExportSelection gExportSelection;
// Non-zero writes the HTML page instead of delimited text, and a student then needs an ID to get a
// row.
uint32_t gHtmlExportMode;
// One character and a terminator, set by SetTextExportFormat.
char gExportSeparator[2] = "\t";
// Set to 0 at the start of each text student row and to 1 by BeginGroup.
uint32_t gExportFieldWritten;

const char NO_GRADES_DEFINED[] =
    "Grades cannot be exported because there are no grades defined.";
const char SCORES_AND_CODES[] =
    "Cannot export scores or assignments and attendance codes at the same time.";
const char EMAILS_AND_SCORES[] =
    "Cannot export email addresses and scores or assignments at the same time.";
const char EMAILS_AND_CODES[] =
    "Cannot export email addresses and attendance codes at the same time.";
const char NOTHING_SELECTED[] = "Cannot export because nothing has been selected.";

namespace {

const char CRLF[] = "\r\n";
const char DOCUMENT_TYPE[] = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                             "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n\r\n";

// The assignment slots and day slots the export covers.
struct ExportRange {
    // Both ends are included; with no column chosen the range is every slot of the term.
    int firstAssignment;
    int lastAssignment;
    // False when no day is covered; the two day bounds are then not read.
    bool anyDay;
    uint32_t firstDay;
    uint32_t lastDay;
};

ExportRange RangeOf(int selectedColumn)
{
    // By default every assignment slot; the day range comes from the current term below.
    ExportRange range = {0, MAX_ASSIGNMENTS - 1, false, 0, 0};
    // A gradebook column inside the slots narrows the export to that one assignment; a negative
    // column means none is chosen.
    if (gViewMode == VIEW_GRADEBOOK && selectedColumn >= 0 && selectedColumn < MAX_ASSIGNMENTS)
        range.firstAssignment = range.lastAssignment = selectedColumn;
    range.anyDay = GetTermDaySlots(CurrentTerm(), &range.firstDay, &range.lastDay);
    // In attendance view the column is mapped to its day slot through gDayColumns; a column past
    // gDayColumnCount, or a slot at or past MAX_SCHOOL_DAYS, leaves no day at all rather than the
    // whole term.
    if (gViewMode == VIEW_ATTENDANCE && selectedColumn >= 0) {
        if (static_cast<uint32_t>(selectedColumn) >= gDayColumnCount) {
            range.anyDay = false;
        } else {
            range.firstDay = range.lastDay = gDayColumns[selectedColumn];
            range.anyDay = range.firstDay < static_cast<uint32_t>(MAX_SCHOOL_DAYS);
        }
    }
    return range;
}

const Assignment& AssignmentOf(int slot)
{
    return gAssignments[CurrentTerm()][slot];
}


int WriteSeparator(OwnerWindow window)
{
    return WriteExportText(window, gExportSeparator);
}

// The class columns and the empty student placeholders that begin each assignment row,
// every one followed by the separator.
int WriteAssignmentRowStart(OwnerWindow window)
{
    const ExportSelection& s = gExportSelection;
    struct Column {
        uint32_t on;
        const char* text;
    };
    // Same order as the leading fields of WriteTextStudentRow, so each blank stands above the
    // student column it heads; class columns repeat their text.
    const Column columns[] = {
        {s.school, gClassHeader.school},       {s.subject, gClassHeader.subject},
        {s.term, gTermNames[CurrentTerm()]},   {s.teacher, gClassHeader.teacher},
        {s.studentIds, ""},                    {s.studentNames, ""},
        {s.studentIdAfterName, ""},            {s.comments, ""},
    };
    for (const Column& column : columns) {
        // Every written column, the last included, is followed by a separator, so the assignment
        // fields start in the column after them.
        if (column.on && (WriteExportField(window, column.text) || WriteSeparator(window)))
            return 1;
    }
    return 0;
}

typedef void (*AssignmentFieldText)(int slot, char* text, size_t size);

int WriteAssignmentRow(OwnerWindow window, int selectedColumn, AssignmentFieldText fieldText)
{
    if (WriteAssignmentRowStart(window))
        return 1;
    ExportRange range = RangeOf(selectedColumn);
    bool first = true;
    for (int a = range.firstAssignment; a <= range.lastAssignment; a++) {
        // Slots with no name are skipped here and in WriteScoresGroup, keeping heading columns and
        // score columns aligned.
        if (AssignmentOf(a).name[0] == 0)
            continue;
        char text[EXPORT_FIELD_SIZE];
        fieldText(a, text, sizeof text);
        // The separator goes before every field but the first, so no separator ends the row.
        if ((!first && WriteSeparator(window)) || WriteExportField(window, text))
            return 1;
        first = false;
    }
    return WriteExportText(window, CRLF);
}

void DateText(int slot, char* text, size_t size)
{
    // Starts empty so the text is terminated even if FormatDate writes nothing.
    text[0] = 0;
    FormatDate(gAssignmentDates[CurrentTerm()][slot], text, size);
}

void NameText(int slot, char* text, size_t size)
{
    snprintf(text, size, "%s", AssignmentOf(slot).name);
}

void CategoryText(int slot, char* text, size_t size)
{
    int category = AssignmentOf(slot).category;
    // A category index at or past MAX_CATEGORIES gives an empty field instead of indexing the set.
    const char* name = category < MAX_CATEGORIES
                           ? gCategorySets[CurrentTerm()].categories[category].name
                           : "";
    snprintf(text, size, "%s", name);
}

void PointsText(int slot, char* text, size_t size)
{
    snprintf(text, size, "%i", static_cast<int>(AssignmentOf(slot).pointsPossible));
}

// Opens a group of the student row: one separator when a field was written before it.
int BeginGroup(OwnerWindow window)
{
    // The first group of a row writes no separator; each later group writes exactly one before its
    // fields.
    if (gExportFieldWritten != 0 && WriteSeparator(window))
        return 1;
    gExportFieldWritten = 1;
    return 0;
}

int WriteGroupField(OwnerWindow window, const char* text)
{
    return BeginGroup(window) || WriteExportField(window, text);
}

// A group of two halves of which only the chosen ones are written, one separator between.
int WriteGroupPair(OwnerWindow window, uint32_t firstOn, const char* first, uint32_t secondOn,
                   const char* second)
{
    // With neither half chosen the group writes nothing and is not counted as written, so no
    // separator is left behind for it.
    if (!firstOn && !secondOn)
        return 0;
    if (BeginGroup(window))
        return 1;
    if (firstOn && WriteExportField(window, first))
        return 1;
    // Tardies on and absences off writes only the tardies; both on writes tardies, separator,
    // absences.
    if (firstOn && secondOn && WriteSeparator(window))
        return 1;
    return secondOn ? WriteExportField(window, second) : 0;
}

int WriteGradeGroup(OwnerWindow window, uint32_t percentOn, uint32_t gradeOn,
                    const ExactPercent& grade)
{
    // Both texts are formatted even when only one is written.
    ValueText percent = PercentText(grade);
    ValueText letter = LetterText(grade);
    return WriteGroupPair(window, percentOn, percent.text, gradeOn, letter.text);
}

int WriteScoresGroup(OwnerWindow window, int student, const ExportRange& range)
{
    // Opened before the loop, so even when no assignment has a name the scores keep an empty place
    // in the row.
    if (BeginGroup(window))
        return 1;
    bool first = true;
    for (int a = range.firstAssignment; a <= range.lastAssignment; a++) {
        if (AssignmentOf(a).name[0] == 0)
            continue;
        ValueText score;
        FormatScoreText(gScores[student][CurrentTerm()][a], score.text, sizeof score.text);
        if ((!first && WriteSeparator(window)) || WriteExportField(window, score.text))
            return 1;
        first = false;
    }
    return 0;
}

int WriteDatesAndCodesGroup(OwnerWindow window, int student, const ExportRange& range)
{
    if (BeginGroup(window))
        return 1;
    // Likewise opened before this check, so an empty day range still leaves its place in the row.
    if (!range.anyDay)
        return 0;
    bool first = true;
    // Each day with a code below MAX_ATTENDANCE_CODES writes two fields, the date and then the
    // code's text; other codes are skipped.
    for (uint32_t d = range.firstDay; d <= range.lastDay; d++) {
        uint8_t code = gAttendance[student][d];
        if (code >= MAX_ATTENDANCE_CODES)
            continue;
        char date[32] = "";
        // The day slot counts days from the first term's start: slot 3 gives the date three days
        // after it.
        FormatDate(gTermDates[0].start + d * SECONDS_PER_DAY, date, sizeof date);
        if ((!first && WriteSeparator(window)) || WriteExportField(window, date) ||
            WriteSeparator(window) || WriteExportField(window, gAttendanceCodes[code].text))
            return 1;
        first = false;
    }
    return 0;
}

int WriteTextStudentRow(OwnerWindow window, int student, const ExportRange& range)
{
    const ExportSelection& s = gExportSelection;
    const Student& record = gStudents[student];
    int term = CurrentTerm();
    // Reset for each row so its first group writes no leading separator.
    gExportFieldWritten = 0;
    struct Single {
        uint32_t on;
        const char* text;
    };
    const Single leading[] = {
        {s.school, gClassHeader.school}, {s.subject, gClassHeader.subject},
        {s.term, gTermNames[term]},      {s.teacher, gClassHeader.teacher},
        {s.studentIds, record.id},       {s.studentNames, record.name},
        {s.studentIdAfterName, record.id}, {s.comments, gStudentComments[student][term]},
    };
    for (const Single& field : leading) {
        if (field.on && WriteGroupField(window, field.text))
            return 1;
    }
    if (s.scores && WriteScoresGroup(window, student, range))
        return 1;
    // When chosen, email addresses are always written as a pair, recipients then blind copies.
    if (s.emailAddresses &&
        WriteGroupPair(window, 1, gStudentEmails[student].recipients, 1,
                       gStudentEmails[student].blindCopies))
        return 1;
    ValueText tardies = Formatted(FormatTenths, record.tardies[term]);
    ValueText absences = Formatted(FormatTenths, record.absences[term]);
    // Groups follow in a fixed order: tardies and absences, exam, term, semester, year, and each
    // grade group writes the percent before the letter.
    if (WriteGroupPair(window, s.tardies, tardies.text, s.absences, absences.text) ||
        WriteGradeGroup(window, s.examPercents, s.examGrades,
                        ExactFinalExamPercent(term, student)) ||
        WriteGradeGroup(window, s.termPercents, s.termGrades, ExactTermGrade(term, student)) ||
        WriteGradeGroup(window, s.semesterPercents, s.semesterGrades,
                        ExactSemesterGrade(ExportSemester(), student)) ||
        WriteGradeGroup(window, s.yearPercents, s.yearGrades, ExactYearGrade(student)))
        return 1;
    if (s.datesAndCodes && WriteDatesAndCodesGroup(window, student, range))
        return 1;
    return WriteExportText(window, CRLF);
}

int WriteHtmlCell(OwnerWindow window, const char* opening, const char* text, const char* closing)
{
    // Only the cell text is HTML-escaped; the opening and closing tags are written as they stand.
    return WriteExportText(window, opening) || WriteHtmlEscaped(window, text) ||
           WriteExportText(window, closing);
}

int WriteHtmlGradeCells(OwnerWindow window, uint32_t percentOn, uint32_t gradeOn,
                        const ExactPercent& grade)
{
    if (percentOn && WriteHtmlCell(window, "<td align=right width=60>\r\n",
                                   PercentText(grade).text, "\r\n</td>\r\n"))
        return 1;
    if (gradeOn && WriteHtmlCell(window, "<td align=left width=30>\r\n",
                                 LetterText(grade).text, "\r\n</td>\r\n\r\n"))
        return 1;
    return 0;
}

// Cells follow the order of WriteGradeHeaderRow's headings so each falls under its own; the HTML
// page has no comment, email or attendance-code column.
int WriteHtmlStudentRow(OwnerWindow window, int student)
{
    const ExportSelection& s = gExportSelection;
    const Student& record = gStudents[student];
    int term = CurrentTerm();
    if (WriteExportText(window, "<tr>\r\n"))
        return 1;
    if (s.studentIds && WriteHtmlCell(window, "<td width=60>\r\n", record.id, "\r\n</td>\r\n"))
        return 1;
    if (s.studentNames &&
        WriteHtmlCell(window, "<td width=180>\r\n", record.name, "\r\n</td>\r\n\r\n"))
        return 1;
    if (s.tardies && WriteHtmlCell(window, "<td align=center width=60>\r\n",
                                   Formatted(FormatTenths, record.tardies[term]).text,
                                   "\r\n</td>\r\n"))
        return 1;
    if (s.absences && WriteHtmlCell(window, "<td align=center width=60>\r\n",
                                    Formatted(FormatTenths, record.absences[term]).text,
                                    "\r\n</td>\r\n\r\n"))
        return 1;
    if (WriteHtmlGradeCells(window, s.examPercents, s.examGrades,
                            ExactFinalExamPercent(term, student)) ||
        WriteHtmlGradeCells(window, s.termPercents, s.termGrades, ExactTermGrade(term, student)) ||
        WriteHtmlGradeCells(window, s.semesterPercents, s.semesterGrades,
                            ExactSemesterGrade(ExportSemester(), student)) ||
        WriteHtmlGradeCells(window, s.yearPercents, s.yearGrades, ExactYearGrade(student)))
        return 1;
    return WriteExportText(window, "</tr>\r\n\r\n");
}

int WriteHeadingCell(OwnerWindow window, const char* opening, const char* label)
{
    return WriteExportText(window, opening) || WriteHtmlEscaped(window, label) ||
           WriteExportText(window, "\r\n</b></th>\r\n\r\n");
}

int WriteGradeHeading(OwnerWindow window, uint32_t percentOn, uint32_t gradeOn, const char* label)
{
    if (!percentOn && !gradeOn)
        return 0;
    // When both the percent and the letter are written, colspan=2 lets one heading span their two
    // cells.
    const char* opening = percentOn && gradeOn ? "<th align=center colspan=2><b>\r\n"
                                               : "<th align=center><b>\r\n";
    return WriteHeadingCell(window, opening, label);
}

int WriteHtmlPageStart(OwnerWindow window)
{
    int term = CurrentTerm();
    if (WriteTexts(window, {DOCUMENT_TYPE, "<html>\r\n", "<head>\r\n\r\n", "<title>\r\n"}) ||
        WriteHtmlEscaped(window, gClassHeader.subject) ||
        WriteTexts(window, {"\r\n</title>\r\n\r\n",
                            "<meta name=\"robots\" content=\"noindex,nofollow\">\r\n",
                            "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                            "charset=iso-8859-1\">\r\n",
                            "\r\n", REPORT_EMBEDDED_STYLE, "\r\n\r\n</head>\r\n\r\n",
                            "<body bgcolor=white>\r\n\r\n", "<h2 align=left>\r\n"}) ||
        WriteHtmlEscaped(window, gClassHeader.school) ||
        WriteTexts(window, {"\r\n</h2>\r\n\r\n", "<table cellspacing=0>\r\n\r\n",
                            "<tr><td height=30></td></tr>\r\n", "<tr><td><b>\r\n"}) ||
        WriteHtmlEscaped(window, gClassHeader.subject))
        return 1;
    // The term name is added after the subject unless the class has a one-term layout.
    if (gClassHeader.lastTermIndex != LAYOUT_ONE_TERM &&
        (WriteExportText(window, " (") || WriteHtmlEscaped(window, gTermNames[term]) ||
         WriteExportText(window, ")")))
        return 1;
    return WriteTexts(window, {"\r\n</b></td></tr>\r\n", "<tr><td><b>\r\n"}) ||
           WriteHtmlEscaped(window, gClassHeader.teacher) ||
           WriteTexts(window, {"\r\n</b></td></tr>\r\n", "<tr><td height=20></td></tr>\r\n",
                               "</table>\r\n\r\n", "<table cellspacing=0>\r\n"});
}

bool HasRow(int student)
{
    // The HTML page and the TeacherWeb file name students by their IDs.
    bool needsId = gHtmlExportMode != 0 || gExportSelection.studentIdAfterName != 0;
    // With HTML export on, a student with an empty ID gets no row; in text export without
    // studentIdAfterName every student is written.
    return !needsId || gStudents[student].id[0] != 0;
}

}  // namespace

void ResetExportSelection()
{
    // Clearing every flag and then turning names on leaves student names as the only default
    // column.
    memset(&gExportSelection, 0, sizeof gExportSelection);
    gExportSelection.studentNames = 1;
    gHtmlExportMode = 0;
    SetTextExportFormat(TEXT_FORMAT_TAB);
}

void SetTextExportFormat(uint32_t format)
{
    gTextExportFormat = format;
    // A format change clears gTabFieldsAsTheyStand; SetTeacherWebSelection sets it again after
    // calling this.
    gTabFieldsAsTheyStand = 0;
    // Any format other than TAB uses a comma.
    gExportSeparator[0] = format == TEXT_FORMAT_TAB ? '\t' : ',';
    gExportSeparator[1] = 0;
}

void SetTeacherWebSelection()
{
    // Cleared first so only the flags set below are on; the format call must come before
    // gTabFieldsAsTheyStand is set to 1, or it would clear it.
    memset(&gExportSelection, 0, sizeof gExportSelection);
    gHtmlExportMode = 0;
    SetTextExportFormat(TEXT_FORMAT_TAB);
    gTabFieldsAsTheyStand = 1;
    ExportSelection& s = gExportSelection;
    s.studentNames = s.assignmentDates = s.assignmentNames = s.categories = 1;
    s.pointsPossible = s.scores = s.termPercents = s.termGrades = 1;
}

void SetWebExportSelection(bool singlePage)
{
    ExportSelection& s = gExportSelection;
    int term = CurrentTerm();
    int layout = LastTermIndex();
    // Only the flags assigned below change; emailAddresses, and the term grade flags in the
    // multi-page case, keep their earlier values.
    gHtmlExportMode = 1;
    s.examPercents = s.examGrades = s.semesterPercents = s.semesterGrades = 0;
    s.yearPercents = s.yearGrades = 0;
    s.school = s.subject = s.term = s.teacher = 0;
    s.studentNames = s.comments = s.datesAndCodes = s.studentIdAfterName = 0;
    // Tardies and absences both follow the same bit of gReportOptions.
    s.tardies = s.absences = (gReportOptions & 0x0040) != 0 ? 1 : 0;
    // Without singlePage the export carries assignment rows and scores and no IDs; with it, IDs
    // and grade columns instead.
    if (!singlePage) {
        s.studentIds = 0;
        s.assignmentDates = s.assignmentNames = s.categories = s.pointsPossible = 1;
        s.scores = 1;
        return;
    }
    s.studentIds = 1;
    s.assignmentDates = s.assignmentNames = s.categories = s.pointsPossible = s.scores = 0;
    s.termPercents = s.termGrades = 1;
    // Exam columns appear only when FinalExamAppliesToTerm holds for the current term.
    uint32_t exam = FinalExamAppliesToTerm(term) ? 1 : 0;
    s.examPercents = s.examGrades = exam;
    // Semester columns appear only when their option bit is set and the term is the last of its
    // semester as ExportSemester divides them: quarters terms 1 and 3, six-term layout terms 2 and
    // 5.
    bool semester = (gReportOptions & 0x0002) != 0 &&
                    ((layout == LAYOUT_QUARTERS && (term == 1 || term == 3)) ||
                     (layout == LAYOUT_SIX_TERMS && (term == 2 || term == 5)));
    s.semesterPercents = s.semesterGrades = semester ? 1 : 0;
    // Year columns appear only on the layout's last term, and only when their option bit is set.
    uint32_t year = (gReportOptions & 0x0001) != 0 && term == layout ? 1 : 0;
    s.yearPercents = s.yearGrades = year;
}

const char* RefuseExportSelection(const ExportSelection& s)
{
    bool assignments = s.assignmentDates || s.assignmentNames || s.categories || s.pointsPossible;
    bool grades = s.examGrades || s.termGrades || s.semesterGrades || s.yearGrades;
    bool scoresOrAssignments = s.scores || assignments;
    // Letter grades need a class that shows letters; percent columns alone pass this check.
    if (grades && (gClassHeader.displayFlags & DISPLAY_SHOW_LETTERS) == 0)
        return NO_GRADES_DEFINED;
    // Checked in order, so a selection with several conflicts gets the first message: scores with
    // codes comes before emails with scores.
    if (s.datesAndCodes && scoresOrAssignments)
        return SCORES_AND_CODES;
    if (s.emailAddresses && scoresOrAssignments)
        return EMAILS_AND_SCORES;
    if (s.emailAddresses && s.datesAndCodes)
        return EMAILS_AND_CODES;
    // Any one flag on is enough once the conflicts above are ruled out.
    bool any = s.school || s.subject || s.term || s.teacher || s.studentNames || s.studentIds ||
               s.comments || s.emailAddresses || assignments || s.scores || s.examPercents ||
               s.examGrades || s.termPercents || s.termGrades || s.semesterPercents ||
               s.semesterGrades || s.yearPercents || s.yearGrades || s.tardies || s.absences ||
               s.datesAndCodes;
    return any ? nullptr : NOTHING_SELECTED;
}

int ExportSemester()
{
    int term = CurrentTerm();
    int layout = LastTermIndex();
    // With quarters, terms 0 and 1 give semester 0 and terms 2 and 3 give 1; with six terms the
    // split falls at term 3; any other layout gives 0.
    if ((layout == LAYOUT_QUARTERS && (term == 2 || term == 3)) ||
        (layout == LAYOUT_SIX_TERMS && term >= 3))
        return 1;
    return 0;
}

bool AnyStudentWithoutId()
{
    int students = CountStudents();
    for (int s = 0; s < students; s++) {
        // An empty first byte counts as no ID.
        if (gStudents[s].id[0] == 0)
            return true;
    }
    return false;
}

int WriteAssignmentDateRow(OwnerWindow window, int selectedColumn)
{
    return WriteAssignmentRow(window, selectedColumn, DateText);
}

int WriteAssignmentNameRow(OwnerWindow window, int selectedColumn)
{
    return WriteAssignmentRow(window, selectedColumn, NameText);
}

int WriteCategoryRow(OwnerWindow window, int selectedColumn)
{
    return WriteAssignmentRow(window, selectedColumn, CategoryText);
}

int WritePointsPossibleRow(OwnerWindow window, int selectedColumn)
{
    return WriteAssignmentRow(window, selectedColumn, PointsText);
}

int WriteGradeHeaderRow(OwnerWindow window)
{
    const ExportSelection& s = gExportSelection;
    if (WriteExportText(window, "<tr>\r\n"))
        return 1;
    if (s.studentIds && WriteHeadingCell(window, "<th width=60 align=left><b>\r\n", "ID"))
        return 1;
    if (s.studentNames && WriteHeadingCell(window, "<th width=180 align=left><b>\r\n", "Student"))
        return 1;
    if (s.tardies && WriteHeadingCell(window, "<th width=60 align=center><b>\r\n", "Tardies"))
        return 1;
    if (s.absences && WriteHeadingCell(window, "<th width=60 align=center><b>\r\n", "Absences"))
        return 1;
    if (WriteGradeHeading(window, s.examPercents, s.examGrades, "Final Exam") ||
        WriteGradeHeading(window, s.termPercents, s.termGrades, gTermNames[CurrentTerm()]) ||
        WriteGradeHeading(window, s.semesterPercents, s.semesterGrades, "Semester") ||
        WriteGradeHeading(window, s.yearPercents, s.yearGrades, "Year"))
        return 1;
    return WriteExportText(window, "</tr>\r\n\r\n");
}

int WriteStudentExportRow(OwnerWindow window, int student, int selectedColumn)
{
    // student must index gStudents; students without a needed ID are skipped by HasRow without a
    // message.
    assert(student >= 0 && student < MAX_STUDENTS);
    if (!HasRow(student))
        return 0;
    // The HTML row uses no assignment range, so selectedColumn only matters for text rows.
    if (gHtmlExportMode != 0)
        return WriteHtmlStudentRow(window, student);
    return WriteTextStudentRow(window, student, RangeOf(selectedColumn));
}

int WriteClassTextExport(OwnerWindow window, int selectedColumn)
{
    // A failed open returns 1 before anything is written.
    if (OpenExportFile(window, gExportPath))
        return 1;
    const ExportSelection& s = gExportSelection;
    if (gHtmlExportMode != 0) {
        if (WriteHtmlPageStart(window) || WriteGradeHeaderRow(window))
            return 1;
    } else if ((s.assignmentDates && WriteAssignmentDateRow(window, selectedColumn)) ||
               (s.assignmentNames && WriteAssignmentNameRow(window, selectedColumn)) ||
               (s.categories && WriteCategoryRow(window, selectedColumn)) ||
               (s.pointsPossible && WritePointsPossibleRow(window, selectedColumn))) {
        return 1;
    }
    int students = CountStudents();
    // Rows follow gStudents order; a failure partway returns without calling FinishExportFile.
    for (int student = 0; student < students; student++) {
        if (WriteStudentExportRow(window, student, selectedColumn))
            return 1;
    }
    // Only the HTML page needs closing tags; a text export ends after its last row.
    if (gHtmlExportMode != 0 &&
        WriteTexts(window, {"</table>\r\n", "</body>\r\n", "</html>\r\n"}))
        return 1;
    return FinishExportFile(window);
}
