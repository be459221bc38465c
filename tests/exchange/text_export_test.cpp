// The text export, the TeacherWeb file and the single HTML page: the row layout rules one
// case at a time, and a fixture class exported in every format for
// tests/tools/text_export_check.py to read back with Python's csv and html.parser.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/exchange/export_writer.h"
#include "app/exchange/report_file.h"
#include "app/exchange/text_export.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "tests/exchange/exchange_test.h"
#include "tests/exchange/report_fixture.h"

namespace {

// Each test starts from the quarters report fixture in the gradebook view, with a cleared
// selection whose student-name switch is off and "out.txt" as the target in the scripted export
// platform.
class TextExportTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        BuildReportFixture(FIXTURE_QUARTERS);
        gViewMode = VIEW_GRADEBOOK;
        ResetExportSelection();
        // The reset choice writes student names, as the start-up test shows, so turning them off
        // lets each test build a row from nothing.
        gExportSelection.studentNames = 0;
        CopyStringSafe(gExportPath, "out.txt");
    }

    void TearDown() override
    {
        ResetExportSelection();
        gViewMode = VIEW_GRADEBOOK;
        ExchangeTest::TearDown();
    }

    // A column of -1 exports the whole term; the export must return 0 and leave the file closed,
    // and the bytes are then read back from the in-memory platform.
    std::string Export(int selectedColumn = -1)
    {
        EXPECT_EQ(0, WriteClassTextExport(TEST_WINDOW, selectedColumn));
        EXPECT_FALSE(TestExports().IsOpen("out.txt"));
        return TestExports().Contents("out.txt");
    }
};

TEST_F(TextExportTest, StartUpChoiceWritesOneNamePerStudentAndNothingElse)
{
    ResetExportSelection();
    // The reset selection writes names only, one "\r\n" row per fixture student in stored order,
    // including Nobody, whom the TeacherWeb test shows to have no ID.
    EXPECT_EQ("Smith, Anna\r\nO'Brien, Kate\r\nLee, Sam\r\nNobody, Ann\r\n", Export());
}

// A null firstRow makes the case check only that the export succeeds and closes its file.
struct LayoutCase {
    const char* what;
    void (*choose)(ExportSelection& s);
    const char* firstRow;  // Anna's row, or the first row of the file
};

TEST_F(TextExportTest, GroupsAreSeparatedOnceAndOnlyChosenHalvesAreWritten)
{
    const LayoutCase CASES[] = {
        {"absences alone after the name",
         [](ExportSelection& s) { s.studentNames = s.absences = 1; }, "Smith, Anna\t9.5\r\n"},
        {"scores first, then tardies",
         [](ExportSelection& s) { s.scores = s.tardies = 1; },
         "9\t\t10\t18.5\t42\t\xC3\t0\t8\t3\t88\t\t2\r\n"},
        {"no codes in the term: the row ends with the group's separator",
         [](ExportSelection& s) { s.studentIds = s.datesAndCodes = 1; }, nullptr},
        {"an assignment row with no named assignment in the term ends after the class columns",
         [](ExportSelection& s) { s.school = s.studentNames = s.assignmentNames = 1; }, nullptr},
    };
    // Each case clears the selection and the platform, so a file left by the previous case is
    // never read back.
    for (const LayoutCase& c : CASES) {
        SCOPED_TRACE(c.what);
        ResetExportSelection();
        gExportSelection.studentNames = 0;
        c.choose(gExportSelection);
        TestExports().Reset();
        std::string file = Export();
        if (c.firstRow != nullptr) {
            EXPECT_EQ(c.firstRow, file.substr(0, file.find("\r\n") + 2));
        }
    }

    char percent[16];
    char letter[16];
    // Both expected texts come from Anna's term-1 grade through the formatting functions, so the
    // check follows whatever the grade engine gives; an empty letter would let the find below
    // match a row with no grade.
    FormatPercentText(GetTermGrade(1, ANNA), percent, sizeof percent);
    FormatLetterGrade(GetTermGrade(1, ANNA), letter, sizeof letter);
    ASSERT_STRNE("", letter);
    // a grade without its percent after the ID; a percent and its grade with nothing before
    ResetExportSelection();
    gExportSelection.studentNames = 0;
    gExportSelection.studentIds = gExportSelection.termGrades = 1;
    TestExports().Reset();
    std::string file = Export();
    // A find result of 0 means the file begins with this row.
    EXPECT_EQ(0u, file.find(std::string("1001\t") + letter + "\r\n")) << file;
    gExportSelection.studentIds = 0;
    gExportSelection.termPercents = 1;
    TestExports().Reset();
    file = Export();
    EXPECT_EQ(0u, file.find(std::string(percent) + "\t" + letter + "\r\n")) << file;

    ResetExportSelection();
    gExportSelection.studentNames = 0;
    gExportSelection.studentIds = gExportSelection.datesAndCodes = 1;
    TestExports().Reset();
    file = Export();
    // This is a later row, not the first, made of the code text followed by the group's trailing
    // tab.
    EXPECT_NE(std::string::npos, file.find("\r\nA&B/2\t\r\n")) << file;

    // Per the layout case above, term 3 has no named assignment, so the first row is the school
    // followed by the empty class columns.
    gCurrentTerm = 3;
    ResetExportSelection();
    gExportSelection.studentNames = 0;
    // The names switch, cleared on the line above, is set again here together with the school and
    // the assignment names.
    gExportSelection.school = gExportSelection.studentNames = gExportSelection.assignmentNames = 1;
    TestExports().Reset();
    file = Export();
    EXPECT_EQ(0u, file.find("Lakeside & Hill School\t\t\r\n")) << file;
}

