/*
 * Writes the current term's class data as the XML files of WriteLessonvaultXml,
 * WriteSchoolCenterXml, WriteOnlineGradesXml and WriteSchoolSpeakXml. Fixed markup goes out
 * through WriteTexts. Class values pass through WriteXmlText, which escapes them, or
 * WriteXmlCData; both use XmlOut to convert code page 1252 bytes to UTF-8. Each writer builds its
 * assignment and student lists once and shares them between the assignment and student sections,
 * so the slot numbers agree. Pieces are chained with ||, so the first failed write stops the rest,
 * and Finish then abandons or completes the export file.
 */
#include "app/exchange/class_xml_files.h"

#include <cstdio>
#include <cstring>

#include "app/exchange/export_writer.h"
#include "app/exchange/report_file.h"
#include "app/model/calendar.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/sorting.h"
#include "app/model/text_utils.h"

// When this is zero, WriteSchoolSpeakHeader names the report after today's date; any other value
// gives the fixed name.
uint32_t gSchoolSpeakUpdateLastReport;

namespace {

// The services' published DTDs.
const char LESSONVAULT_DTD[] = "https://www.lessonvault.com/xml/QZV.dtd";
const char SCHOOL_CENTER_DTD[] = "https://www.schoolcenter.com/xml/SchoolCenter.dtd";
// The declared encoding matches XmlOut, which turns every byte from 0x80 up into a two- or
// three-byte UTF-8 sequence.
const char XML_DECLARATION[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";

// Code page 1252's bytes 0x80 to 0x9F in Unicode; the five the code page leaves undefined
// keep their own value, as the system's conversion does.
const uint16_t CP1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Collects converted text and hands it to the export writer in pieces it can take.
class XmlOut {
public:
    // Buffers the output of one WriteXmlText or WriteXmlCData call and remembers the first write
    // that failed.
    explicit XmlOut(OwnerWindow window) : window_(window) {}

    void Append(const char* bytes, size_t count)
    {
        // Flushes when the new bytes plus the terminator Flush adds would not fit.
        if (used_ + count >= sizeof buffer_)
            Flush();
        memcpy(buffer_ + used_, bytes, count);
        used_ += count;
    }

    void AppendCharacter(unsigned char c)
    {
        // XML 1.0 text does not allow control bytes other than tab, line feed and carriage return,
        // so the others become blanks.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            c = ' ';
        if (c < 0x80) {
            Append(reinterpret_cast<const char*>(&c), 1);
            return;
        }
        // Bytes from 0xA0 up keep their value as the code. For 0xE9, below 0x800, this gives 0xC0
        // | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
        uint32_t code = c < 0xA0 ? CP1252_HIGH[c - 0x80] : c;
        char utf8[3];
        size_t count = 0;
        // Every code here is below 0x10000, so three bytes are enough.
        if (code < 0x800) {
            utf8[count++] = static_cast<char>(0xC0 | (code >> 6));
        } else {
            utf8[count++] = static_cast<char>(0xE0 | (code >> 12));
            utf8[count++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        utf8[count++] = static_cast<char>(0x80 | (code & 0x3F));
        Append(utf8, count);
    }

    int Flush()
    {
        // The terminator is needed because WriteExportText takes a string. used_ is reset even
        // after a failure, so later appends stay within the buffer and are dropped.
        buffer_[used_] = 0;
        used_ = 0;
        // Once a write has failed nothing more is written, and every later Flush returns that same
        // failure.
        if (failed_ == 0 && buffer_[0] != 0)
            failed_ = WriteExportText(window_, buffer_);
        return failed_;
    }

private:
    OwnerWindow window_;
    char buffer_[512];
    size_t used_ = 0;
    int failed_ = 0;
};

// The five characters that could end a tag or an attribute value are written as entities. Every
// other character gets nullptr and passes through converted.
const char* EntityOf(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
    }
}

// ---- Values -------------------------------------------------------------------------------

struct Text {
    // Values come back in this fixed buffer by value, so a call such as Number(slot).text can sit
    // inside WriteTexts's list: the temporary lives to the end of the full expression.
    char text[64];
};

// format is a formatter such as FormatXmlDate or FormatIsoDate; it writes into the 64-byte buffer.
Text DateText(void (*format)(Date1904, char*, size_t), Date1904 date)
{
    Text result;
    format(date, result.text, sizeof result.text);
    return result;
}

Text Number(long value)
{
    Text result;
    snprintf(result.text, sizeof result.text, "%ld", value);
    return result;
}

Text Letter(const ExactPercent& percent)
{
    Text result;
    FormatLetterGrade(percent, result.text, sizeof result.text);
    return result;
}

// The percent as the class shows it, without its final "%".
Text PercentValue(const ExactPercent& percent)
{
    Text result;
    FormatPercentText(percent, result.text, sizeof result.text);
    size_t length = strlen(result.text);
    if (length > 0)
        result.text[length - 1] = 0;
    return result;
}

Text TenthsText(int32_t tenths)
{
    Text result;
    FormatTenths(tenths, result.text, sizeof result.text);
    return result;
}

Text ScoreText(int student, int slot)
{
    Text result;
    FormatScoreText(gScores[student][CurrentTerm()][slot], result.text, sizeof result.text);
    return result;
}

// The percent of a score against its assignment's points, before its rounding; -1 when there
// is none (a code, or an assignment worth nothing).
ExactPercent ScorePercent(int student, int slot)
{
    int term = CurrentTerm();
    // The stored value is read as a signed 16-bit number; negative values are codes, not points.
    int32_t score = static_cast<int16_t>(gScores[student][term][slot]);
    uint32_t points = gAssignments[term][slot].pointsPossible;
    if (score < 0 || points == 0)
        return -1;
    // The points are scaled by ten before the ratio: 10 points possible becomes 100, and a stored
    // score of 85 is taken against that.
    return ExactRatioPercent(score, points * 10LL);
}

// The per-score grade of the Lessonvault and School Center files: a single space when the
// score has no percent.
Text ScoreGrade(int student, int slot)
{
    ExactPercent percent = ScorePercent(student, slot);
    if (percent.numerator < 0) {
        Text blank = {" "};
        return blank;
    }
    return Letter(percent);
}

const Category& TermCategory(int category)
{
    // An index outside the table yields an empty category, so its name writes as empty.
    static const Category NONE = {};
    if (category < 0 || category >= MAX_CATEGORIES)
        return NONE;
    return gCategorySets[CurrentTerm()].categories[category];
}

// The assignment slots written: named, with a score anywhere in the class.
int ListWrittenAssignments(int slots[MAX_ASSIGNMENTS])
{
    int term = CurrentTerm();
    int count = 0;
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        // An assignment no student has scored is left out of every section, so the slot numbers
        // written need not be consecutive.
        if (gAssignments[term][a].name[0] != 0 && gAssignmentScoreCounts[term][a] > 0)
            slots[count++] = a;
    }
    return count;
}

// The students written: up to the first empty name, those with an ID.
int ListWrittenStudents(int students[MAX_STUDENTS])
{
    int count = 0;
    // The roster ends at the first empty name. Students without an ID are skipped, matching the
    // export dialogs' warning.
    for (int s = 0; s < MAX_STUDENTS && gStudents[s].name[0] != 0; s++) {
        if (gStudents[s].id[0] != 0)
            students[count++] = s;
    }
    return count;
}

Date1904 DaySlotDate(uint32_t day)
{
    // Day slots count whole days from the first term's start: slot 3 is that start plus three
    // times SECONDS_PER_DAY.
    return gTermDates[0].start + day * SECONDS_PER_DAY;
}

const AttendanceCode* DayCode(int student, uint32_t day)
{
    uint8_t code = gAttendance[student][day];
    // No code, or a code past the table, counts as an uncoded day.
    if (code == ATTENDANCE_NONE || code >= MAX_ATTENDANCE_CODES)
        return nullptr;
    return &gAttendanceCodes[code];
}

// Calls each(day, code) for every day of the current term on which the student has a code;
// stops at the first non-zero result and returns it.
template <typename Each>
int ForEachCodedDay(int student, Each each)
{
    uint32_t first = 0;
    uint32_t last = 0;
    // A term without day slots calls each for nothing and gives 0.
    if (!GetTermDaySlots(CurrentTerm(), &first, &last))
        return 0;
    // Both ends are inclusive.
    for (uint32_t day = first; day <= last; day++) {
        const AttendanceCode* code = DayCode(student, day);
        if (code != nullptr) {
            int result = each(day, *code);
            if (result != 0)
                return result;
        }
    }
    return 0;
}

// ---- Pieces of the files ------------------------------------------------------------------

// <NAME> value </NAME> and a line end, the value escaped.
int WriteValueElement(OwnerWindow window, const char* name, const char* value,
                      size_t maxLength = 255)
{
    // The value is set off by a blank on each side inside the tags and cut at maxLength
    // characters.
    return WriteTexts(window, {"<", name, "> "}) || WriteXmlText(window, value, maxLength) ||
           WriteTexts(window, {" </", name, ">\r\n"});
}

// <NAME> item,item,... </NAME>: item(i, out) gives the text of entry i, escaped when
// written.
template <typename Item>
int WriteListElement(OwnerWindow window, const char* name, int count, Item item)
{
    // Items are joined by bare commas. A count of 0 leaves only the two tags and their blanks.
    if (WriteTexts(window, {"<", name, "> "}))
        return 1;
    for (int i = 0; i < count; i++) {
        if (i > 0 && WriteExportText(window, ","))
            return 1;
        if (WriteXmlText(window, item(i).text))
            return 1;
    }
    return WriteTexts(window, {" </", name, ">\r\n"});
}

int WriteClassInfoStart(OwnerWindow window, const char* termText)
{
    // The class ID is escaped into the RefID attribute; the subject goes into CDATA.
    return WriteTexts(window, {"<ClassInfo RefID=\""}) ||
           WriteXmlText(window, gExportSettings.classId, sizeof gExportSettings.classId) ||
           WriteTexts(window, {"\">\r\n", "<ClassName>"}) ||
           WriteXmlCData(window, gClassHeader.subject, sizeof gClassHeader.subject) ||
           WriteTexts(window, {"</ClassName>\r\n", "<Term>", termText, "</Term>\r\n\r\n"});
}

int WriteStudentInfoStart(OwnerWindow window, int student, bool withName)
{
    const Student& record = gStudents[student];
    if (WriteTexts(window, {"<StudentInfo RefID=\""}) ||
        WriteXmlText(window, record.id, sizeof record.id) || WriteTexts(window, {"\">\r\n"}))
        return 1;
    if (!withName)
        return 0;
    return WriteTexts(window, {"<StudentName>"}) ||
           WriteXmlCData(window, record.name, sizeof record.name) ||
           WriteTexts(window, {"</StudentName>\r\n"});
}

int WriteOverallGrade(OwnerWindow window, const ExactPercent& grade, const char* percentEnd)
{
    // percentEnd is what follows the TotalPercent end tag: a blank line in the term's student, one
    // line end in the grade blocks.
    return WriteTexts(window, {"<OverallGrade>"}) || WriteXmlText(window, Letter(grade).text) ||
           WriteTexts(window, {"</OverallGrade>\r\n", "<TotalPercent>"}) ||
           WriteXmlText(window, PercentValue(grade).text) ||
           WriteTexts(window, {"</TotalPercent>", percentEnd});
}

// The Lessonvault and School Center assignment; School Center has no Type.
int WriteClassAssignment(OwnerWindow window, int slot, bool withType)
{
    int term = CurrentTerm();
    const Assignment& assignment = gAssignments[term][slot];
    // The RefID is the slot number, the same number the students' Scores elements refer to.
    if (WriteTexts(window, {"<Assignment RefID=\"", Number(slot).text, "\">\r\n"}))
        return 1;
    if (withType) {
        const Category& category = TermCategory(assignment.category);
        if (WriteTexts(window, {"<Type>"}) ||
            WriteXmlCData(window, category.name, sizeof category.name) ||
            WriteTexts(window, {"</Type>\r\n"}))
            return 1;
    }
    return WriteTexts(window, {"<Description>"}) ||
           WriteXmlCData(window, assignment.name, sizeof assignment.name) ||
           WriteTexts(window, {"</Description>\r\n", "<TotalPoints>",
                          Number(assignment.pointsPossible).text, "</TotalPoints>\r\n", "<Date>",
                          DateText(FormatXmlDate, gAssignmentDates[term][slot]).text,
                          "</Date>\r\n", "</Assignment>\r\n\r\n"});
}

const char* LessonvaultAbsenceType(const AttendanceCode& code)
{
    // Amounts 5 and 10 are the only absence amounts given a type. Any other absence amount, and
    // any kind other than tardy, writes an empty Type.
    if (code.kind == ATTENDANCE_ABSENCE && code.amount == 5)
        return "Partial";
    if (code.kind == ATTENDANCE_ABSENCE && code.amount == 10)
        return "Absent";
    if (code.kind == ATTENDANCE_TARDY)
        return "Tardy";
    return "";
}

// The Lessonvault and School Center student of the current term.
int WriteClassStudent(OwnerWindow window, int student, const int* slots, int slotCount,
                      bool withName)
{
    if (WriteStudentInfoStart(window, student, withName) ||
        WriteOverallGrade(window, ExactTermGrade(CurrentTerm(), student), "\r\n\r\n"))
        return 1;
    for (int i = 0; i < slotCount; i++) {
        int slot = slots[i];
        // Every written assignment gets a Scores element for this student, in the order of slots.
        if (WriteTexts(window, {"<Scores AssignmentID=\"", Number(slot).text, "\">\r\n", "<Score>"}) ||
            WriteXmlText(window, ScoreText(student, slot).text) ||
            WriteTexts(window, {"</Score>\r\n", "<Grade>"}) ||
            WriteXmlText(window, ScoreGrade(student, slot).text) ||
            WriteTexts(window, {"</Grade>\r\n", "</Scores>\r\n\r\n"}))
            return 1;
    }
    int failed = ForEachCodedDay(student, [&](uint32_t day, const AttendanceCode& code) {
        // A code with amount 0 is written as excused; any other amount as unexcused.
        return WriteTexts(window, {"<Absent Date=\"", DateText(FormatXmlDate, DaySlotDate(day)).text,
                              "\" Type=\"", LessonvaultAbsenceType(code), "\" Status=\"",
                              code.amount == 0 ? "Excused" : "Unexcused", "\"/>\r\n"});
    });
    return failed || WriteTexts(window, {"\r\n", "</StudentInfo>\r\n\r\n"});
}

// The term's part of the Lessonvault and School Center files, from the ClassInfo start tag to
// its end tag.
int WriteTermClassInfo(OwnerWindow window, bool lessonvault)
{
    int slots[MAX_ASSIGNMENTS];
    int slotCount = ListWrittenAssignments(slots);
    int students[MAX_STUDENTS];
    int studentCount = ListWrittenStudents(students);
    // Terms count from 1 in the file, so term 0 is written as 1.
    if (WriteClassInfoStart(window, Number(CurrentTerm() + 1).text))
        return 1;
    // Assignments come before students, whose Scores elements point back to them by slot.
    for (int i = 0; i < slotCount; i++) {
        if (lessonvault ? WriteLessonvaultAssignment(window, slots[i])
                        : WriteSchoolCenterAssignment(window, slots[i]))
            return 1;
    }
    for (int i = 0; i < studentCount; i++) {
        if (lessonvault ? WriteLessonvaultStudentInfo(window, students[i], slots, slotCount)
                        : WriteSchoolCenterStudentInfo(window, students[i], slots, slotCount))
            return 1;
    }
    return WriteTexts(window, {"</ClassInfo>\r\n"});
}

// The semester and year blocks of the Lessonvault file: the name and overall grade of each
// student under the term text.
int WriteGradeBlock(OwnerWindow window, const char* termText, ExactPercent (*grade)(int, int),
                    int which)
{
    int students[MAX_STUDENTS];
    int count = ListWrittenStudents(students);
    if (WriteTexts(window, {"\r\n"}) || WriteClassInfoStart(window, termText))
        return 1;
    for (int i = 0; i < count; i++) {
        if (WriteStudentInfoStart(window, students[i], true) ||
            WriteOverallGrade(window, grade(which, students[i]), "\r\n") ||
            WriteTexts(window, {"</StudentInfo>\r\n\r\n"}))
            return 1;
    }
    return WriteTexts(window, {"</ClassInfo>\r\n"});
}

// Adapts ExactYearGrade to the signature WriteGradeBlock takes; the first argument is ignored.
ExactPercent YearGradeOf(int, int student)
{
    return ExactYearGrade(student);
}

// A failed writer: the arrow cursor back; the failure abandoned the file.
int Stop()
{
    // Restores the arrow cursor whatever set it, and gives the failure result 1.
    CurrentExportPlatform().ShowArrowCursor();
    return 1;
}

// The end of every writer: the rest of the buffer out and the file put in place; a writer
// that failed leaves the old file as it was.
int Finish(OwnerWindow window, int failed)
{
    if (failed) {
        AbandonExportFile();
        return Stop();
    }
    // A failure of FinishExportFile also gives 1, after the cursor is restored.
    return FinishExportFile(window) ? Stop() : 0;
}

// ---- Online Grades ----------------------------------------------------------------------

int WriteOnlineGradesClass(OwnerWindow window, const char* password)
{
    int term = CurrentTerm();
    // Room for both comments, the blank between them and the terminator.
    char comment[sizeof gGlobalCommentBefore[0] * 2 + 2];
    CopyStringSafe(comment, gGlobalCommentBefore[term]);
    AppendStringSafe(comment, " ");
    AppendStringSafe(comment, gGlobalCommentAfter[term]);
    const ExportSettings& settings = gExportSettings;
    // MISC2, MISC3 and PER are always written empty.
    return WriteTexts(window, {"<BasmatiL>\r\n", "<CLASS>\r\n"}) ||
           WriteValueElement(window, "CC", settings.classId, sizeof settings.classId) ||
           WriteValueElement(window, "SN", settings.section, sizeof settings.section) ||
           WriteValueElement(window, "CNAME", gClassHeader.subject) ||
           WriteValueElement(window, "MISC1", settings.userName, sizeof settings.userName) ||
           WriteValueElement(window, "MISC2", "") || WriteValueElement(window, "MISC3", "") ||
           WriteValueElement(window, "PER", "") ||
           WriteValueElement(window, "TID", password, sizeof settings.password) ||
           WriteValueElement(window, "TNAME", gClassHeader.teacher) ||
           WriteValueElement(window, "TERM", gTermNames[term], sizeof gTermNames[term]) ||
           WriteValueElement(window, "CLTEXT", comment, sizeof comment) ||
           WriteTexts(window, {"</CLASS>\r\n"});
}

int WriteOnlineGradesAssign(OwnerWindow window, int slot)
{
    int term = CurrentTerm();
    const Assignment& assignment = gAssignments[term][slot];
    return WriteTexts(window, {"<ASSIGN>\r\n"}) ||
           WriteValueElement(window, "ASSIGN_DATE",
                             DateText(FormatIsoDate, gAssignmentDates[term][slot]).text) ||
           WriteValueElement(window, "DESCR", assignment.name, sizeof assignment.name) ||
           WriteValueElement(window, "POINTS", Number(assignment.pointsPossible).text) ||
           WriteValueElement(window, "EALR", "") || WriteTexts(window, {"</ASSIGN>\r\n"});
}

int WriteOnlineGradesStudent(OwnerWindow window, int student, const int* slots, int slotCount)
{
    int term = CurrentTerm();
    ExactPercent grade = ExactTermGrade(term, student);
    // SCORES holds one item per written assignment, so item i matches the i-th ASSIGN element
    // written before it.
    if (WriteTexts(window, {"<STUDENT>\r\n"}) ||
        WriteValueElement(window, "ID", gStudents[student].id, sizeof gStudents[student].id) ||
        WriteListElement(window, "SCORES", slotCount,
                         [&](int i) { return ScoreText(student, slots[i]); }) ||
        WriteValueElement(window, "PERCENT", PercentValue(grade).text) ||
        WriteValueElement(window, "GRADE", Letter(grade).text) ||
        WriteValueElement(window, "COMMENTS", ",,,") ||
        WriteValueElement(window, "COMTEXT", gStudentComments[student][term]))
        return 1;
    int failed = ForEachCodedDay(student, [&](uint32_t day, const AttendanceCode& code) {
        // Each coded day gives the ISO date and the code's text, separated by a comma and a blank.
        return WriteTexts(window, {"<ATTEND> ", DateText(FormatIsoDate, DaySlotDate(day)).text,
                              ", "}) ||
               WriteXmlText(window, code.text, sizeof code.text) ||
               WriteTexts(window, {" </ATTEND>\r\n"});
    });
    return failed || WriteTexts(window, {"</STUDENT>\r\n"});
}

// ---- SchoolSpeak --------------------------------------------------------------------------

// Category slots 0 to 9 of the term that have a name and are graded.
int ListSchoolSpeakCategories(int categories[MAX_CATEGORIES])
{
    int count = 0;
    // A category left out here has no CAT element and no item in any student's category lists.
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        const Category& category = TermCategory(c);
        if (category.name[0] != 0 && category.weight != WEIGHT_NOT_GRADED)
            categories[count++] = c;
    }
    return count;
}

int WriteSchoolSpeakHeader(OwnerWindow window)
{
    char reportName[64] = "UPDATELASTREPORT";
    // Any nonzero value keeps the fixed name.
    if (gSchoolSpeakUpdateLastReport == 0) {
        char today[32] = "";
        FormatDate(GetToday(), today, sizeof today);
        snprintf(reportName, sizeof reportName, "Progress Report %s", today);
    }
    int term = CurrentTerm();
    // D/M when gLongDateOrder is 1, M/D for any other value.
    return WriteTexts(window, {"<SchoolSpeakGrades>", "\r\n\r\n<APP>\r\n",
                          "<APPNAME> Tallowbrook ", "</APPNAME>\r\n", "<APPVER> 6.2 ",
                          "</APPVER>\r\n", "<DATEFRMT> ", gLongDateOrder == 1 ? "D/M" : "M/D",
                          " </DATEFRMT>\r\n", "</APP>\r\n\r\n", "<GradeReports>\r\n",
                          "\r\n<REPORTNAME> "}) ||
           WriteXmlText(window, reportName) || WriteTexts(window, {"</REPORTNAME>\r\n", "<CLASS>\r\n"}) ||
           WriteValueElement(window, "SCHOOL", gClassHeader.school) ||
           WriteValueElement(window, "CID", gExportSettings.classId,
                             sizeof gExportSettings.classId) ||
           WriteValueElement(window, "CNAME", gClassHeader.subject) ||
           WriteValueElement(window, "TERM", gTermNames[term], sizeof gTermNames[term]) ||
           WriteValueElement(window, "TNAME", gClassHeader.teacher) ||
           WriteTexts(window, {"<MSG> "}) || WriteXmlText(window, gGlobalCommentBefore[term]) ||
           WriteTexts(window, {" "}) || WriteXmlText(window, gGlobalCommentAfter[term]) ||
           WriteTexts(window, {" </MSG>\r\n", "</CLASS>\r\n\r\n"});
}

int WriteSchoolSpeakCategory(OwnerWindow window, int category)
{
    int32_t earned = 0;
    int32_t possible = 0;
    // Only the possible total is written; both totals come from the sums for student 0.
    SumCategoryPoints(CurrentTerm(), 0, category, &earned, &possible);
    const Category& record = TermCategory(category);
    return WriteTexts(window, {"<CAT> \r\n", "<CTNAME> "}) ||
           WriteXmlText(window, record.name, sizeof record.name) ||
           WriteTexts(window, {" </CTNAME>\r\n", "<CTPOINTS> ", TenthsText(possible).text,
                          " </CTPOINTS>\r\n", "</CAT> \r\n"});
}

int WriteSchoolSpeakAssignment(OwnerWindow window, int slot)
{
    int term = CurrentTerm();
    const Assignment& assignment = gAssignments[term][slot];
    // The category name is escaped into the CATEGORY attribute. ASCORE holds the points possible.
    const Category& category = TermCategory(assignment.category);
    return WriteTexts(window, {"<ASSIGN>\r\n", "<ANAME CATEGORY=\""}) ||
           WriteXmlText(window, category.name, sizeof category.name) ||
           WriteTexts(window, {"\"> "}) ||
           WriteXmlText(window, assignment.name, sizeof assignment.name) ||
           WriteTexts(window, {" </ANAME>\r\n", "<ADATE> "}) ||
           WriteXmlText(window, DateText(FormatMonthDay, gAssignmentDates[term][slot]).text) ||
           WriteTexts(window, {" </ADATE>\r\n", "<ASCORE> ", Number(assignment.pointsPossible).text,
                          " </ASCORE>\r\n", "</ASSIGN>\r\n"});
}

const char* SchoolSpeakDayType(const AttendanceCode& code)
{
    if (code.kind == ATTENDANCE_ABSENCE)
        return "Absence";
    if (code.kind == ATTENDANCE_TARDY)
        return "Tardy";
    // Kinds other than absence and tardy are Excused when their amount is 0, and empty otherwise.
    return code.amount == 0 ? "Excused" : "";
}

struct CategorySums {
    int32_t earned;
    int32_t possible;
};

ExactPercent CategoryPercent(const CategorySums& sums)
{
    // -1 means no percent: nothing is possible, or the earned points are below zero.
    if (sums.possible <= 0 || sums.earned < 0)
        return -1;
    return ExactRatioPercent(sums.earned, sums.possible);
}

Text PercentOrEmpty(const ExactPercent& percent)
{
    Text empty = {""};
    // An empty item where there is no percent keeps later positions in line with the assignments
    // or categories.
    return percent.numerator < 0 ? empty : PercentValue(percent);
}

Text LetterOrEmpty(const ExactPercent& percent)
{
    Text empty = {""};
    return percent.numerator < 0 ? empty : Letter(percent);
}

int WriteSchoolSpeakStudent(OwnerWindow window, int student, const int* slots, int slotCount,
                            const int* categories, int categoryCount)
{
    int term = CurrentTerm();
    const Student& record = gStudents[student];
    char name[sizeof record.name + 2];
    ToLastFirstName(record.name, name, sizeof name);
    CategorySums sums[MAX_CATEGORIES];
    // sums[i] belongs to categories[i]; the category lists below index both in step.
    for (int i = 0; i < categoryCount; i++)
        SumCategoryPoints(term, student, categories[i], &sums[i].earned, &sums[i].possible);
    ExactPercent grade = ExactTermGrade(term, student);
    auto footnote = [&](int i) {
        Text result = {""};
        // A mark of MAX_FOOTNOTES or more gives an empty item. A footnote's text is quoted and
        // read only to its field size, since a full field has no terminator.
        uint8_t mark = gScoreFootnotes[student][term][slots[i]];
        if (mark < MAX_FOOTNOTES)
            snprintf(result.text, sizeof result.text, "\"%.*s\"",
                     static_cast<int>(sizeof gFootnotes[mark]), gFootnotes[mark]);
        return result;
    };
    if (WriteTexts(window, {"<STUDENT>\r\n"}) ||
        WriteValueElement(window, "ID", record.id, sizeof record.id) ||
        WriteValueElement(window, "NAME", name) ||
        WriteListElement(window, "SCORES", slotCount,
                         [&](int i) { return ScoreText(student, slots[i]); }) ||
        WriteListElement(window, "PERCENTS", slotCount,
                         [&](int i) { return PercentOrEmpty(ScorePercent(student, slots[i])); }) ||
        WriteListElement(window, "GRADES", slotCount,
                         [&](int i) { return LetterOrEmpty(ScorePercent(student, slots[i])); }) ||
        WriteListElement(window, "ACOMMENTS", slotCount, footnote) ||
        WriteValueElement(window, "OVERALLPERCENT", PercentValue(grade).text) ||
        WriteValueElement(window, "OVERALLGRADE", Letter(grade).text) ||
        WriteListElement(window, "CATPOINTS", categoryCount,
                         [&](int i) { return TenthsText(sums[i].earned); }) ||
        WriteListElement(window, "CATMAX", categoryCount,
                         [&](int i) { return TenthsText(sums[i].possible); }) ||
        WriteListElement(window, "CATPERCENTS", categoryCount,
                         [&](int i) { return PercentOrEmpty(CategoryPercent(sums[i])); }) ||
        WriteListElement(window, "CATGRADE", categoryCount,
                         [&](int i) { return LetterOrEmpty(CategoryPercent(sums[i])); }))
        return 1;
    // A first pass stops at the first coded day, so XDATA is written only when it will hold at
    // least one XD.
    bool coded = ForEachCodedDay(student, [](uint32_t, const AttendanceCode&) { return 1; });
    if (coded) {
        int failed = WriteTexts(window, {"<XDATA>\r\n"}) ||
                     ForEachCodedDay(student, [&](uint32_t day, const AttendanceCode& code) {
                         return WriteTexts(window, {"<XD TYPE=\"", SchoolSpeakDayType(code), "\"> "}) ||
                                WriteXmlText(window,
                                             DateText(FormatMonthDay, DaySlotDate(day)).text) ||
                                WriteTexts(window, {" </XD>\r\n"});
                     }) ||
                     WriteTexts(window, {"</XDATA>\r\n"});
        if (failed)
            return 1;
    }
    return WriteValueElement(window, "COMTEXT", gStudentComments[student][term]) ||
           WriteTexts(window, {"</STUDENT>\r\n"});
}

}  // namespace

