// The merge of the multiple-class report over class files written by tests/tools/classfile.py
// (tests/tools/merge_fixtures.py makes the sets and works out the merge): each file is
// decoded into the class tables, noted and then merged as the report reads it, and the merged
// records are compared with the Python merge; the grades, letters and attendance of each
// subject with what its class alone gives; the records of every order of the classes. Also
// the list of chosen paths, the report's term and its term columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/model/class_file.h"
#include "app/model/class_password.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/sorting.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/multiple_class_report.h"
#include "app/reports/page_setup.h"
#include "tests/common/tab_records.h"
#include "tests/model/fake_platform.h"

namespace {

OwnerWindow const OWNER = reinterpret_cast<OwnerWindow>(0x4321);

typedef TabRecord Record;

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    fclose(file);
    return bytes;
}

std::string SetFolder(const std::string& set)
{
    return std::string(MERGE_FIXTURE_DIR "/") + set;
}

// Reads a class file's bytes into the tables as the reader does, on the heap exactly, so
// that a read past the end is caught.
void DecodeClass(const std::string& path)
{
    std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(DecodeClassFile(OWNER, bytes.data(), bytes.size()), 0) << path;
}

class MultipleClassMergeTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestPlatform().Reset();
        gViewMode = VIEW_MULTIPLE_CLASS_REPORT;
        gPasswordPrompt = RefuseProtectedClass;
        ResetToNewClass();
        gCurrentTerm = 0;
        ResetMultipleClassReport();
    }

    // Merges the set's files as the report reads them, in the order its expected report
    // lists them or in the order given (indexes into that list): each is read and noted, then
    // each is read again and merged; then the report is sorted. Returns the expected records.
    std::vector<Record> MergeSet(const std::string& set, std::vector<size_t> order = {})
    {
        std::vector<Record> expected = ReadTabRecords(SetFolder(set) + ".expected");
        std::vector<std::string> listed;
        for (const Record& r : expected) {
            if (r[0] == "file")
                listed.push_back(SetFolder(set) + "/" + r[1]);
        }
        for (size_t i = order.size(); i < listed.size(); i++)
            order.push_back(i);
        for (size_t i : order) {
            DecodeClass(listed.at(i));
            NoteClassForMergedReport();
        }
        for (size_t i : order) {
            files_.push_back(listed.at(i));
            DecodeClass(files_.back());
            AddClassToMergedReport(OWNER);
        }
        ShowStudentsLeftOutOfMergedReport(OWNER);
        SortMergedStudents();
        return expected;
    }

    // The merged report as the expected file writes it.
    std::vector<Record> MergedRecords()
    {
        std::vector<Record> out;
        for (const FakePlatform::MessageBoxCall& box : TestPlatform().messageBoxes) {
            EXPECT_EQ(box.caption, MULTIPLE_REPORT_CAPTION);
            EXPECT_EQ(box.flags, MSGBOX_ICONEXCLAMATION);
            EXPECT_EQ(box.owner, OWNER);
            std::string text;
            for (char c : box.text)
                text += c == '\n' ? std::string("\\n") : std::string(1, c);
            out.push_back({"message", text});
        }
        out.push_back({"classes", std::to_string(gMultiReportOptions.classesMerged)});
        for (int m = 0; m < gMergedStudentCount; m++) {
            const MergedStudent& s = gMergedStudents[m];
            out.push_back({"student", s.name, s.id, std::to_string(s.subjectCount)});
        }
        for (int m = 0; m < gMergedStudentCount; m++)
            AddStudentRecords(&out, gMergedStudents[m]);
        return out;
    }

    // A merged student's subjects and lists as the expected file writes them.
    static void AddStudentRecords(std::vector<Record>* out, const MergedStudent& s)
    {
        int layout = gMultiReportOptions.reportLastTermIndex;
        for (uint32_t k = 0; k < s.subjectCount; k++) {
            const SubjectEntry& e = s.subjects[k];
            std::string comments;
            for (int t = 0; t <= layout; t++)
                comments += (t > 0 ? "|" : "") + std::string(e.comment[t]);
            out->push_back({"subject", s.name, e.subject, e.teacher, e.id,
                            std::to_string(e.showComments), comments});
        }
        AddEntries(out, "score", s, s.scores, s.scoreCount);
        AddEntries(out, "missing", s, s.missing, s.missingCount);
    }

    // Each merged student whole (his name, ID and every record of him), in an order of their
    // own: students of one name are in the report in the order they were met.
    static std::vector<std::string> StudentBlocks()
    {
        std::vector<std::string> blocks;
        for (int m = 0; m < gMergedStudentCount; m++) {
            const MergedStudent& s = gMergedStudents[m];
            std::vector<Record> records = {{"student", s.name, s.id}};
            AddStudentRecords(&records, s);
            std::string block;
            for (const Record& r : records) {
                for (const std::string& field : r)
                    block += field + "\t";
                block += "\n";
            }
            blocks.push_back(block);
        }
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    }

    template <size_t N>
    static void AddEntries(std::vector<Record>* out, const char* kind, const MergedStudent& s,
                           const ReportScoreEntry (&lists)[MAX_TERMS][N],
                           const uint32_t (&counts)[MAX_TERMS])
    {
        for (int t = 0; t < MAX_TERMS; t++) {
            EXPECT_LE(counts[t], N);
            for (uint32_t i = 0; i < counts[t] && i < N; i++) {
                const ReportScoreEntry& e = lists[t][i];
                out->push_back({kind, s.name, std::to_string(t), std::to_string(e.date),
                                e.scoreText, e.subject, e.assignment, e.category, e.footnote,
                                std::to_string(e.points)});
            }
        }
    }

    void ExpectMergedAsPython(const std::string& set)
    {
        std::vector<Record> expected = MergeSet(set);
        std::vector<Record> want;
        for (const Record& r : expected) {
            if (r[0] != "file")
                want.push_back(r);
        }
        std::vector<Record> got = MergedRecords();
        EXPECT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size() && i < want.size(); i++) {
            if (got[i] != want[i]) {
                std::string a, b;
                for (const std::string& f : got[i])
                    a += "[" + f + "]";
                for (const std::string& f : want[i])
                    b += "[" + f + "]";
                ADD_FAILURE() << "record " << i << "\n  merged " << a << "\n  python " << b;
                break;
            }
        }
    }

    // Each merged subject's grades, letters and attendance are what its class alone gives
    // the student (found by the last-name-first form of his name and his ID there).
    void ExpectGradesOfEachClassAlone()
    {
        std::vector<MergedStudent> merged(gMergedStudents, gMergedStudents + gMergedStudentCount);
        int layout = gMultiReportOptions.reportLastTermIndex;
        int checked = 0;
        for (const std::string& path : files_) {
            ResetToNewClass();
            DecodeClass(path);
            if (gClassHeader.lastTermIndex != layout)
                continue;
            RecountScoresAndGrades();
            for (int slot = 0; slot < CountStudents(); slot++) {
                char form[NAME_FORM_SIZE];
                ToLastFirstName(gStudents[slot].name, form, sizeof form);
                for (const MergedStudent& s : merged) {
                    char merged_form[NAME_FORM_SIZE];
                    ToLastFirstName(s.name, merged_form, sizeof merged_form);
                    if (CompareNoCase(form, merged_form) != 0)
                        continue;
                    for (uint32_t k = 0; k < s.subjectCount; k++) {
                        if (strcmp(s.subjects[k].subject, gClassHeader.subject) == 0 &&
                            strcmp(s.subjects[k].id, gStudents[slot].id) == 0) {
                            ExpectSubjectOfClass(s.subjects[k], slot, layout);
                            checked++;
                        }
                    }
                }
            }
        }
        EXPECT_GT(checked, 0);
    }

    static std::string Letter(int32_t grade)
    {
        char text[SCORE_TEXT_SIZE];
        FormatLetterGrade(grade, text, sizeof text);
        return text;
    }

    void ExpectSubjectOfClass(const SubjectEntry& e, int slot, int layout)
    {
        SCOPED_TRACE(std::string(gStudents[slot].name) + " in " + e.subject);
        for (int t = 0; t <= layout; t++) {
            EXPECT_EQ(PercentTenths(e.termGrade[t]), GetTermGrade(t, slot)) << t;
            EXPECT_EQ(e.termLetter[t], Letter(GetTermGrade(t, slot))) << t;
            EXPECT_EQ(e.absences[t], gStudents[slot].absences[t]);
            EXPECT_EQ(e.tardies[t], gStudents[slot].tardies[t]);
        }
        bool semesters = layout == LAYOUT_QUARTERS || layout == LAYOUT_SIX_TERMS;
        for (int semester = 0; semester < 2; semester++) {
            int32_t grade = semesters ? GetSemesterGrade(semester, slot) : -1;
            EXPECT_EQ(PercentTenths(e.semesterGrade[semester]), grade);
            EXPECT_EQ(e.semesterLetter[semester], semesters ? Letter(grade) : "");
        }
        EXPECT_EQ(PercentTenths(e.yearGrade), GetYearGrade(slot));
        EXPECT_EQ(e.yearLetter, Letter(GetYearGrade(slot)));
    }

    std::vector<std::string> files_;
};