TEST_F(TextExportTest, QuoteCommaFormatQuotesEveryFieldOfBothKindsOfRow)
{
    // In quote-comma form every field is quoted, empty ones as "", and a quote inside a text is
    // doubled, as in "Great ""work""".
    SetTextExportFormat(TEXT_FORMAT_QUOTE_COMMA);
    gExportSelection.school = gExportSelection.studentNames = gExportSelection.comments = 1;
    gExportSelection.pointsPossible = 1;
    std::string file = Export();
    // The first row holds the class columns, left empty apart from the school, then each
    // assignment's points possible.
    EXPECT_EQ(0u, file.find("\"Lakeside & Hill School\",\"\",\"\",\"10\",\"10\",\"10\","))
        << file;
    EXPECT_NE(std::string::npos,
              file.find("\r\n\"Lakeside & Hill School\",\"Smith, Anna\",\"Great \"\"work\"\" on "
                        "<b>labs</b> 5/5\"\r\n"))
        << file;
}

TEST_F(TextExportTest, SelectedColumnLimitsTheExportToThatAssignmentOrDay)
{
    gExportSelection.studentNames = gExportSelection.assignmentNames = 1;
    gExportSelection.scores = 1;
    // Column 4 in the gradebook view is the "Unit Test" assignment, so the header and Anna's row
    // hold only its title and her score of 42.
    std::string file = Export(4);
    EXPECT_EQ(0u, file.find("\tUnit Test\r\nSmith, Anna\t42\r\n")) << file;

    // The attendance view's selection is a day column, and the assignments stay whole.
    gViewMode = VIEW_ATTENDANCE;
    BuildTermDayColumns();
    ASSERT_GT(gDayColumnCount, 0u);
    int column = -1;
    // The loop keeps the last column whose day slot matches, and -1 stays when none does.
    for (uint32_t c = 0; c < gDayColumnCount; c++) {
        if (gDayColumns[c] == 76)
            column = static_cast<int>(c);
    }
    ASSERT_GE(column, 0);
    ResetExportSelection();
    gExportSelection.datesAndCodes = 1;
    TestExports().Reset();
    file = Export(column);
    char date[32] = "";
    FormatDate(DaySlotDate(76), date, sizeof date);
    // Anna's row holds the formatted date of that day and the text of attendance code 2, with no
    // assignment columns.
    EXPECT_EQ(std::string("Smith, Anna\t") + date + "\t" + gAttendanceCodes[2].text + "\r\n",
              file.substr(0, file.find("\r\n") + 2));
}

// A null message means the selection is accepted.
struct RefusalCase {
    void (*choose)(ExportSelection& s);
    bool lettersShown;
    const char* message;
};