// ---- Parts named by the formats -------------------------------------------------------------

int WriteLessonvaultHeader(OwnerWindow window)
{
    // The declaration, the DOCTYPE naming the DTD and the opening QZV root; WriteLessonvaultXml
    // closes the root.
    return WriteTexts(window, {XML_DECLARATION, "<!DOCTYPE QZV SYSTEM \"", LESSONVAULT_DTD, "\">\r\n",
                          "<QZV version=\"1\">\r\n\r\n"});
}

int WriteLessonvaultAssignment(OwnerWindow window, int slot)
{
    return WriteClassAssignment(window, slot, true);
}

int WriteLessonvaultStudentInfo(OwnerWindow window, int student, const int* slots, int count)
{
    return WriteClassStudent(window, student, slots, count, true);
}

int WriteLessonvaultSemesterInfo(OwnerWindow window)
{
    int term = CurrentTerm();
    int layout = LastTermIndex();
    // Quarters from the third term, or six terms from the fourth, give the second semester. With
    // quarters, term 2 writes S2 and term 1 writes S1; any other layout writes S1.
    int semester = (layout == LAYOUT_QUARTERS && term >= 2) ||
                           (layout == LAYOUT_SIX_TERMS && term >= 3)
                       ? 1
                       : 0;
    return WriteGradeBlock(window, semester == 1 ? "S2" : "S1", ExactSemesterGrade, semester);
}

