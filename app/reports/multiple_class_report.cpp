#include "app/reports/multiple_class_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "app/model/document_names.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/sorting.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_stats.h"

char gReportClassPaths[MAX_REPORT_CLASSES][REPORT_PATH_SIZE];
uint16_t gReportClassCount;
uint8_t gReportClassMerged[MAX_REPORT_CLASSES];
uint32_t gTooManyClassesShown;
MergedStudent gMergedStudents[MAX_MERGED_STUDENTS];
uint16_t gMergedStudentCount;
MultiReportOptions gMultiReportOptions;

namespace {

const char TERM_MISMATCH_MESSAGE[] =
    "Not all classes in this multiple class report have the same number of terms in their "
    "school year. Classes with with different school years will not be included in this "
    "report.";
const char NO_COMMENTS[] = "No comments";
const char TOO_MANY_STUDENTS[] =
    "There are too many students in this report. There can be no more than %i students in a "
    "multiple class report";
const char TOO_MANY_SUBJECTS[] =
    "There are too many subjects in this report. There can be no more than %i subjects in a "
    "multiple class report";
// Students named in a limit's message; the rest are counted.
const size_t NAMED_LEFT_OUT = 20;

void ShowOnce(OwnerWindow owner, uint32_t* shown, const char* format, int limit,
              const std::string& more = "")
{
    if (*shown)
        return;
    char text[200];
    snprintf(text, sizeof text, format, limit);
    CurrentPlatform().ShowMessageBox(owner, (text + more).c_str(), MULTIPLE_REPORT_CAPTION,
                                     MSGBOX_ICONEXCLAMATION);
    *shown = 1;
}

// Who a limit left out of the report, each "name (subject)", in the order met: new students
// past MAX_MERGED_STUDENTS, and students refused a subject past MAX_REPORT_SUBJECTS.
std::vector<std::string> gStudentsLeftOut;
std::vector<std::string> gSubjectsLeftOut;

void NoteLeftOut(std::vector<std::string>* leftOut, int slot)
{
    const char* subject = gClassHeader.subject[0] != 0 ? gClassHeader.subject : gClassFileTitle;
    leftOut->push_back(std::string(gStudents[slot].name) + " (" + subject + ")");
}

// The closing lines of a limit's message that name who was left out.
std::string LeftOutLines(const std::vector<std::string>& leftOut)
{
    std::string lines = "\n\nLeft out of this report:";
    for (size_t i = 0; i < leftOut.size() && i < NAMED_LEFT_OUT; i++)
        lines += "\n" + leftOut[i];
    if (leftOut.size() > NAMED_LEFT_OUT)
        lines += "\nand " + std::to_string(leftOut.size() - NAMED_LEFT_OUT) + " more";
    return lines;
}

// Whether the merge leaves out the class the tables hold: its term layout differs from that
// of the classes merged before it.
bool IsClassLeftOutOfMergedReport()
{
    const MultiReportOptions& options = gMultiReportOptions;
    return options.classesMerged > 0 &&
        gClassHeader.lastTermIndex != options.reportLastTermIndex;
}

bool HasSemesters(int layout)
{
    return layout == LAYOUT_QUARTERS || layout == LAYOUT_SIX_TERMS;
}

void LetterOf(const ExactPercent& grade, char (&letter)[5])
{
    char text[SCORE_TEXT_SIZE];
    FormatLetterGrade(grade, text, sizeof text);
    CopyStringSafe(letter, text);
}

void ClearSubject(SubjectEntry* subject)
{
    memset(subject, 0, sizeof *subject);
    std::fill(std::begin(subject->termGrade), std::end(subject->termGrade), GRADE_NONE);
    std::fill(std::begin(subject->semesterGrade), std::end(subject->semesterGrade), GRADE_NONE);
    subject->yearGrade = GRADE_NONE;
    subject->showComments = 1;
}

void ClearMergedStudent(MergedStudent* student)
{
    memset(student, 0, sizeof *student);
    for (SubjectEntry& subject : student->subjects)
        ClearSubject(&subject);
}

void FillSubject(SubjectEntry* subject, int slot)
{
    const Student& student = gStudents[slot];
    int layout = gMultiReportOptions.reportLastTermIndex;
    subject->showComments = (gReportOptions & REPORT_STUDENT_COMMENTS) ? 1 : 0;
    CopyStringSafe(subject->subject, gClassHeader.subject);
    CopyStringSafe(subject->teacher, gClassHeader.teacher);
    CopyStringSafe(subject->id, student.id);
    for (int t = 0; t <= layout; t++) {
        ExactPercent grade = ExactTermGrade(t, slot);
        subject->termGrade[t] = grade;
        // The report shows the latest term anybody has a grade in.
        if (PercentTenths(grade) > 0 && t > gCurrentTerm)
            gCurrentTerm = static_cast<int16_t>(t);
        LetterOf(grade, subject->termLetter[t]);
        subject->absences[t] = student.absences[t];
        subject->tardies[t] = student.tardies[t];
        const char* comment = gStudentComments[slot][t];
        CopyStringSafe(subject->comment[t], comment[0] != 0 ? comment : NO_COMMENTS);
    }
    if (HasSemesters(layout)) {
        for (int semester = 0; semester < 2; semester++) {
            subject->semesterGrade[semester] = ExactSemesterGrade(semester, slot);
            LetterOf(subject->semesterGrade[semester], subject->semesterLetter[semester]);
        }
    }
    subject->yearGrade = ExactYearGrade(slot);
    LetterOf(subject->yearGrade, subject->yearLetter);
}

ReportScoreEntry MakeEntry(int slot, int term, int a)
{
    ReportScoreEntry entry;
    memset(&entry, 0, sizeof entry);
    const Assignment& assignment = gAssignments[term][a];
    entry.date = gAssignmentDates[term][a];
    FormatScoreText(gScores[slot][term][a], entry.scoreText, sizeof entry.scoreText);
    CopyStringSafe(entry.subject, gClassHeader.subject);
    CopyStringSafe(entry.assignment, assignment.name);
    CopyStringSafe(entry.category, gCategorySets[term].categories[assignment.category].name);
    uint8_t footnote = gScoreFootnotes[slot][term][a];
    if (footnote < MAX_FOOTNOTES)
        CopyStringSafe(entry.footnote, gFootnotes[footnote]);
    entry.points = assignment.pointsPossible;
    return entry;
}

// Puts entry into a list of capacity entries of which *count are used: the next one while
// there is room; in a full list in place of the entry with the fewest points possible (the
// first of equals, never one of KEPT_ENTRY_POINTS or more) when the new one has no fewer.
// Otherwise the new entry is dropped.
void AddToList(ReportScoreEntry* list, uint32_t* count, int capacity, const ReportScoreEntry& entry)
{
    if (*count < uint32_t(capacity)) {
        list[(*count)++] = entry;
        return;
    }
    int taken = -1;
    for (int i = 0; i < capacity; i++) {
        if (list[i].points >= KEPT_ENTRY_POINTS)
            continue;
        if (taken < 0 || list[i].points < list[taken].points)
            taken = i;
    }
    if (taken < 0 || entry.points < list[taken].points)
        return;
    list[taken] = entry;
}

// What the merge knows of each merged record beside it: the last-name-first form of the
// name, by which students are matched and ordered, and the class (by its number among those
// merged, from 1) that gave the record its latest subject.
struct MergeKey {
    char nameForm[NAME_FORM_SIZE];
    int lastClass;
};
MergeKey gMergeKeys[MAX_MERGED_STUDENTS];

// The last-name-first forms of the students of the class being merged, slot by slot.
char gClassNameForms[MAX_STUDENTS][NAME_FORM_SIZE];

// The merged record takes the name of the class being merged's student in the slot.
void TakeMergedName(int m, int slot)
{
    CopyStringSafe(gMergedStudents[m].name, gStudents[slot].name);
    CopyStringSafe(gMergeKeys[m].nameForm, gClassNameForms[slot]);
}

bool HasNameForm(int m, const char* nameForm)
{
    return CompareNoCase(gMergeKeys[m].nameForm, nameForm) == 0;
}

// Students of the class being merged whose name has this form.
int CountClassStudentsNamed(const char* nameForm)
{
    int count = 0;
    for (int slot = 0; slot < MAX_STUDENTS && gStudents[slot].name[0] != 0; slot++)
        count += CompareNoCase(gClassNameForms[slot], nameForm) == 0 ? 1 : 0;
    return count;
}

// What the classes of the report list of one name: the IDs given to it, and whether a class
// lists it more than once. Noting a class twice changes nothing.
struct NameCensus {
    std::set<std::string> ids;
    bool crowded = false;
};
// By the name form in lower case, as CompareNoCase matches names.
std::map<std::string, NameCensus> gNameCensus;
// The term layout of the first class noted; -1 before one is.
int gCensusLayout = -1;

std::string CensusKey(const char* nameForm)
{
    std::string key = nameForm;
    for (char& c : key)
        c = static_cast<char>(ToLowerChar(static_cast<unsigned char>(c)));
    return key;
}

// Fills gClassNameForms for the class in the tables.
void FormClassNames()
{
    for (int slot = 0; slot < MAX_STUDENTS && gStudents[slot].name[0] != 0; slot++)
        ToLastFirstName(gStudents[slot].name, gClassNameForms[slot], NAME_FORM_SIZE);
}

// Notes the students of the class in the tables, whose names are in gClassNameForms.
void NoteClassNames()
{
    for (int slot = 0; slot < MAX_STUDENTS && gStudents[slot].name[0] != 0; slot++) {
        NameCensus& census = gNameCensus[CensusKey(gClassNameForms[slot])];
        if (gStudents[slot].id[0] != 0)
            census.ids.insert(gStudents[slot].id);
        if (CountClassStudentsNamed(gClassNameForms[slot]) > 1)
            census.crowded = true;
    }
}

// The ID by which the merged record of the student in slot is known: his own. A student
// without one cannot tell which of several of his name he is: he is known by the one ID that
// the classes noted give his name ("" for none), when they give it no other and none of them
// lists two of the name; else (nullptr) he has a record of his own. Decided on every class
// noted, so the order in which they are merged does not matter. The stand-in name of a
// student without a name or an ID tells nothing of who he is: he too has a record of his own.
const char* RecordIdOf(int slot)
{
    const char* id = gStudents[slot].id;
    if (id[0] != 0)
        return id;
    if (CompareNoCase(gClassNameForms[slot], STAND_IN_NAME) == 0)
        return nullptr;
    const NameCensus& census = gNameCensus[CensusKey(gClassNameForms[slot])];
    if (census.crowded || census.ids.size() > 1)
        return nullptr;
    return census.ids.empty() ? "" : census.ids.begin()->c_str();
}

// The merged record the student of the class being merged joins: the one of his name known
// by recordId that holds nobody of his class (two students of one class are never one); -1
// for a record of his own.
int FindMergedStudent(const char* nameForm, const char* recordId)
{
    if (recordId == nullptr)
        return -1;
    int classNumber = gMultiReportOptions.classesMerged;
    for (int m = 0; m < gMergedStudentCount; m++) {
        if (HasNameForm(m, nameForm) && gMergeKeys[m].lastClass != classNumber &&
            strcmp(gMergedStudents[m].id, recordId) == 0)
            return m;
    }
    return -1;
}

// Texts go in the user's collation, as the class's own sorts put them.
int CompareScores(const ReportScoreEntry& a, const ReportScoreEntry& b)
{
    int order = CollateNoCase(a.subject, b.subject);
    if (order == 0 && a.date != b.date)
        order = a.date < b.date ? -1 : 1;
    if (order == 0)
        order = CollateNoCase(a.assignment, b.assignment);
    if (order == 0)
        order = CollateNoCase(a.category, b.category);
    return order;
}

int CompareMissing(const ReportScoreEntry& a, const ReportScoreEntry& b)
{
    int order = CollateNoCase(a.subject, b.subject);
    if (order == 0 && a.points != b.points)
        order = a.points > b.points ? -1 : 1;
    if (order == 0)
        order = CollateNoCase(a.assignment, b.assignment);
    if (order == 0)
        order = CollateNoCase(a.category, b.category);
    return order;
}

void SortEntries(ReportScoreEntry* list, uint32_t count,
                 int (*compare)(const ReportScoreEntry&, const ReportScoreEntry&))
{
    std::stable_sort(list, list + count, [compare](const ReportScoreEntry& a,
                                                   const ReportScoreEntry& b) {
        return compare(a, b) < 0;
    });
}

// Puts the records in the order of the index: each cycle of the permutation is followed
// with one record set aside, so that every record moves once.
void PermuteMergedStudents(int* order, int count)
{
    static MergedStudent aside;
    for (int start = 0; start < count; start++) {
        if (order[start] == start)
            continue;
        aside = gMergedStudents[start];
        MergeKey asideKey = gMergeKeys[start];
        int at = start;
        while (order[at] != start) {
            int from = order[at];
            gMergedStudents[at] = gMergedStudents[from];
            gMergeKeys[at] = gMergeKeys[from];
            order[at] = at;
            at = from;
        }
        gMergedStudents[at] = aside;
        gMergeKeys[at] = asideKey;
        order[at] = at;
    }
}

}  // namespace