TEST_F(TextExportTest, RefusalsComeInTheirOrder)
{
    // The order is as follows. Without letters shown, NO_GRADES_DEFINED wins even over the
    // codes-and-scores mix. With letters shown, each conflicting pair gets its own message, and an
    // empty selection gets NOTHING_SELECTED. Exam percents alone pass without letters.
    const RefusalCase CASES[] = {
        {[](ExportSelection& s) { s.termGrades = 1; }, false, NO_GRADES_DEFINED},
        {[](ExportSelection& s) { s.termGrades = s.datesAndCodes = s.scores = 1; }, false,
         NO_GRADES_DEFINED},
        {[](ExportSelection& s) { s.termGrades = 1; }, true, nullptr},
        {[](ExportSelection& s) { s.datesAndCodes = s.scores = 1; }, true, SCORES_AND_CODES},
        {[](ExportSelection& s) { s.datesAndCodes = s.categories = 1; }, true, SCORES_AND_CODES},
        {[](ExportSelection& s) { s.emailAddresses = s.assignmentDates = 1; }, true,
         EMAILS_AND_SCORES},
        {[](ExportSelection& s) { s.emailAddresses = s.datesAndCodes = 1; }, true,
         EMAILS_AND_CODES},
        {[](ExportSelection&) {}, true, NOTHING_SELECTED},
        {[](ExportSelection& s) { s.examPercents = 1; }, false, nullptr},
    };
    for (const RefusalCase& c : CASES) {
        // Each case builds a local selection from zero, so the global selection is left alone and
        // only displayFlags changes between cases.
        ExportSelection selection = {};
        c.choose(selection);
        gClassHeader.displayFlags = c.lettersShown ? DISPLAY_SHOW_LETTERS : 0;
        // EXPECT_EQ compares the pointers, so the function has to return these very message
        // constants.
        EXPECT_EQ(c.message, RefuseExportSelection(selection))
            << (c.message ? c.message : "accepted");
    }
}

TEST_F(TextExportTest, TeacherWebFileNamesStudentsWithIdsOnly)
{
    SetTeacherWebSelection();
    gExportSelection.studentIdAfterName = 1;
    std::string file = Export();
    EXPECT_EQ(std::string::npos, file.find("Nobody")) << file;
    // The TeacherWeb file opens with two empty fields.
    EXPECT_EQ(0u, file.find("\t\t")) << file;
    // Kate's row has her name followed directly by the code text.
    EXPECT_NE(std::string::npos, file.find("\r\nO'Brien, Kate\tA&B/2\t")) << file;
}

// A class whose texts begin with double quotes: two students with IDs (one named "Pat" Ng),
// one without, and three assignments of the first term, two of whose titles and one
// category begin with a quote, one with a tab typed into it.
void BuildQuotedTitlesClass()
{
    ResetToNewClass();
    gCurrentTerm = 0;
    gClassHeader.displayFlags = DISPLAY_SHOW_LETTERS;
    const char* const STUDENTS[][2] = {{"1001", "\"Pat\" Ng"}, {"1002", "Lee, Bo"},
                                       {"", "Nobody, Al"}};
    // Student 2 gets an empty ID, so ID-only exports leave "Nobody, Al" out.
    for (int s = 0; s < 3; s++) {
        CopyStringSafe(gStudents[s].id, STUDENTS[s][0]);
        CopyStringSafe(gStudents[s].name, STUDENTS[s][1]);
    }
    CategorySet& categories = gCategorySets[0];
    CopyStringSafe(categories.categories[0].name, "\"Core\" work");
    CopyStringSafe(categories.categories[1].name, "Homework");
    struct Title {
        const char* name;
        uint8_t category;
        uint16_t points;
        int day;
        // Scores are stored in tenths: Pat's 170 on the essay is written as 17 and 80 on the quiz
        // as 8, as the tab export check below shows.
        ScoreValue scores[3];
    } const TITLES[] = {{"\"Macbeth\" essay", 0, 20, 3, {170, 200, 100}},
                        {"Quiz \"A\"", 1, 10, 10, {80, SCORE_EMPTY, 50}},
                        {"\"Hatchet\"\tch. 1", 1, 5, 17, {45, 25, 0}}};
    for (int a = 0; a < 3; a++) {
        Assignment& assignment = gAssignments[0][a];
        CopyStringSafe(assignment.name, TITLES[a].name);
        assignment.category = TITLES[a].category;
        assignment.pointsPossible = TITLES[a].points;
        // The three assignments fall on day slots 3, 10 and 17 of the first term.
        gAssignmentDates[0][a] = DaySlotDate(TITLES[a].day);
        for (int s = 0; s < 3; s++)
            gScores[s][0][a] = TITLES[a].scores[s];
    }
    // The grades and counts are recomputed after every score is set, so the exports read totals
    // that match these scores.
    RecountScoresAndGrades();
}