// The same students written "Last, First", "First Last" and in other case are one merged
// student each, in name order, with the class merged last giving the name; subjects in
// order without case; only named, scored assignments of graded categories, their missing ones
// blank or pending with points possible and not extra credit.
TEST_F(MultipleClassMergeTest, NamesWrittenDifferentlyAreOneStudent)
{
    ExpectMergedAsPython("printout");
    EXPECT_EQ(gMergedStudentCount, 9);
    EXPECT_EQ(gMultiReportOptions.reportLastTermIndex, LAYOUT_QUARTERS);
    EXPECT_STREQ(gMultiReportOptions.schoolName, "Ridgeway High");
    EXPECT_EQ(gMultiReportOptions.showSignature, 1u);   // the first class's option 0x2000
    EXPECT_EQ(gMultiReportOptions.showLetters, 1u);
    EXPECT_EQ(gMultiReportOptions.showPercents, 1u);
    ExpectGradesOfEachClassAlone();
}

// Two students named "Smith, Anna", 7777 in one Music class and 1001 in World History and
// another Music class, stay two, each with only her own subjects, grades and assignments. The
// Spanish class lists an Anna Smith without an ID: with two of her name known she could be
// either, and stays apart. Nora has no ID in World History, merged first, and 3003 in the
// two later classes: the only Nora known, she is one student.
TEST_F(MultipleClassMergeTest, StudentsOfOneNameWithDifferentIdsStayApart)
{
    ExpectMergedAsPython("same_name");
    ASSERT_EQ(gMergedStudentCount, 6);
    const MergedStudent& first = gMergedStudents[3];
    const MergedStudent& second = gMergedStudents[4];
    const MergedStudent& unknown = gMergedStudents[5];
    EXPECT_STREQ(first.id, "1001");
    EXPECT_STREQ(second.id, "7777");
    ASSERT_EQ(second.subjectCount, 1u);
    EXPECT_STREQ(second.subjects[0].subject, "Music");
    EXPECT_STREQ(second.subjects[0].id, "7777");
    EXPECT_EQ(PercentTenths(second.subjects[0].termGrade[0]), 400);
    ASSERT_EQ(first.subjectCount, 2u);
    EXPECT_STREQ(first.subjects[0].subject, "Music");
    EXPECT_STREQ(first.subjects[0].id, "1001");
    EXPECT_EQ(PercentTenths(first.subjects[0].termGrade[0]), 880);
    EXPECT_STREQ(first.subjects[1].subject, "World History");
    EXPECT_STREQ(first.subjects[1].id, "1001");
    EXPECT_EQ(PercentTenths(first.subjects[1].termGrade[0]), 950);
    for (uint32_t i = 0; i < second.scoreCount[0]; i++)
        EXPECT_STREQ(second.scores[0][i].subject, "Music");
    EXPECT_EQ(second.scoreCount[0], 2u);
    EXPECT_EQ(first.scoreCount[0], 4u);
    EXPECT_STREQ(unknown.name, "Anna Smith");
    EXPECT_STREQ(unknown.id, "");
    ASSERT_EQ(unknown.subjectCount, 1u);
    EXPECT_STREQ(unknown.subjects[0].subject, "Spanish");
    EXPECT_EQ(PercentTenths(unknown.subjects[0].termGrade[0]), 600);
    EXPECT_STREQ(gMergedStudents[2].name, "Nora Lund");
    EXPECT_STREQ(gMergedStudents[2].id, "3003");
    EXPECT_EQ(gMergedStudents[2].subjectCount, 3u);
    ExpectGradesOfEachClassAlone();
}