void ResetMultipleClassReport()
{
    gNameCensus.clear();
    gCensusLayout = -1;
    gStudentsLeftOut.clear();
    gSubjectsLeftOut.clear();
    SetDefaultPageSettings(&gMultiReportPageSettings);
    gReportScale = 100;
    gPageGeometry = {DEFAULT_MARGIN, DEFAULT_MARGIN, DEFAULT_MARGIN, DEFAULT_MARGIN,
                     LETTER_HEIGHT, LETTER_WIDTH};
    MultiReportOptions& options = gMultiReportOptions;
    memset(&options, 0, sizeof options);
    options.showAllTerms = 1;
    options.showSemester = 1;
    gCurrentTerm = 0;
    // Each record is emptied when it is taken: 62 MB are not touched for a small report.
    gMergedStudentCount = 0;
}

void AddReportClassPath(OwnerWindow owner, const char* path)
{
    if (gReportClassCount >= MAX_REPORT_CLASSES) {
        ShowOnce(owner, &gTooManyClassesShown,
                 "There are too many classes in this report. There can be no more than %i "
                 "classes in a multiple class report",
                 MAX_REPORT_CLASSES);
        return;
    }
    CopyStringSafe(gReportClassPaths[gReportClassCount++], REPORT_PATH_SIZE, path);
}