int WriteLessonvaultYearInfo(OwnerWindow window)
{
    return WriteGradeBlock(window, "F", YearGradeOf, 0);
}

int WriteSchoolCenterHeader(OwnerWindow window)
{
    return WriteTexts(window, {XML_DECLARATION, "<!DOCTYPE SchoolCenter SYSTEM \"", SCHOOL_CENTER_DTD,
                          "\">\r\n", "<SchoolCenter version=\"1\">\r\n\r\n"});
}

int WriteSchoolCenterAssignment(OwnerWindow window, int slot)
{
    return WriteClassAssignment(window, slot, false);
}

int WriteSchoolCenterStudentInfo(OwnerWindow window, int student, const int* slots, int count)
{
    return WriteClassStudent(window, student, slots, count, false);
}

int WriteLessonvaultXml(OwnerWindow window)
{
    // Opens no file, unlike WriteSchoolCenterXml and WriteOnlineGradesXml. It starts from an
    // emptied gExportWriteBuffer and ends through Finish like them.
    gExportWriteBuffer[0] = 0;
    int failed = WriteLessonvaultHeader(window) || WriteTermClassInfo(window, true) ||
                 WriteLessonvaultSemesterInfo(window) || WriteLessonvaultYearInfo(window) ||
                 WriteTexts(window, {"</QZV>\r\n\r\n"});
    return Finish(window, failed);
}