// Two students of one class are never one: Music's "Smith, Anna" without an ID and its 7777
// stay two records of one Music subject each, and Art's 7777 joins the second. A student
// without an ID joins the one student of his name (Jin in Art, Max in Band, whom Choir
// lists as 6006), never one of several (Anna in Drama), nor anybody when his class lists
// two of his name (the two Sol Kims of Choir).
TEST_F(MultipleClassMergeTest, StudentsOfOneClassStayApart)
{
    ExpectMergedAsPython("one_class");
    ASSERT_EQ(gMergedStudentCount, 8);
    struct Expected {
        const char* id;
        std::vector<std::string> subjects;
    };
    const Expected expected[] = {
        {"8008", {"Music"}}, {"", {"Choir"}}, {"", {"Choir"}}, {"6006", {"Band", "Choir"}},
        {"5005", {"Art", "Music"}}, {"", {"Music"}}, {"7777", {"Art", "Music"}},
        {"", {"Drama"}},
    };
    for (int m = 0; m < gMergedStudentCount; m++) {
        const MergedStudent& s = gMergedStudents[m];
        SCOPED_TRACE(std::to_string(m) + " " + s.name);
        EXPECT_STREQ(s.id, expected[m].id);
        std::vector<std::string> subjects;
        for (uint32_t k = 0; k < s.subjectCount; k++)
            subjects.push_back(s.subjects[k].subject);
        EXPECT_EQ(subjects, expected[m].subjects);
    }
    // Music's two Annas keep their own grades: 40% without an ID, 90% as 7777.
    EXPECT_EQ(PercentTenths(gMergedStudents[5].subjects[0].termGrade[0]), 400);
    EXPECT_EQ(PercentTenths(gMergedStudents[6].subjects[1].termGrade[0]), 900);
    ExpectGradesOfEachClassAlone();
}