void NoteClassForMergedReport()
{
    int layout = gClassHeader.lastTermIndex;
    if (gCensusLayout >= 0 && layout != gCensusLayout)
        return;
    gCensusLayout = layout;
    FormClassNames();
    NoteClassNames();
}

bool AddClassToMergedReport(OwnerWindow owner)
{
    MultiReportOptions& options = gMultiReportOptions;
    if (IsClassLeftOutOfMergedReport()) {
        if (!options.termMismatchShown) {
            CurrentPlatform().ShowMessageBox(owner, TERM_MISMATCH_MESSAGE,
                                             MULTIPLE_REPORT_CAPTION, MSGBOX_ICONEXCLAMATION);
            options.termMismatchShown = 1;
        }
        return false;
    }
    options.classesMerged++;
    options.reportLastTermIndex = gClassHeader.lastTermIndex;
    gCurrentTerm = SavedTermOfClass();
    uint16_t flags = gClassHeader.displayFlags;
    if (!(flags & DISPLAY_HIDE_PERCENTS))
        options.showPercents = 1;
    if (flags & DISPLAY_SHOW_LETTERS)
        options.showLetters = 1;
    if (gReportOptions & REPORT_SIGNATURE_LINE)
        options.showSignature = 1;
    CopyStringSafe(options.schoolName, gClassHeader.school);
    RecountScoresAndGrades();
    FormClassNames();
    // A class merged without being noted first counts as noted from now on.
    NoteClassNames();
    // A student a limit leaves out takes nobody else of his class with him.
    for (int slot = 0; slot < MAX_STUDENTS && gStudents[slot].name[0] != 0; slot++)
        MergeClassStudents(slot);
    return true;
}