std::string ReadFixture(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    // A file that will not open fails the expectation and yields an empty string.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The TeacherWeb file goes to the service, which shows the texts as it reads them: titles,
// a category and a name that begin with a double quote are written as they stand, byte for
// byte as the fixture holds them (a typed tab still a blank). Export to Text's tab form of the
// same class quotes them for a spreadsheet, also when it follows a TeacherWeb export.
TEST_F(TextExportTest, TeacherWebFileWritesQuotedTitlesAsTheyStand)
{
    BuildQuotedTitlesClass();
    SetTeacherWebSelection();
    gExportSelection.studentIdAfterName = 1;
    std::string teacherWeb = Export();
    // The TeacherWeb file must match the fixture byte for byte, and no doubled quote may appear
    // anywhere in it.
    EXPECT_EQ(ReadFixture(TEACHERWEB_FIXTURE), teacherWeb);
    EXPECT_EQ(std::string::npos, teacherWeb.find("\"\"")) << teacherWeb;

    gExportSelection.studentIdAfterName = 0;
    SetTextExportFormat(TEXT_FORMAT_TAB);
    TestExports().Reset();
    std::string text = Export();
    // In tab form a text that begins with a quote is wrapped in quotes with its quotes doubled,
    // and the typed tab shows as a space. Quiz "A", whose quote is not first, stays bare.
    EXPECT_NE(std::string::npos, text.find("\r\n\t\"\"\"Macbeth\"\" essay\"\tQuiz \"A\"\t"
                                           "\"\"\"Hatchet\"\" ch. 1\"\r\n\t\"\"\"Core\"\" "
                                           "work\"\tHomework\tHomework\r\n"))
        << text;
    // Pat's row starts with the quoted name, then 17 and 8 from the stored 170 and 80.
    EXPECT_NE(std::string::npos, text.find("\r\n\"\"\"Pat\"\" Ng\"\t17\t8\t")) << text;
}

TEST_F(TextExportTest, HtmlPageEscapesEveryTextAndQuotesNone)
{
    SetTextExportFormat(TEXT_FORMAT_QUOTE_COMMA);
    // The quote-comma format is set before the web selection, yet the page quotes no field and
    // only escapes &, " and ' as entities.
    SetWebExportSelection(true);
    gExportSelection.studentNames = 1;
    std::string page = Export();
    EXPECT_NE(std::string::npos, page.find("<title>\r\nGrade 7 Science/Biology\r\n</title>"));
    EXPECT_NE(std::string::npos, page.find("Lakeside &amp; Hill School"));
    EXPECT_NE(std::string::npos, page.find("(Q2 &quot;Fall&quot;)"));
    EXPECT_NE(std::string::npos, page.find("Ms. O&#39;Neil"));
    EXPECT_NE(std::string::npos, page.find("<td width=60>\r\nA&amp;B/2\r\n</td>"));
    // Nobody is missing from the page, and no cell starts with a quote before a name.
    EXPECT_EQ(std::string::npos, page.find("Nobody"));
    EXPECT_EQ(std::string::npos, page.find("\"Smith"));
}

TEST_F(TextExportTest, FailedWriteStopsTheExportWithOneMessage)
{
    gExportSelection.studentNames = gExportSelection.scores = gExportSelection.assignmentNames = 1;
    // The scripted platform is made to fail a write with this error code, and the 250-character
    // comments for four students give the export plenty of writes to hit it.
    TestExports().failWriteNumber = 0;
    TestExports().writeError = 112;
    std::string longName(250, 'x');
    CopyStringSafe(gClassHeader.school, "School");
    for (int s = 0; s < 4; s++)
        CopyStringSafe(gStudentComments[s][1], longName.c_str());
    gExportSelection.comments = 1;
    // A failed write returns 1, shows exactly one message box and still leaves the file closed.
    EXPECT_EQ(1, WriteClassTextExport(TEST_WINDOW, -1));
    EXPECT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_FALSE(TestExports().IsOpen("out.txt"));
}

// ---- The fixture class in every format, for text_export_check.py ----

// The fixture with what splits rows when it is not quoted: commas, quotes and tabs in names,
// a comment with a line break, e-mail lists, and a 255-character comment of quotes; and a
// title that begins with a quote, which only the TeacherWeb file writes as it stands.
void BuildExportFixture()
{
    BuildReportFixture(FIXTURE_QUARTERS);
    CopyStringSafe(gAssignments[1][2].name, "\"Macbeth\" essay");
    CopyStringSafe(gStudents[ANNA].name, "Smith, \"Annie\"\tAnna");
    CopyStringSafe(gStudents[SAM].name, "Lee,\tSam");
    CopyStringSafe(gStudentComments[KATE][1], "Line one,\r\nline two\tand \"three\"");
    // The 255 quotes test doubling at the comment's full length, since every byte has to be
    // written twice when quoted.
    CopyStringSafe(gStudentComments[SAM][1], std::string(255, '"').c_str());
    CopyStringSafe(gStudentEmails[ANNA].recipients, "mom@example.org, dad@example.org");
    CopyStringSafe(gStudentEmails[ANNA].blindCopies, "tutor@example.org;\tcoach@example.org");
    CopyStringSafe(gStudentEmails[KATE].recipients, "kate\"s@example.org");
    CopyStringSafe(gClassHeader.teacher, "O'Neil, \"Pat\"");
    // The date order and separator are fixed so the written dates do not depend on the machine's
    // locale.
    gDateOrder = 0;
    CopyStringSafe(gDateSeparator, "/");
}

// Each name pairs with one uint32_t switch of ExportSelection, in the struct's field order; the
// static_assert checks the count but not the order.
const char* const FIELD_NAMES[] = {
    "school",         "subject",        "term",           "teacher",       "studentNames",
    "studentIds",     "comments",       "emailAddresses", "assignmentDates", "assignmentNames",
    "categories",     "pointsPossible", "scores",         "examPercents",  "examGrades",
    "termPercents",   "termGrades",     "semesterPercents", "semesterGrades", "yearPercents",
    "yearGrades",     "tardies",        "absences",       "datesAndCodes", "studentIdAfterName",
};
static_assert(sizeof FIELD_NAMES / sizeof FIELD_NAMES[0] ==
                  sizeof(ExportSelection) / sizeof(uint32_t),
              "a name per switch");

std::string SwitchesOn()
{
    // The selection is walked as consecutive uint32_t switches matched by index to FIELD_NAMES;
    // with studentNames and scores on, the result is "studentNames,scores".
    const uint32_t* switches = reinterpret_cast<const uint32_t*>(&gExportSelection);
    std::string names;
    for (size_t i = 0; i < sizeof FIELD_NAMES / sizeof FIELD_NAMES[0]; i++) {
        if (switches[i] != 0)
            names += (names.empty() ? "" : ",") + std::string(FIELD_NAMES[i]);
    }
    return names;
}

// A text as a JSON string: bytes below 0x20 and above 0x7E escaped.
std::string JsonText(const std::string& text)
{
    std::string json = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

// Texts that a spreadsheet would run as formulas, or take for a text qualifier that never
// closes (with a later comment that ends in a quote), and numbers that must stay numbers, in
// a class exported in each format: tests/tools/spreadsheet_text_check.py opens the files in
// LibreOffice and reads every cell back, and reads them with Python's csv.
TEST_F(TextExportTest, HostileTextsForTheSpreadsheetCheck)
{
    struct Student {
        const char* id;
        const char* name;
        const char* comment;
    } const STUDENTS[] = {
        {"101", "-Smith, Ann", "-late work, redo"},
        {"102", "=1+1", "=HYPERLINK(\"http://example.com/\",\"see\")"},
        {"103", "@SUM(A1)", "\"Needs work"},
        {"104", "+A1", "Good, see \"Hatchet\""},
        {"105", "Lee, Bo", "Read \"Hatchet\" again"},
        {"-5", "Day, Cy", "-5.5"},
        {"107", "Kim, Al", "\t=1+1"},
        {"108", "Roe, Di", "\r=2+2"},
        {"109", "\"Pat\" Ng", "-"},
        {" -7", " =1+1", "  @SUM(A1)"},
    };
    struct Column {
        const char* name;
        const char* category;
        int points;
    } const COLUMNS[] = {{"=Quiz", "-Homework", 10}, {"+Test 1", "@Labs", 20},
                         {"\"Final", "=Tests", 50}, {" =Quiz 2", "   +Labs", 5}};
    ResetToNewClass();
    const int term = CurrentTerm();
    const int students = sizeof STUDENTS / sizeof STUDENTS[0];
    const int columns = sizeof COLUMNS / sizeof COLUMNS[0];
    for (int s = 0; s < students; s++) {
        CopyStringSafe(gStudents[s].id, STUDENTS[s].id);
        CopyStringSafe(gStudents[s].name, STUDENTS[s].name);
        CopyStringSafe(gStudentComments[s][term], STUDENTS[s].comment);
    }
    // Three header rows come first, one each for assignment names, categories and points; their
    // first three cells stand empty for the ID, name and comment columns.
    std::vector<std::vector<std::string>> rows(3, std::vector<std::string>(3));
    for (int a = 0; a < columns; a++) {
        CopyStringSafe(gCategorySets[term].categories[a].name, COLUMNS[a].category);
        CopyStringSafe(gAssignments[term][a].name, COLUMNS[a].name);
        // Assignment a gets category a, so each assignment has a distinct category name.
        gAssignments[term][a].category = static_cast<uint16_t>(a);
        gAssignments[term][a].pointsPossible = static_cast<uint16_t>(COLUMNS[a].points);
        rows[0].push_back(COLUMNS[a].name);
        rows[1].push_back(COLUMNS[a].category);
        rows[2].push_back(std::to_string(COLUMNS[a].points));
    }
    for (int s = 0; s < students; s++) {
        rows.push_back({STUDENTS[s].id, STUDENTS[s].name, STUDENTS[s].comment});
        for (int a = 0; a < columns; a++) {
            // For student 1 and assignment 2 the stored score is 10*1 + 5*2 + 5 = 25, and the
            // expected cell is that value through FormatScoreText.
            gScores[s][term][a] = static_cast<ScoreValue>(10 * s + 5 * a + 5);
            char score[16];
            FormatScoreText(gScores[s][term][a], score, sizeof score);
            rows.back().push_back(score);
        }
    }
    std::string rowsJson = "[";
    for (const std::vector<std::string>& row : rows) {
        // The first row follows only "[", size 1, and so gets no comma before it.
        rowsJson += rowsJson.size() > 1 ? ", [" : "[";
        for (size_t i = 0; i < row.size(); i++)
            rowsJson += (i > 0 ? ", " : "") + JsonText(row[i]);
        rowsJson += "]";
    }
    rowsJson += "]";

    std::string manifest;
    for (uint32_t format : {TEXT_FORMAT_TAB, TEXT_FORMAT_QUOTE_COMMA, TEXT_FORMAT_COMMA}) {
        // Clearing every switch, the reset's student names included, and setting the HTML mode to
        // 0 makes each pass a plain text export of exactly the switches set below.
        memset(&gExportSelection, 0, sizeof gExportSelection);
        ExportSelection& s = gExportSelection;
        s.studentIds = s.studentNames = s.comments = 1;
        s.assignmentNames = s.categories = s.pointsPossible = s.scores = 1;
        gHtmlExportMode = 0;
        SetTextExportFormat(format);
        std::string name = "spreadsheet_f" + std::to_string(format) +
                           (format == TEXT_FORMAT_TAB ? ".txt" : ".csv");
        CopyStringSafe(gExportPath, name.c_str());
        ASSERT_EQ(0, WriteClassTextExport(TEST_WINDOW, -1)) << name;
        SaveOutput(name, TestExports().Contents(name));
        // Every manifest line carries the same expected rows, since only the format changes
        // between files.
        manifest += "{\"file\": " + JsonText(name) + ", \"format\": " +
                    std::to_string(format) + ", \"rows\": " + rowsJson + "}\n";
    }
    SaveOutput("spreadsheet_manifest.jsonl", manifest);
}

TEST_F(TextExportTest, FixtureClassInEveryFormatForTheCsvCheck)
{
    std::string manifest;
    struct Choice {
        const char* name;
        void (*choose)(ExportSelection& s);
    };
    const Choice CHOICES[] = {
        {"class_and_scores",
         [](ExportSelection& s) {
             s.school = s.subject = s.term = s.teacher = s.studentIds = s.studentNames = 1;
             s.comments = s.assignmentDates = s.assignmentNames = s.categories = 1;
             s.pointsPossible = s.scores = s.tardies = s.absences = 1;
             s.examPercents = s.examGrades = s.termPercents = s.termGrades = 1;
             s.semesterPercents = s.semesterGrades = s.yearPercents = s.yearGrades = 1;
         }},
        {"emails", [](ExportSelection& s) { s.studentNames = s.emailAddresses = s.comments = 1; }},
        {"attendance",
         [](ExportSelection& s) { s.studentIds = s.studentNames = s.tardies = s.datesAndCodes = 1; }},
    };
    // The fixture is rebuilt for each term because the TeacherWeb and web selections of the
    // previous term change the export state.
    for (int term : {1, 2}) {
        BuildExportFixture();
        gCurrentTerm = static_cast<int16_t>(term);
        std::string classFile = "text_export_t" + std::to_string(term) + ".tbk";
        // The encoded class is saved beside its exports so the checker can read the class each
        // manifest line names.
        SaveOutput(classFile, EncodedClass());
        for (const Choice& choice : CHOICES) {
            // Three choices times three formats give nine text files per term, plus one TeacherWeb
            // file and one HTML page. Each manifest line is tab-separated: file, class file, kind,
            // format, switches on, term.
            for (uint32_t format : {TEXT_FORMAT_TAB, TEXT_FORMAT_QUOTE_COMMA, TEXT_FORMAT_COMMA}) {
                memset(&gExportSelection, 0, sizeof gExportSelection);
                gHtmlExportMode = 0;
                SetTextExportFormat(format);
                choice.choose(gExportSelection);
                std::string name = std::string(choice.name) + "_t" + std::to_string(term) +
                                   "_f" + std::to_string(format) + ".txt";
                CopyStringSafe(gExportPath, name.c_str());
                ASSERT_EQ(0, WriteClassTextExport(TEST_WINDOW, -1)) << name;
                SaveOutput(name, TestExports().Contents(name));
                manifest += name + "\t" + classFile + "\ttext\t" + std::to_string(format) + "\t" +
                            SwitchesOn() + "\t" + std::to_string(term) + "\n";
            }
        }
        SetTeacherWebSelection();
        gExportSelection.studentIdAfterName = 1;
        std::string name = "teacherweb_t" + std::to_string(term) + ".txt";
        CopyStringSafe(gExportPath, name.c_str());
        ASSERT_EQ(0, WriteClassTextExport(TEST_WINDOW, -1));
        SaveOutput(name, TestExports().Contents(name));
        // The TeacherWeb line records format 0 and the HTML line format 1 as fixed values, not as
        // the format setting at the time.
        manifest += name + "\t" + classFile + "\tteacherweb\t0\t" + SwitchesOn() + "\t" +
                    std::to_string(term) + "\n";

        // The quote-comma format is set before the web selection, as in the escaping test above.
        SetTextExportFormat(TEXT_FORMAT_QUOTE_COMMA);
        SetWebExportSelection(true);
        name = "single_page_t" + std::to_string(term) + ".html";
        CopyStringSafe(gExportPath, name.c_str());
        ASSERT_EQ(0, WriteClassTextExport(TEST_WINDOW, -1));
        SaveOutput(name, TestExports().Contents(name));
        manifest += name + "\t" + classFile + "\thtml\t1\t" + SwitchesOn() + "\t" +
                    std::to_string(term) + "\n";
    }
    SaveOutput("text_manifest.txt", manifest);
}

}  // namespace