// Every order of three classes gives the same records. Anna Smith is 1001 in Algebra, has no
// ID in Biology and is 7777 in Civics: Biology's Anna could be either and stays apart. Sol
// Kim has no ID anywhere, and Biology lists him twice: none of the four is joined. Otto Berg
// has no ID anywhere and is one student; Ida Hahn, 4004 in Civics only, and Nora Lund, 3003
// but in Algebra, are one student each with three subjects.
TEST_F(MultipleClassMergeTest, EveryOrderOfTheClassesGivesTheSameRecords)
{
    ExpectMergedAsPython("orders");
    const std::vector<std::string> records = StudentBlocks();
    ASSERT_EQ(gMergedStudentCount, 10);
    struct Joined {
        const char* name;
        const char* id;
        std::vector<std::string> subjects;
    };
    const Joined JOINED[] = {
        {"Smith, Anna", "1001", {"Algebra"}}, {"Anna Smith", "", {"Biology"}},
        {"Smith, Anna", "7777", {"Civics"}}, {"Berg, Otto", "", {"Algebra", "Biology", "Civics"}},
        {"Hahn, Ida", "4004", {"Algebra", "Biology", "Civics"}},
        {"Lund, Nora", "3003", {"Algebra", "Biology", "Civics"}},
    };
    for (const Joined& j : JOINED) {
        SCOPED_TRACE(std::string(j.name) + " " + j.id);
        int found = 0;
        for (int m = 0; m < gMergedStudentCount; m++) {
            const MergedStudent& s = gMergedStudents[m];
            if (strcmp(s.name, j.name) != 0 || strcmp(s.id, j.id) != 0)
                continue;
            found++;
            std::vector<std::string> subjects;
            for (uint32_t k = 0; k < s.subjectCount; k++)
                subjects.push_back(s.subjects[k].subject);
            EXPECT_EQ(subjects, j.subjects);
        }
        EXPECT_EQ(found, 1);
    }

    const std::vector<size_t> ORDERS[] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                          {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const std::vector<size_t>& order : ORDERS) {
        SCOPED_TRACE("order " + std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        TestPlatform().Reset();
        ResetToNewClass();
        ResetMultipleClassReport();
        files_.clear();
        MergeSet("orders", order);
        EXPECT_TRUE(TestPlatform().messageBoxes.empty());
        EXPECT_EQ(gMultiReportOptions.classesMerged, 3);
        EXPECT_EQ(StudentBlocks(), records);
    }
}

// The texts given as the names of a class's assignments, in the order the class's own sort
// by name puts them.
std::vector<std::string> OrderOfTheClassSort(const std::vector<std::string>& texts)
{
    ResetToNewClass();
    gCurrentTerm = 0;
    for (size_t a = 0; a < texts.size(); a++)
        CopyStringSafe(gAssignments[0][a].name, texts[a].c_str());
    SortAssignmentsByName();
    std::vector<std::string> order;
    for (size_t a = 0; a < texts.size(); a++)
        order.push_back(gAssignments[0][a].name);
    return order;
}

// Subjects, assignments and categories with accents and in mixed case go in the user's
// collation, as the class's sorts order them: with a collation that puts the accented texts
// beside their plain letters, and with the system's own. One class per subject, each with
// one student who scored every assignment and one who missed them all; the first class has
// assignments named by the texts in one category, and assignments of one name in categories
// named by them, all of one date and of equal points; the others one quiz each.
TEST_F(MultipleClassMergeTest, SubjectsAssignmentsAndCategoriesInTheUsersCollation)
{
    const std::vector<std::string> texts = {"Zeta", "\xC9tude", "alpha", "Beta", "\xE9" "cole",
                                            "Omega"};
    const std::vector<std::string> scripted = {"alpha", "Beta", "\xE9" "cole", "\xC9tude",
                                               "Omega", "Zeta"};
    const char TASK[] = "Task";
    const size_t n = texts.size();
    for (bool system : {false, true}) {
        SCOPED_TRACE(system ? "the system's collation" : "a scripted collation");
        TestPlatform().Reset();
        if (!system)
            TestPlatform().collation = scripted;
        std::vector<std::string> order = OrderOfTheClassSort(texts);
        if (!system) {
            ASSERT_EQ(order, scripted);
        }
        ResetMultipleClassReport();
        for (const std::string& subject : texts) {
            ResetToNewClass();
            gCurrentTerm = 0;
            CopyStringSafe(gClassHeader.subject, subject.c_str());
            CopyStringSafe(gStudents[0].name, "Okafor, Ada");
            CopyStringSafe(gStudents[1].name, "Lindqvist, Bo");
            CategorySet& categories = gCategorySets[0];
            CopyStringSafe(categories.categories[0].name, "Tests");
            categories.categories[0].weight = 10;
            size_t assignments = 1;
            CopyStringSafe(gAssignments[0][0].name, "Quiz");
            gAssignments[0][0].category = 0;
            if (subject == texts[0]) {
                assignments = 2 * n;
                for (size_t k = 0; k < n; k++) {
                    Category& category = categories.categories[1 + k];
                    CopyStringSafe(category.name, texts[k].c_str());
                    category.weight = 10;
                    CopyStringSafe(gAssignments[0][k].name, texts[k].c_str());
                    Assignment& task = gAssignments[0][n + k];
                    CopyStringSafe(task.name, TASK);
                    task.category = static_cast<uint8_t>(1 + k);
                }
            }
            for (size_t a = 0; a < assignments; a++) {
                gAssignments[0][a].pointsPossible = 10;
                gAssignmentDates[0][a] = 3000000000u;
                gScores[0][0][a] = 80;
            }
            AddClassToMergedReport(OWNER);
        }
        SortMergedStudents();
        ASSERT_EQ(gMergedStudentCount, 2);
        ASSERT_STREQ(gMergedStudents[0].name, "Lindqvist, Bo");
        EXPECT_EQ(gMergedStudents[0].missingCount[0], 2 * n + n - 1);
        EXPECT_EQ(gMergedStudents[1].missingCount[0], 0u);
        for (int m = 0; m < 2; m++) {
            const MergedStudent& s = gMergedStudents[m];
            SCOPED_TRACE(s.name);
            std::vector<std::string> subjects;
            for (uint32_t k = 0; k < s.subjectCount; k++)
                subjects.push_back(s.subjects[k].subject);
            EXPECT_EQ(subjects, order);
            // Each list: the subjects in order, and in the first class's the assignments
            // named by the texts in order, and the tasks' categories in order.
            struct List {
                const ReportScoreEntry* entries;
                uint32_t count;
            };
            for (const List& list : {List{s.scores[0], s.scoreCount[0]},
                                     List{s.missing[0], s.missingCount[0]}}) {
                if (list.count == 0)
                    continue;
                EXPECT_EQ(list.count, 2 * n + n - 1);
                std::vector<std::string> listSubjects, named, tasks;
                for (uint32_t i = 0; i < list.count; i++) {
                    const ReportScoreEntry& e = list.entries[i];
                    if (listSubjects.empty() || listSubjects.back() != e.subject)
                        listSubjects.push_back(e.subject);
                    if (strcmp(e.assignment, TASK) == 0)
                        tasks.push_back(e.category);
                    else if (e.subject == texts[0])
                        named.push_back(e.assignment);
                }
                EXPECT_EQ(listSubjects, order);
                EXPECT_EQ(named, order);
                EXPECT_EQ(tasks, order);
            }
        }
    }
    TestPlatform().Reset();
}

// 60 scored assignments in one term: the 50 with the most points possible stay; of 60
// missing ones the 40 with the most.
TEST_F(MultipleClassMergeTest, FullListsKeepTheMostPoints)
{
    ExpectMergedAsPython("sixty");
    EXPECT_EQ(gMergedStudents[0].scoreCount[0], 50u);
    EXPECT_EQ(gMergedStudents[0].missingCount[0], 40u);
    ExpectGradesOfEachClassAlone();
}

// An assignment dated 0 is an entry like any other: it neither is overwritten nor hides the
// entries after it.
TEST_F(MultipleClassMergeTest, AnAssignmentDatedZeroIsKept)
{
    ExpectMergedAsPython("zero_date");
    ASSERT_EQ(gMergedStudentCount, 2);
    EXPECT_EQ(gMergedStudents[0].scoreCount[0], 4u);
    EXPECT_EQ(gMergedStudents[0].scores[0][0].date, 0u);
    EXPECT_EQ(gMergedStudents[0].missingCount[0], 4u);
}

// Entries of 9,999 points or more are never given up: with the list full of them a new
// entry is dropped, whatever its points.
TEST_F(MultipleClassMergeTest, ListsFullOfHeavyEntriesDropNewOnes)
{
    ExpectMergedAsPython("heavy");
    for (uint32_t i = 0; i < gMergedStudents[0].scoreCount[0]; i++)
        EXPECT_LT(gMergedStudents[0].scores[0][i].points, 10049u);
}

// 501 students: the last is refused; in a later class known students are merged before and
// after the new ones the limit leaves out; the one message names everybody left out, the
// first twenty by name and class, the rest counted.
TEST_F(MultipleClassMergeTest, AtMost500Students)
{
    ExpectMergedAsPython("many_students");
    EXPECT_EQ(gMergedStudentCount, MAX_MERGED_STUDENTS);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    const std::string& text = TestPlatform().messageBoxes[0].text;
    EXPECT_NE(text.find("\nLate, Newcomer (Course 4)\nLater, Newcomer (Course 4)\n"),
              std::string::npos)
        << text;
    const std::string counted = "\nand 3 more";
    ASSERT_GT(text.size(), counted.size());
    EXPECT_EQ(text.substr(text.size() - counted.size()), counted) << text;
    EXPECT_EQ(gMultiReportOptions.tooManyStudentsShown, 1u);
}

// The same student in 17 classes keeps 15 subjects; the other student of the 16th and 17th
// classes, after him in the class, is merged all the same; the message names him with the
// two classes that could not be his subjects.
TEST_F(MultipleClassMergeTest, AtMost15Subjects)
{
    ExpectMergedAsPython("many_subjects");
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text,
              "There are too many subjects in this report. There can be no more than 15 "
              "subjects in a multiple class report\n\nLeft out of this report:\n"
              "Reyes, Tomas (Subject 16)\nReyes, Tomas (Subject 17)");
    int kids = 0;
    for (int m = 0; m < gMergedStudentCount; m++)
        kids += strncmp(gMergedStudents[m].name, "Class", 5) == 0 ? 1 : 0;
    EXPECT_EQ(kids, 17);
}