int MergeClassStudents(int slot)
{
    MultiReportOptions& options = gMultiReportOptions;
    const char* recordId = RecordIdOf(slot);
    int m = FindMergedStudent(gClassNameForms[slot], recordId);
    if (m < 0) {
        if (gMergedStudentCount >= MAX_MERGED_STUDENTS) {
            NoteLeftOut(&gStudentsLeftOut, slot);
            return -1;
        }
        m = gMergedStudentCount++;
        ClearMergedStudent(&gMergedStudents[m]);
    }
    MergedStudent& merged = gMergedStudents[m];
    if (merged.subjectCount >= uint32_t(MAX_REPORT_SUBJECTS)) {
        NoteLeftOut(&gSubjectsLeftOut, slot);
        return -1;
    }
    FillSubject(&merged.subjects[merged.subjectCount++], slot);
    // A class that lists the student without an ID does not take away the one known.
    if (recordId != nullptr)
        CopyStringSafe(merged.id, recordId);
    TakeMergedName(m, slot);
    gMergeKeys[m].lastClass = gMultiReportOptions.classesMerged;

    for (int t = 0; t <= options.reportLastTermIndex; t++) {
        const CategorySet& categories = gCategorySets[t];
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            if (gAssignmentScoreCounts[t][a] == 0)
                continue;
            const Assignment& assignment = gAssignments[t][a];
            if (assignment.name[0] == 0 ||
                categories.categories[assignment.category].weight == WEIGHT_NOT_GRADED)
                continue;
            AddMergedScore(slot, m, t, a);
            int32_t effective = GetEffectiveScore(gScores[slot][t][a], t, a);
            if (assignment.pointsPossible > 0 && assignment.category != CATEGORY_EXTRA_CREDIT &&
                (effective == EFFECTIVE_ZERO_POINTS || effective == EFFECTIVE_PENDING))
                AddMergedMissing(slot, m, t, a);
        }
    }
    return m;
}