int WriteSchoolCenterXml(OwnerWindow window)
{
    // If OpenExportFile fails, the writer ends before anything is written.
    if (OpenExportFile(window, gExportPath))
        return Stop();
    int failed = WriteSchoolCenterHeader(window) || WriteTermClassInfo(window, false) ||
                 WriteTexts(window, {"</SchoolCenter>\r\n\r\n"});
    return Finish(window, failed);
}

int WriteOnlineGradesXml(OwnerWindow window, const char* password)
{
    if (OpenExportFile(window, gExportPath))
        return Stop();
    int slots[MAX_ASSIGNMENTS];
    int slotCount = ListWrittenAssignments(slots);
    int students[MAX_STUDENTS];
    int studentCount = ListWrittenStudents(students);
    int failed = WriteOnlineGradesClass(window, password);
    // Each loop stops at the first failure, and the closing tag is written only after everything
    // before it.
    for (int i = 0; !failed && i < slotCount; i++)
        failed = WriteOnlineGradesAssign(window, slots[i]);
    for (int i = 0; !failed && i < studentCount; i++)
        failed = WriteOnlineGradesStudent(window, students[i], slots, slotCount);
    if (!failed)
        failed = WriteTexts(window, {"</BasmatiL>\r\n"});
    return Finish(window, failed);
}