// A class of six terms after the first of four quarters is left out with the message; a
// later class of four quarters is merged, a later one of six terms left out silently.
TEST_F(MultipleClassMergeTest, ClassesOfAnotherTermLayoutAreLeftOut)
{
    ExpectMergedAsPython("terms");
    EXPECT_EQ(gMultiReportOptions.reportLastTermIndex, LAYOUT_QUARTERS);
}

TEST_F(MultipleClassMergeTest, AtMost100Paths)
{
    for (int i = 0; i < 101; i++) {
        char path[32];
        snprintf(path, sizeof path, "C:\\classes\\%03d.tbk", i);
        AddReportClassPath(OWNER, path);
    }
    EXPECT_EQ(gReportClassCount, MAX_REPORT_CLASSES);
    EXPECT_STREQ(gReportClassPaths[99], "C:\\classes\\099.tbk");
    AddReportClassPath(OWNER, "C:\\classes\\more.tbk");
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text,
              "There are too many classes in this report. There can be no more than 100 "
              "classes in a multiple class report");
    EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Multiple class report");
    EXPECT_EQ(TestPlatform().messageBoxes[0].flags, MSGBOX_ICONEXCLAMATION);
}

// The report's term is the saved term of the last class merged, raised to the latest term
// in which one of that class's students has a grade above 0.
TEST_F(MultipleClassMergeTest, ReportTermFollowsTheLastClassesGrades)
{
    MergeSet("printout");
    // Saved on the second quarter, grades only in the first two.
    EXPECT_EQ(gCurrentTerm, 1);
    ResetMultipleClassReport();
    TestPlatform().Reset();
    EXPECT_EQ(gCurrentTerm, 0);
    DecodeClass(SetFolder("printout") + "/01.tbk");
    gClassHeader.displayFlags = static_cast<uint16_t>(gClassHeader.displayFlags & 0xFF);
    AddClassToMergedReport(OWNER);
    EXPECT_EQ(gCurrentTerm, 1);
}