void ShowStudentsLeftOutOfMergedReport(OwnerWindow owner)
{
    MultiReportOptions& options = gMultiReportOptions;
    if (!gStudentsLeftOut.empty())
        ShowOnce(owner, &options.tooManyStudentsShown, TOO_MANY_STUDENTS, MAX_MERGED_STUDENTS,
                 LeftOutLines(gStudentsLeftOut));
    if (!gSubjectsLeftOut.empty())
        ShowOnce(owner, &options.tooManySubjectsShown, TOO_MANY_SUBJECTS, MAX_REPORT_SUBJECTS,
                 LeftOutLines(gSubjectsLeftOut));
}

void AddMergedScore(int slot, int m, int term, int a)
{
    MergedStudent& merged = gMergedStudents[m];
    AddToList(merged.scores[term], &merged.scoreCount[term], MAX_REPORT_SCORES,
              MakeEntry(slot, term, a));
}

void AddMergedMissing(int slot, int m, int term, int a)
{
    MergedStudent& merged = gMergedStudents[m];
    AddToList(merged.missing[term], &merged.missingCount[term], MAX_REPORT_MISSING,
              MakeEntry(slot, term, a));
}

void SortMergedStudents()
{
    int count = gMergedStudentCount;
    // The records are 124 KB each: an index is sorted, then each record moved once.
    static int order[MAX_MERGED_STUDENTS];
    std::iota(order, order + count, 0);
    std::stable_sort(order, order + count, [](int a, int b) {
        return CollateNoCase(gMergeKeys[a].nameForm, gMergeKeys[b].nameForm) < 0;
    });
    PermuteMergedStudents(order, count);

    int layout = gMultiReportOptions.reportLastTermIndex;
    for (int m = 0; m < count; m++) {
        MergedStudent& merged = gMergedStudents[m];
        std::stable_sort(merged.subjects, merged.subjects + merged.subjectCount,
                         [](const SubjectEntry& a, const SubjectEntry& b) {
                             return CollateNoCase(a.subject, b.subject) < 0;
                         });
        for (int t = 0; t <= layout; t++) {
            SortEntries(merged.scores[t], merged.scoreCount[t], CompareScores);
            SortEntries(merged.missing[t], merged.missingCount[t], CompareMissing);
        }
    }
}

int GetMergedStudentCount()
{
    return gMergedStudentCount;
}

int CountMergedStudentPages()
{
    const MultiReportOptions& options = gMultiReportOptions;
    return 1 + (options.showSummary ? 1 : 0) + (options.showComments ? 1 : 0);
}

MergedTermColumns ListMergedTermColumns()
{
    const MultiReportOptions& options = gMultiReportOptions;
    int layout = options.reportLastTermIndex;
    int term = MinInt(MaxInt(gCurrentTerm, 0), layout);
    MergedTermColumns columns;
    bool semester = options.showSemester && HasSemesters(layout);
    columns.year = options.showYear && layout != LAYOUT_ONE_TERM;
    columns.semester = -1;
    if (semester) {
        int split = layout == LAYOUT_QUARTERS ? 2 : 3;
        columns.semester = term >= split ? 1 : 0;
    }
    columns.firstTerm = columns.lastTerm = term;
    if (!options.showAllTerms)
        return columns;
    switch (layout) {
    case LAYOUT_QUARTERS:
        if (!semester) {
            columns.firstTerm = 0;
            columns.lastTerm = 3;
        } else {
            columns.firstTerm = term >= 2 ? 2 : 0;
            columns.lastTerm = columns.firstTerm + 1;
        }
        break;
    case LAYOUT_SIX_TERMS:
        columns.firstTerm = term >= 3 ? 3 : 0;
        columns.lastTerm = columns.firstTerm + 2;
        break;
    default:
        columns.firstTerm = 0;
        columns.lastTerm = layout;
        break;
    }
    return columns;
}