int WriteSchoolSpeakXml(OwnerWindow window)
{
    gExportWriteBuffer[0] = 0;
    int slots[MAX_ASSIGNMENTS];
    int slotCount = ListWrittenAssignments(slots);
    int students[MAX_STUDENTS];
    int studentCount = ListWrittenStudents(students);
    int categories[MAX_CATEGORIES];
    int categoryCount = ListSchoolSpeakCategories(categories);
    // The order is the header, then categories, assignments and students, each wrapped in its own
    // element.
    int failed = WriteSchoolSpeakHeader(window) || WriteTexts(window, {"<CATEGORIES>\r\n"});
    for (int i = 0; !failed && i < categoryCount; i++)
        failed = WriteSchoolSpeakCategory(window, categories[i]);
    failed = failed || WriteTexts(window, {"</CATEGORIES>\r\n\r\n", "<ASSIGNMENTS>\r\n"});
    for (int i = 0; !failed && i < slotCount; i++)
        failed = WriteSchoolSpeakAssignment(window, slots[i]);
    failed = failed || WriteTexts(window, {"</ASSIGNMENTS>\r\n\r\n", "<STUDENTS>\r\n"});
    for (int i = 0; !failed && i < studentCount; i++)
        failed = WriteSchoolSpeakStudent(window, students[i], slots, slotCount, categories,
                                         categoryCount);
    failed = failed || WriteTexts(window, {"</STUDENTS>\r\n\r\n", "</GradeReports>\r\n",
                                      "</SchoolSpeakGrades>\r\n"});
    return Finish(window, failed);
}