// A new report starts empty with "Show all terms" and "Show semester grade" on, the rest
// off, at full scale on a letter page with inch margins.
TEST_F(MultipleClassMergeTest, ResetGivesTheDefaults)
{
    MergeSet("printout");
    gMultiReportOptions.showYear = 1;
    gMultiReportOptions.showAllTerms = 0;
    gReportScale = 130;
    ResetMultipleClassReport();
    const MultiReportOptions& o = gMultiReportOptions;
    EXPECT_EQ(gMergedStudentCount, 0);
    EXPECT_EQ(o.classesMerged, 0);
    EXPECT_EQ(o.showAllTerms, 1u);
    EXPECT_EQ(o.showSemester, 1u);
    EXPECT_EQ(o.showYear + o.showAttendance + o.showMissing + o.showSummary + o.showComments +
                  o.showSignature + o.showLetters + o.showPercents,
              0u);
    EXPECT_STREQ(o.schoolName, "");
    EXPECT_EQ(gReportScale, 100u);
    EXPECT_EQ(gPageGeometry.paperWidth, 8500);
    EXPECT_EQ(gPageGeometry.paperHeight, 11000);
    EXPECT_EQ(gPageGeometry.left + gPageGeometry.top + gPageGeometry.right +
                  gPageGeometry.bottom,
              4000);
    EXPECT_EQ(gCurrentTerm, 0);
    // A merge after the reset starts from empty records.
    MergeSet("zero_date");
    EXPECT_EQ(gMergedStudentCount, 2);
    EXPECT_EQ(gMergedStudents[0].subjectCount, 1u);
}

// The term columns of the grades and attendance tables by layout, switches and term.
TEST_F(MultipleClassMergeTest, TermColumnsByLayoutSwitchesAndTerm)
{
    struct Case {
        int layout;
        int term;
        bool allTerms, semester, year;
        int first, last, shownSemester;
        bool shownYear;
    };
    const Case cases[] = {
        // The defaults: all terms and the semester.
        {LAYOUT_QUARTERS, 2, true, true, false, 2, 3, 1, false},
        {LAYOUT_QUARTERS, 1, true, true, false, 0, 1, 0, false},
        {LAYOUT_QUARTERS, 2, true, false, false, 0, 3, -1, false},
        {LAYOUT_QUARTERS, 3, false, true, true, 3, 3, 1, true},
        {LAYOUT_SIX_TERMS, 3, true, true, true, 3, 5, 1, true},
        {LAYOUT_SIX_TERMS, 2, true, false, false, 0, 2, -1, false},
        {LAYOUT_SEMESTERS, 1, true, true, true, 0, 1, -1, true},
        {LAYOUT_TRIMESTERS, 0, true, true, false, 0, 2, -1, false},
        {LAYOUT_ONE_TERM, 0, true, true, true, 0, 0, -1, false},
        {LAYOUT_TRIMESTERS, 1, false, false, true, 1, 1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + " term " + std::to_string(c.term));
        gMultiReportOptions.reportLastTermIndex = static_cast<int16_t>(c.layout);
        gCurrentTerm = static_cast<int16_t>(c.term);
        gMultiReportOptions.showAllTerms = c.allTerms;
        gMultiReportOptions.showSemester = c.semester;
        gMultiReportOptions.showYear = c.year;
        MergedTermColumns columns = ListMergedTermColumns();
        EXPECT_EQ(columns.firstTerm, c.first);
        EXPECT_EQ(columns.lastTerm, c.last);
        EXPECT_EQ(columns.semester, c.shownSemester);
        EXPECT_EQ(columns.year, c.shownYear);
    }
}

TEST_F(MultipleClassMergeTest, PagesPerMergedStudent)
{
    EXPECT_EQ(CountMergedStudentPages(), 1);
    gMultiReportOptions.showSummary = 1;
    EXPECT_EQ(CountMergedStudentPages(), 2);
    gMultiReportOptions.showComments = 1;
    EXPECT_EQ(CountMergedStudentPages(), 3);
    gMultiReportOptions.showSummary = 0;
    EXPECT_EQ(CountMergedStudentPages(), 2);
}

}  // namespace