void FormatXmlDate(Date1904 date, char* text, size_t size)
{
    CalendarTime time;
    Date1904ToSystemTime(date, &time);
    // Month, day and four-digit year, zero-padded, with no separators.
    snprintf(text, size, "%02u%02u%04u", static_cast<unsigned>(time.month),
             static_cast<unsigned>(time.day), static_cast<unsigned>(time.year));
}

void FormatIsoDate(Date1904 date, char* text, size_t size)
{
    CalendarTime time;
    Date1904ToSystemTime(date, &time);
    // Year, month and day, zero-padded and joined by hyphens.
    snprintf(text, size, "%04u-%02u-%02u", static_cast<unsigned>(time.year),
             static_cast<unsigned>(time.month), static_cast<unsigned>(time.day));
}

int WriteXmlText(OwnerWindow window, const char* text, size_t maxLength)
{
    XmlOut out(window);
    // Stops at maxLength bytes or the terminator, whichever comes first, so a full fixed-size
    // field is read only to its size.
    for (size_t i = 0; i < maxLength && text[i] != 0; i++) {
        const char* entity = EntityOf(text[i]);
        if (entity != nullptr)
            out.Append(entity, strlen(entity));
        else
            out.AppendCharacter(static_cast<unsigned char>(text[i]));
    }
    // One flush per call. The result is the first failure among this call's writes.
    return out.Flush();
}

int WriteXmlCData(OwnerWindow window, const char* text, size_t maxLength)
{
    XmlOut out(window);
    const char OPEN[] = "<![CDATA[";
    const char CLOSE[] = "]]>";
    out.Append(OPEN, strlen(OPEN));
    for (size_t i = 0; i < maxLength && text[i] != 0; i++) {
        // "]]>" inside a name: the section ends after "]]" and the ">" opens the next.
        if (text[i] == '>' && i >= 2 && text[i - 1] == ']' && text[i - 2] == ']') {
            out.Append(CLOSE, strlen(CLOSE));
            out.Append(OPEN, strlen(OPEN));
        }
        // Nothing is escaped inside CDATA, but bytes are still converted to UTF-8 and control
        // bytes become blanks.
        out.AppendCharacter(static_cast<unsigned char>(text[i]));
    }
    out.Append(CLOSE, strlen(CLOSE));
    return out.Flush();
}
