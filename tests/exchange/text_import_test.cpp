// The text import over files in memory: the two field readers with quoting, line ends, the
// encodings of a file, stray control bytes and overlong fields; matching, adding and leaving
// out students; the header rows with new assignments and categories; every score parser;
// addresses and attendance; the limits of the class; the summary's texts and the refusals of
// the dialog's choices; and the file errors.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/exchange/export_writer.h"
#include "app/exchange/report_file.h"
#include "app/exchange/text_export.h"
#include "app/exchange/text_import.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "tests/exchange/exchange_test.h"
#include "tests/exchange/import_classes.h"

using namespace std::string_literals;

namespace {

const char FILE_PATH[] = "C:\\Grades\\roster.txt";

// The summary's lists of rows, each before the rows it names.
const std::string OVERWRITES = "These rows would overwrite what an earlier row imported for\n"
                               "the same student, so they were not imported: ";
const std::string REPEATS = "These rows name the same student as an earlier row and add\n"
                            "nothing, so they were read as that one student: ";
const std::string ADDS_TEXT = "These rows name the same student as an earlier row, so the\n"
                              "comment or addresses they add went to that one student: ";
const std::string ADDED_AGAIN = "These rows have the name of a student that an earlier row\n"
                                "added, so each was added as a new student: ";
const std::string NO_ID_OR_NAME = "These rows have neither an ID nor a name, so they were not\n"
                                  "imported: ";

struct Row {
    std::string id;
    std::string name;
    std::string comment;
};

class TextImportTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        SetImportDefaults();
        CopyStringSafe(gImportPath, FILE_PATH);
        gTermDates[0].start = DaySlotDate(0);
        gTermDates[0].end = DaySlotDate(99);
        gClassModified = 0;
    }

    // Chooses the options named in the text ("ids names comments ..."), all others off.
    static void Choose(const std::string& options, uint32_t format)
    {
        struct Named {
            const char* name;
            uint32_t* option;
        } const table[] = {
            {"ids", &gImportStudentIds},      {"names", &gImportStudentNames},
            {"comments", &gImportComments},   {"email", &gImportEmail},
            {"dates", &gImportDates},         {"anames", &gImportAssignmentNames},
            {"categories", &gImportCategories}, {"points", &gImportPoints},
            {"scores", &gImportScores},       {"attendance", &gImportAttendance},
        };
        std::string padded = " " + options + " ";
        for (const Named& entry : table)
            *entry.option = padded.find(std::string(" ") + entry.name + " ") != std::string::npos;
        gImportFormat = format;
    }

    int Import(const std::string& bytes)
    {
        TestExports().files[FILE_PATH].bytes = bytes;
        return ImportTextFile(TEST_WINDOW);
    }

    static std::vector<Row> Students()
    {
        std::vector<Row> rows;
        for (int s = 0; s < CountStudents(); s++)
            rows.push_back({gStudents[s].id, gStudents[s].name, gStudentComments[s][0]});
        return rows;
    }

    static void AddStudent(int slot, const char* id, const char* name)
    {
        CopyStringSafe(gStudents[slot].id, id);
        CopyStringSafe(gStudents[slot].name, name);
    }

    // The one summary shown, or "" when none was.
    static std::string Summary()
    {
        std::string text;
        for (const FakePlatform::MessageBoxCall& box : TestPlatform().messageBoxes) {
            EXPECT_EQ(box.caption, "Import");
            if (box.flags == MSGBOX_ICONINFORMATION) {
                EXPECT_TRUE(text.empty()) << "a second summary";
                text = box.text;
            }
        }
        return text;
    }

    // A student as the tests of later rows compare him: ID, name, comment, the scores of
    // assignments 0 and 1 in tenths ("-" blank), the codes of days 1 to 4 ("." none), and the
    // two address lists, "|" between them.
    static std::string State(int s)
    {
        auto score = [s](int a) {
            ScoreValue value = gScores[s][0][a];
            return value == SCORE_EMPTY ? std::string("-") : std::to_string(value);
        };
        std::string marks;
        for (int day = 1; day <= 4; day++) {
            uint8_t code = gAttendance[s][day];
            marks += code == ATTENDANCE_NONE ? '.' : static_cast<char>('0' + code);
        }
        return std::string(gStudents[s].id) + "|" + gStudents[s].name + "|" +
               gStudentComments[s][0] + "|" + score(0) + "," + score(1) + "|" + marks + "|" +
               gStudentEmails[s].recipients + "|" + gStudentEmails[s].blindCopies;
    }

    static std::string DateText(int day)
    {
        char text[32];
        FormatDate(DaySlotDate(day), text, sizeof text);
        return text;
    }

    // Imports the lines, each ended by `end`, with the options named.
    int ImportLines(const std::vector<std::string>& lines, const char* end, const char* options,
                    uint32_t format)
    {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + end;
        Choose(options, format);
        return Import(bytes);
    }

    // The students from slot `first` on, as State gives them.
    static std::vector<std::string> States(int first)
    {
        std::vector<std::string> students;
        for (int s = first; s < CountStudents(); s++)
            students.push_back(State(s));
        return students;
    }
};

bool operator==(const Row& a, const Row& b)
{
    return a.id == b.id && a.name == b.name && a.comment == b.comment;
}

void PrintTo(const Row& row, std::ostream* out)
{
    *out << "{" << row.id << "|" << row.name << "|" << row.comment << "}";
}

TEST_F(TextImportTest, FieldReadersTakeWhatSpreadsheetsWrite)
{
    const std::string longText(300, 'x');
    struct Case {
        const char* what;
        uint32_t format;
        std::string bytes;
        std::vector<Row> rows;
    } const cases[] = {
        {"quoted commas and doubled quotes, CR LF", IMPORT_COMMA_SEPARATED,
         "1,\"Smith, Jo\",Good\r\n2,\"O\"\"Neil, Pat\",\"Said \"\"hi\"\"\"\r\n",
         {{"1", "Smith, Jo", "Good"}, {"2", "O\"Neil, Pat", "Said \"hi\""}}},
        {"every field quoted, LF, no final line end", IMPORT_COMMA_SEPARATED,
         "\"1\",\"Smith, Jo\",\"a\"\n\"2\",\"Lee, Al\",\"b\"",
         {{"1", "Smith, Jo", "a"}, {"2", "Lee, Al", "b"}}},
        {"a stray quote ends with its line, CR LF", IMPORT_COMMA_SEPARATED,
         "1,\"Smith, Jo,ok\r\n2,\"Lee, Al\",next\r\n3,Kim,\"a \"\"b\"\"\r\n4,Day,\"\"\r\n",
         {{"1", "Smith, Jo,ok", ""}, {"2", "Lee, Al", "next"}, {"3", "Kim", "a \"b\""},
          {"4", "Day", ""}}},
        {"a stray quote ends with its line, LF or CR alone", IMPORT_COMMA_SEPARATED,
         "1,\"Smith, Jo\n2,Lee,\"x\r3,Kim,y\n",
         {{"1", "Smith, Jo", ""}, {"2", "Lee", "x"}, {"3", "Kim", "y"}}},
        {"blanks around fields and behind the closing quote", IMPORT_COMMA_SEPARATED,
         "  1 , \"Smith, Jo\"  , note  \r\n",
         {{"1", "Smith, Jo", "note"}}},
        {"a quote left open in the last row, no final line end", IMPORT_COMMA_SEPARATED,
         "1,\"Smith, Jo\",\"never closed",
         {{"1", "Smith, Jo", "never closed"}}},
        {"empty fields keep their places", IMPORT_COMMA_SEPARATED,
         ",\"Smith, Jo\",\r\n3,\"Lee, Al\",\"\"\r\n",
         {{"", "Smith, Jo", ""}, {"3", "Lee, Al", ""}}},
        {"tab fields with bytes above 0x7F, a quote that begins one quotes it",
         IMPORT_TAB_DELIMITED,
         "7\tN\xFA\xF1" "ez, Jos\xE9\t\"\"\"Needs work\"\" now\"\r\n8\tLee, Al\tsays \"x, y\"\r\n",
         {{"7", "N\xFA\xF1" "ez, Jos\xE9", "\"Needs work\" now"}, {"8", "Lee, Al", "says \"x, y\""}}},
        {"a tab quote left open, or with text behind it, is read as it stands",
         IMPORT_TAB_DELIMITED,
         "1\t\"Smith, Jo\tNeeds work\"\r\n2\t\"Lee\" Al\t\"ok\"\r\n3\t\"\tx\r\n4\tKim\t\"open",
         {{"1", "\"Smith, Jo", "Needs work\""}, {"2", "\"Lee\" Al", "ok"}, {"3", "\"", "x"},
          {"4", "Kim", "\"open"}}},
        {"one line end is CR, LF or both", IMPORT_TAB_DELIMITED,
         "1\tA, B\ta\r2\tC, D\tb\n\r3\tE, F\tc",
         {{"1", "A, B", "a"}, {"2", "C, D", "b"}, {"3", "E, F", "c"}}},
        {"a UTF-8 file with the byte-order mark", IMPORT_COMMA_SEPARATED,
         "\xEF\xBB\xBF" "9,\"M\xC3\xBCller, J\xC3\xBCrgen\",\"caf\xC3\xA9 \xE4\xB8\xAD\"\r\n",
         {{"9", "M\xFCller, J\xFCrgen", "caf\xE9 ?"}}},
        {"a UTF-8 file without the mark", IMPORT_COMMA_SEPARATED,
         "9,\"M\xC3\xBCller, J\xC3\xBCrgen\",caf\xC3\xA9 \xF0\x9F\x98\x80\r\n",
         {{"9", "M\xFCller, J\xFCrgen", "caf\xE9 ?"}}},
        {"a UTF-8 file whose first letter above 0x7F lies past the first read",
         IMPORT_TAB_DELIMITED,
         "1\tA, B\t" + std::string(1100, 'x') + "\r\n2\tR\xC3\xA9" "e, Zo\xC3\xAB\t\r\n",
         {{"1", "A, B", std::string(255, 'x')}, {"2", "R\xE9" "e, Zo\xEB", ""}}},
        {"code page bytes that are not UTF-8, though a pair early in the file would be",
         IMPORT_TAB_DELIMITED,
         "1\tNi\xC3\xB1o, Ana\t" + std::string(1100, 'x') + "\r\n2\tRen\xE9" "e, Zo\xEB\t\r\n",
         {{"1", "Ni\xC3\xB1o, Ana", std::string(255, 'x')}, {"2", "Ren\xE9" "e, Zo\xEB", ""}}},
        {"UTF-16 with its mark, little-endian; a character past 16 bits, surrogates alone",
         IMPORT_TAB_DELIMITED,
         "\xFF\xFE" "1\0\t\0M\0\xFC\0l\0,\0 \0J\0\t\0\x3D\xD8\x00\xDE\x3D\xD8!\0\x00\xDC"
         "\r\0\n\0" "2\0\t\0L\0\t\0z\0"s,
         {{"1", "M\xFCl, J", "??" "!?"}, {"2", "L", "z"}}},
        {"UTF-16 with its mark, big-endian, an odd byte at its end", IMPORT_COMMA_SEPARATED,
         "\xFE\xFF\0" "1\0,\0\"\0\xE9\0,\0 \0x\0\"\0,\x20\x13\0\n\0" "2\0,\0y\0"s,
         {{"1", "\xE9, x", "?"}, {"2", "y", ""}}},
        {"a stray control byte inside a tab field is a blank", IMPORT_TAB_DELIMITED,
         "1\tAdams,\x01" "Ann\tgood\x1F" "work\x7F\t\r\n2\tNul\x1Al, Ned\tx\x0B" "y\r\n"s,
         {{"1", "Adams, Ann", "good work"}, {"2", "Nul l, Ned", "x y"}}},
        {"a stray control byte inside a comma-separated field is a blank",
         IMPORT_COMMA_SEPARATED, "1,\"Lee,\x02" "Al\",a\x1B" "b\x08\r\n",
         {{"1", "Lee, Al", "a b"}}},
        {"overlong fields keep 255 characters, IDs 15 and names 31", IMPORT_TAB_DELIMITED,
         "1234567890123456789\t" + longText + "\t" + longText + "\r\n",
         {{"123456789012345", std::string(31, 'x'), std::string(255, 'x')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetToNewClass();
        TestPlatform().Reset();
        Choose("ids names comments", c.format);
        ASSERT_EQ(0, Import(c.bytes));
        EXPECT_EQ(Students(), c.rows);
        EXPECT_EQ(Summary(), "");
        EXPECT_EQ(gClassModified, 1u);
        EXPECT_FALSE(TestExports().IsOpen(FILE_PATH));
    }
}

// Texts that a spreadsheet would run as formulas, or take for a text qualifier, exported in
// each format and imported into a new class come back as they were, with the scores.
TEST_F(TextImportTest, AnExportImportedAgainGivesTheSameTexts)
{
    const Row STUDENTS[] = {
        {"101", "-Smith, Ann", "-late work, redo"},
        {"102", "=1+1", "=HYPERLINK(\"http://example.com/\",\"see\")"},
        {"103", "@SUM(A1)", "\"Needs work"},
        {"104", "+A1", "Read \"Hatchet\""},
        {"-5", "Lee, Bo", "-5.5"},
        {"106", "\"Day\", Cy", "@home, +2 =3"},
    };
    struct Column {
        const char* name;
        const char* category;
        uint16_t points;
    } const COLUMNS[] = {{"=Quiz", "-Homework", 10}, {"+Test 1", "@Labs", 20},
                         {"\"Final", "=Tests", 50}};
    const uint32_t FORMATS[] = {TEXT_FORMAT_TAB, TEXT_FORMAT_QUOTE_COMMA, TEXT_FORMAT_COMMA};
    for (uint32_t format : FORMATS) {
        SCOPED_TRACE("format " + std::to_string(format));
        ResetToNewClass();
        const int term = CurrentTerm();
        for (int s = 0; s < 6; s++) {
            AddStudent(s, STUDENTS[s].id.c_str(), STUDENTS[s].name.c_str());
            CopyStringSafe(gStudentComments[s][term], STUDENTS[s].comment.c_str());
        }
        for (int a = 0; a < 3; a++) {
            CopyStringSafe(gCategorySets[term].categories[a].name, COLUMNS[a].category);
            CopyStringSafe(gAssignments[term][a].name, COLUMNS[a].name);
            gAssignments[term][a].category = static_cast<uint16_t>(a);
            gAssignments[term][a].pointsPossible = COLUMNS[a].points;
            for (int s = 0; s < 6; s++)
                gScores[s][term][a] = static_cast<ScoreValue>(10 * s + 5 * a + 5);
        }
        memset(&gExportSelection, 0, sizeof gExportSelection);
        gExportSelection.studentIds = gExportSelection.studentNames = 1;
        gExportSelection.comments = gExportSelection.assignmentNames = 1;
        gExportSelection.categories = gExportSelection.pointsPossible = 1;
        gExportSelection.scores = 1;
        gHtmlExportMode = 0;
        SetTextExportFormat(format);
        CopyStringSafe(gExportPath, "out.txt");
        ASSERT_EQ(0, WriteClassTextExport(TEST_WINDOW, -1));
        const std::string bytes = TestExports().Contents("out.txt");

        ResetToNewClass();
        Choose("ids names comments anames categories points scores",
               format == TEXT_FORMAT_TAB ? IMPORT_TAB_DELIMITED : IMPORT_COMMA_SEPARATED);
        ASSERT_EQ(0, Import(bytes));
        EXPECT_EQ(Students(), std::vector<Row>(std::begin(STUDENTS), std::end(STUDENTS)))
            << bytes;
        for (int a = 0; a < 3; a++) {
            const Assignment& assignment = gAssignments[term][a];
            EXPECT_STREQ(assignment.name, COLUMNS[a].name);
            ASSERT_LT(assignment.category, MAX_CATEGORIES);
            EXPECT_STREQ(gCategorySets[term].categories[assignment.category].name,
                         COLUMNS[a].category);
            EXPECT_EQ(assignment.pointsPossible, COLUMNS[a].points);
            for (int s = 0; s < 6; s++)
                EXPECT_EQ(gScores[s][term][a], 10 * s + 5 * a + 5) << a << " " << s;
        }
    }
}

// A cell of several lines is cut at its first line end: the rest of the cell is read as the
// next row, and the rows after it are all read.
TEST_F(TextImportTest, ALineEndInsideQuotesEndsTheRow)
{
    Choose("names comments", IMPORT_COMMA_SEPARATED);
    ASSERT_EQ(0, Import("\"Smith, Jo\",\"Line one\r\nLine two\"\r\n\"Lee, Al\",next\r\n"));
    EXPECT_EQ(Students(), (std::vector<Row>{{"", "Smith, Jo", "Line one"},
                                            {"", "Line two\"", ""},
                                            {"", "Lee, Al", "next"}}));
}

TEST_F(TextImportTest, ReadsAcrossBufferEnds)
{
    // Rows of 100 bytes: the 1,023-byte reads end inside fields, doubled quotes and line
    // ends.
    std::string bytes;
    std::vector<Row> expected;
    for (int i = 0; i < 40; i++) {
        std::string name = "Name" + std::to_string(i) + ", First";
        std::string comment(70, static_cast<char>('a' + i % 26));
        bytes += std::to_string(i) + ",\"" + name + "\",\"" + comment.substr(0, 30) + "\"\"," +
                 comment.substr(30) + "\"\r\n";
        expected.push_back({std::to_string(i), name,
                            comment.substr(0, 30) + "\"," + comment.substr(30)});
    }
    Choose("ids names comments", IMPORT_COMMA_SEPARATED);
    ASSERT_EQ(0, Import(bytes));
    EXPECT_EQ(Students(), expected);
    EXPECT_GT(TestExports().readSizes.size(), 4u);
    for (uint32_t size : TestExports().readSizes)
        EXPECT_EQ(size, 1023u);
}

TEST_F(TextImportTest, StudentsAreMatchedByIdAndNameOrAdded)
{
    AddStudent(0, "1001", "Adams, Ann");
    AddStudent(1, "1002", "Baker, Ben");
    AddStudent(2, "", "Chen, Cy");
    AddStudent(3, "1004", "Smith, John");
    AddStudent(4, "1005", "John Smith");
    struct Case {
        const char* id;
        const char* name;
        int slot;
        int matches;
    } const cases[] = {
        {"", "", -3, 0},
        {"1002", "", 1, 1},
        {"1002", "Baker, Ben", 1, 1},
        {"1002", "Ben Baker", 1, 1},         // first name first
        {"", "ben baker", 1, 1},             // case does not count
        {"", "BAKER, BEN", 1, 1},
        {"1001", "Baker, Ben", -1, 0},       // both must match
        {"", "Chen, Cy", 2, 1},
        {"9999", "", -1, 0},
        {"", "Dunn, Di", -1, 0},
        {"", "Smith, John", 3, 2},           // one name, two students
        {"1005", "smith, john", 4, 1},       // told apart by the ID
    };
    for (const Case& c : cases) {
        int matches = -1;
        EXPECT_EQ(FindImportStudent(c.id, c.name, &matches), c.slot) << c.id << "|" << c.name;
        EXPECT_EQ(matches, c.matches) << c.id << "|" << c.name;
    }

    // A row that matches nobody and has no name opens no slot: the first slot without a name
    // would end the list and hide the students added after it.
    ResetToNewClass();
    AddStudent(0, "1001", "Adams, Ann");
    AddStudent(1, "1002", "Baker, Ben");
    AddStudent(2, "", "Chen, Cy");
    Choose("ids names comments", IMPORT_TAB_DELIMITED);
    ASSERT_EQ(0, Import("1002\tBen Baker\tmoved\r\n2001\tDunn, Di\tnew\r\n\tChen, Cy\tback\r\n"
                        "2002\t\tnameless\r\n2003\tEvans, Ed\tnew too\r\n"));
    EXPECT_EQ(Students(), (std::vector<Row>{{"1001", "Adams, Ann", ""},
                                            {"1002", "Ben Baker", "moved"},
                                            {"", "Chen, Cy", "back"},
                                            {"2001", "Dunn, Di", "new"},
                                            {"2003", "Evans, Ed", "new too"}}))
        << "a matched student takes the file's text";
    EXPECT_STREQ(gStudents[5].id, "");
    EXPECT_STREQ(gStudentComments[5][0], "");
    EXPECT_EQ(Summary(), "These rows match no student and have no name to add one\n"
                         "under, so they were not imported: row 4.\n\n");
}

// A row whose student the import cannot tell is never given to one by guess. Scores 9 and 3
// for a name two students share go to neither; a second row for a student of the class is
// left out; a second row of a name the file added is a student of its own; an ID alone that
// matches nobody is left out. The summary names each row by its line.
TEST_F(TextImportTest, ARowIsNeverMatchedByGuess)
{
    struct Case {
        const char* what;
        const char* smithIds[2];   // of the class's two students named Smith, John
        const char* options;
        std::string bytes;
        std::vector<Row> students;
        std::vector<ScoreValue> scores;   // of each student, in the assignment imported
        std::string summary;
    } const cases[] = {
        {"two students of one name", {"", ""}, "names anames scores",
         "\tQuiz\r\nSmith, John\t9\r\nJohn Smith\t3\r\nAdams, Ann\t7\r\n",
         {{"1001", "Adams, Ann", ""}, {"", "Smith, John", ""}, {"", "Smith, John", ""}},
         {70, SCORE_EMPTY, SCORE_EMPTY},
         "These rows fit more than one student, so they were not\nimported: rows 2 and 3.\n\n"},
        {"two students of one name told apart by their IDs", {"2001", "2002"},
         "ids names anames scores",
         "\t\tQuiz\r\n2002\tSmith, John\t9\r\n\tSmith, John\t4\r\n2001\tSmith, John\t3\r\n",
         {{"1001", "Adams, Ann", ""}, {"2001", "Smith, John", ""}, {"2002", "Smith, John", ""}},
         {SCORE_EMPTY, 30, 90},
         "These rows fit more than one student, so they were not\nimported: row 3.\n\n"},
        {"a student two rows are for", {"", ""}, "ids names anames scores",
         "\t\tQuiz\r\n1001\tAdams, Ann\t9\r\n\tann adams\t3\r\n1001\t\t5\r\n"
         "2001\tSmith, John\t2\r\n",
         {{"1001", "Adams, Ann", ""}, {"", "Smith, John", ""}, {"", "Smith, John", ""},
          {"2001", "Smith, John", ""}},
         {90, SCORE_EMPTY, SCORE_EMPTY, 20},
         "These rows would overwrite what an earlier row imported for\n"
         "the same student, so they were not imported: rows 3 and 4.\n\n"},
        {"new rows of one name", {"", ""}, "names anames scores",
         "\tQuiz\r\nLee, Al\t9\r\nAl Lee\t3\r\nLee, Al\t5\r\n",
         {{"1001", "Adams, Ann", ""}, {"", "Smith, John", ""}, {"", "Smith, John", ""},
          {"", "Lee, Al", ""}, {"", "Al Lee", ""}, {"", "Lee, Al", ""}},
         {SCORE_EMPTY, SCORE_EMPTY, SCORE_EMPTY, 90, 30, 50},
         "These rows have the name of a student that an earlier row\n"
         "added, so each was added as a new student: rows 3 and 4.\n\n"},
        {"IDs with addresses, one unknown", {"", ""}, "ids email",
         "1001\tann@example.org\t\r\n9999\tother@example.org\tcc@example.org\r\n"
         "2001\tx@example.org\t\r\n1001\tdup@example.org\t\r\n",
         {{"1001", "Adams, Ann", ""}, {"", "Smith, John", ""}, {"", "Smith, John", ""}},
         {SCORE_EMPTY, SCORE_EMPTY, SCORE_EMPTY},
         "These rows match no student and have no name to add one\n"
         "under, so they were not imported: rows 2 and 3.\n\n"
         "These rows would overwrite what an earlier row imported for\n"
         "the same student, so they were not imported: row 4.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetToNewClass();
        TestPlatform().Reset();
        AddStudent(0, "1001", "Adams, Ann");
        AddStudent(1, c.smithIds[0], "Smith, John");
        AddStudent(2, c.smithIds[1], "Smith, John");
        Choose(c.options, IMPORT_TAB_DELIMITED);
        ASSERT_EQ(0, Import(c.bytes));
        EXPECT_EQ(Students(), c.students);
        for (size_t s = 0; s < c.scores.size(); s++)
            EXPECT_EQ(gScores[s][0][0], c.scores[s]) << "student " << s;
        EXPECT_EQ(Summary(), c.summary);
    }
    // the last case: the one known ID has its address, nobody took the unknown ones'
    EXPECT_STREQ(gStudentEmails[0].recipients, "ann@example.org");
    for (int s = 1; s < MAX_STUDENTS; s++) {
        EXPECT_STREQ(gStudentEmails[s].recipients, "") << s;
        EXPECT_STREQ(gStudentEmails[s].blindCopies, "") << s;
    }
}

// A later row for a student an earlier row of the file imported is taken where it sets only
// what no earlier row set (other days, other assignments, a field the earlier row left
// empty, or the same value again), and left out and named where it would overwrite what an
// earlier row stored. Adams was marked Ex on day 4 before each import.
TEST_F(TextImportTest, ALaterRowForAStudentIsTakenWhereItOverwritesNothing)
{
    const std::string d1 = DateText(1), d2 = DateText(2), d3 = DateText(3), d4 = DateText(4);
    struct Case {
        const char* what;
        const char* options;
        uint32_t format;
        std::string bytes;
        std::vector<std::string> students;   // as State gives them
        std::string summary;
        const char* codes;                   // the texts of the class's attendance codes
    } const cases[] = {
        {"attendance, a row a mark, for a student of the class", "ids names attendance",
         IMPORT_COMMA_SEPARATED,
         "1001,\"Adams, Ann\"," + d1 + ",Ab\r\n1001,\"Adams, Ann\"," + d2 + ",T\r\n",
         {"1001|Adams, Ann||-,-|02.1||", "1002|Baker, Ben||-,-|....||"}, "", "Ab Ex T"},
        {"attendance, a row a mark, for a student the file adds", "ids names attendance",
         IMPORT_COMMA_SEPARATED,
         "2001,Cole Cy," + d1 + ",Ab\r\n2001,Cole Cy," + d2 + ",Sick\r\n2001,Cole Cy," + d3 +
             ",Sick\r\n",
         {"1001|Adams, Ann||-,-|...1||", "1002|Baker, Ben||-,-|....||",
          "2001|Cole Cy||-,-|033.||"},
         "One or more new attendance codes were imported. These were\n"
         "added to the class with a category of full absence.\n\n",
         "Ab Ex T Sick"},
        {"a mark of a day the class had marked, and the same mark again", "names attendance",
         IMPORT_TAB_DELIMITED,
         "Adams, Ann\t" + d1 + "\tAb\r\nAdams, Ann\t" + d4 + "\tT\t" + d1 + "\tAb\r\n",
         {"1001|Adams, Ann||-,-|0..2||", "1002|Baker, Ben||-,-|....||"}, "", "Ab Ex T"},
        {"a mark over an earlier row's mark, with a code the class lacks", "names attendance",
         IMPORT_TAB_DELIMITED,
         "Adams, Ann\t" + d1 + "\tAb\r\nAdams, Ann\t" + d3 + "\tSick\t" + d1 + "\tT\r\n"
         "Baker, Ben\t" + d2 + "\tT\r\n",
         {"1001|Adams, Ann||-,-|0..1||", "1002|Baker, Ben||-,-|.2..||"},
         OVERWRITES + "row 2.\n\n", "Ab Ex T"},
        {"score rows, each for other assignments", "names anames scores", IMPORT_TAB_DELIMITED,
         "\tQuiz\tLab\r\nAdams, Ann\t9\t\r\nAdams, Ann\t\t7\r\n",
         {"1001|Adams, Ann||90,70|...1||", "1002|Baker, Ben||-,-|....||"}, "", "Ab Ex T"},
        {"a repeated score row, and the same score written otherwise", "names anames scores",
         IMPORT_TAB_DELIMITED,
         "\tQuiz\tLab\r\nAdams, Ann\t9\t\r\nAdams, Ann\t9\t\r\nAdams, Ann\t9.0\t7\r\n",
         {"1001|Adams, Ann||90,70|...1||", "1002|Baker, Ben||-,-|....||"}, REPEATS + "row 3.\n\n",
         "Ab Ex T"},
        {"a score row over an earlier row's score", "names anames scores", IMPORT_TAB_DELIMITED,
         "\tQuiz\tLab\r\nAdams, Ann\t9\t\r\nAdams, Ann\t5\t7\r\nBaker, Ben\t\t8\r\n",
         {"1001|Adams, Ann||90,-|...1||", "1002|Baker, Ben||-,80|....||"},
         OVERWRITES + "row 3.\n\n", "Ab Ex T"},
        {"comments: a later row without one, then one with another", "ids names comments",
         IMPORT_TAB_DELIMITED,
         "1001\tAdams, Ann\tGood\r\n1001\tAdams, Ann\t\r\n1001\tAdams, Ann\tBad\r\n",
         {"1001|Adams, Ann|Good|-,-|...1||", "1002|Baker, Ben||-,-|....||"},
         OVERWRITES + "row 3.\n\n" + REPEATS + "row 2.\n\n", "Ab Ex T"},
        {"addresses: blind copies in a later row, other recipients in the next", "names email",
         IMPORT_TAB_DELIMITED,
         "Adams, Ann\ta@example.org\t\r\nAdams, Ann\t\tb@example.org\r\n"
         "Adams, Ann\tc@example.org\t\r\n",
         {"1001|Adams, Ann||-,-|...1|a@example.org|b@example.org", "1002|Baker, Ben||-,-|....||"},
         OVERWRITES + "row 3.\n\n" + ADDS_TEXT + "row 2.\n\n", "Ab Ex T"},
        {"a later row that would write the name otherwise", "ids names comments",
         IMPORT_TAB_DELIMITED, "1001\tAdams, Ann\tGood\r\n1001\tann adams\t\r\n",
         {"1001|Adams, Ann|Good|-,-|...1||", "1002|Baker, Ben||-,-|....||"},
         OVERWRITES + "row 2.\n\n", "Ab Ex T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetToNewClass();
        TestPlatform().Reset();
        AddStudent(0, "1001", "Adams, Ann");
        AddStudent(1, "1002", "Baker, Ben");
        gTermDates[0] = {DaySlotDate(0), DaySlotDate(99)};
        gAttendance[0][4] = 1;
        Choose(c.options, c.format);
        ASSERT_EQ(0, Import(c.bytes));
        EXPECT_EQ(States(0), c.students);
        EXPECT_EQ(Summary(), c.summary);
        std::string codes;
        for (const AttendanceCode& code : gAttendanceCodes)
            codes += code.text[0] != 0 ? (codes.empty() ? "" : " ") + std::string(code.text) : "";
        EXPECT_EQ(codes, c.codes);
    }
    // the totals count the marks of every row taken
    ResetToNewClass();
    AddStudent(0, "1001", "Adams, Ann");
    gTermDates[0] = {DaySlotDate(0), DaySlotDate(99)};
    Choose("names attendance", IMPORT_TAB_DELIMITED);
    ASSERT_EQ(0, Import("Adams, Ann\t" + d1 + "\tAb\r\nAdams, Ann\t" + d2 + "\tAb\t" + d3 +
                        "\tT\r\n"));
    EXPECT_EQ(gStudents[0].absences[0], 20);
    EXPECT_EQ(gStudents[0].tardies[0], 10);
}

// A row that names the student an earlier row of the file named, and adds nothing to what
// the rows before it stored, is read as that student and named in the summary: a roster
// without IDs that lists one new name twice makes one student, and says so. A row found by
// its name alone that adds a comment or addresses is read as that student too, and named in
// a list of its own, so that two pupils of one name never become one without a word; rows
// that add only scores or marks (a mark a row) go to him without a word, and so does a row
// with an ID. A row that would overwrite is a student of its own (a name written otherwise
// too), or left out for a student of the class, as before.
TEST_F(TextImportTest, ARowReadAsTheStudentOfAnEarlierRowIsNamed)
{
    const std::string d1 = DateText(1), d2 = DateText(2);
    struct Case {
        const char* what;
        const char* options;
        std::string bytes;
        std::vector<std::string> students;   // after Adams, as State gives them
        std::string summary;
    } const cases[] = {
        {"a names-only roster repeating a new name", "names",
         "Smith, John\r\nLee, Al\r\nSmith, John\r\nJohn Smith\r\n",
         {"|Smith, John||-,-|....||", "|Lee, Al||-,-|....||", "|John Smith||-,-|....||"},
         ADDED_AGAIN + "row 4.\n\n" + REPEATS + "row 3.\n\n"},
        {"a names-only roster repeating a name of the class", "names",
         "Adams, Ann\r\nLee, Al\r\nann adams\r\nAdams, Ann\r\n",
         {"|Lee, Al||-,-|....||"}, OVERWRITES + "row 3.\n\n" + REPEATS + "row 4.\n\n"},
        {"IDs and names, one row twice", "ids names",
         "2001\tSmith, John\r\n2001\tSmith, John\r\n\tSmith, John\r\n2001\t\r\n",
         {"2001|Smith, John||-,-|....||"}, REPEATS + "rows 2 to 4.\n\n"},
        {"IDs and names, one name with two IDs", "ids names",
         "2001\tSmith, John\r\n2002\tSmith, John\r\n",
         {"2001|Smith, John||-,-|....||", "2002|Smith, John||-,-|....||"}, ""},
        {"addresses: blind copies added, then the recipients again", "names email",
         "Smith, John\ta@example.org\t\r\nSmith, John\t\tb@example.org\r\n"
         "Smith, John\ta@example.org\t\r\n",
         {"|Smith, John||-,-|....|a@example.org|b@example.org"},
         ADDS_TEXT + "row 2.\n\n" + REPEATS + "row 3.\n\n"},
        {"attendance a row a mark, and one mark again", "names attendance",
         "Smith, John\t" + d1 + "\tAb\r\nSmith, John\t" + d2 + "\tT\r\nSmith, John\t" + d1 +
             "\tAb\r\n",
         {"|Smith, John||-,-|02..||"}, REPEATS + "row 3.\n\n"},
        {"comments: none, then one, then the same again", "names comments",
         "Smith, John\t\r\nSmith, John\tGood\r\nSmith, John\tGood\r\nSmith, John\t\r\n",
         {"|Smith, John|Good|-,-|....||"},
         ADDS_TEXT + "row 2.\n\n" + REPEATS + "rows 3 and 4.\n\n"},
        {"comments: one, then none", "names comments",
         "Smith, John\tGood.\r\nSmith, John\t\r\n", {"|Smith, John|Good.|-,-|....||"},
         REPEATS + "row 2.\n\n"},
        {"addresses: recipients, then blind copies", "names email",
         "Smith, John\ta@x.org\t\r\nSmith, John\t\tb@x.org\r\n",
         {"|Smith, John||-,-|....|a@x.org|b@x.org"}, ADDS_TEXT + "row 2.\n\n"},
        {"IDs and names: a comment added under the ID is taken without a word, one added by "
         "the name alone is named", "ids names comments",
         "2001\tSmith, John\t\r\n2001\tSmith, John\tGood\r\n2002\tLee, Al\t\r\n"
         "\tLee, Al\tQuiet\r\n",
         {"2001|Smith, John|Good|-,-|....||", "2002|Lee, Al|Quiet|-,-|....||"},
         ADDS_TEXT + "row 4.\n\n"},
        {"scores added row by row, then a score with a comment", "names comments anames scores",
         "\t\tQuiz\tLab\r\nSmith, John\t\t9\t\r\nSmith, John\t\t\t7\r\n"
         "Lee, Al\t\t8\t\r\nLee, Al\tLate\t\t6\r\n",
         {"|Smith, John||90,70|....||", "|Lee, Al|Late|80,60|....||"},
         ADDS_TEXT + "row 5.\n\n"},
        {"comments that differ", "names comments",
         "Smith, John\tGood\r\nSmith, John\tBad\r\n",
         {"|Smith, John|Good|-,-|....||", "|Smith, John|Bad|-,-|....||"},
         ADDED_AGAIN + "row 2.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetToNewClass();
        TestPlatform().Reset();
        AddStudent(0, "1001", "Adams, Ann");
        gTermDates[0] = {DaySlotDate(0), DaySlotDate(99)};
        Choose(c.options, IMPORT_TAB_DELIMITED);
        ASSERT_EQ(0, Import(c.bytes));
        EXPECT_EQ(States(1), c.students);
        EXPECT_EQ(State(0), "1001|Adams, Ann||-,-|....||");
        EXPECT_EQ(Summary(), c.summary);
    }
}

// A file without a byte-order mark whose zero bytes are the high bytes of UTF-16 units in one
// byte order, its line ends units of their own, is read as UTF-16 in that order; any other
// file holding a zero byte is no text: it is refused with a message and nothing is imported.
TEST_F(TextImportTest, AFileWithZeroBytesIsUtf16ElseRefused)
{
    auto le = [](const std::string& text) {
        std::string bytes;
        for (char c : text)
            bytes += std::string(1, c) + '\0';
        return bytes;
    };
    auto be = [](const std::string& text) {
        std::string bytes;
        for (char c : text)
            bytes += std::string(1, '\0') + c;
        return bytes;
    };
    const std::string rows = "Smith, Jo\tone\r\nLee, Al\ttwo\r\n";
    const std::vector<Row> read = {{"", "Smith, Jo", "one"}, {"", "Lee, Al", "two"}};
    struct Case {
        const char* what;
        uint32_t format;
        std::string bytes;
        std::vector<Row> students;   // after Adams; none when the file is refused
    } const cases[] = {
        {"UTF-16 without its mark, little-endian", IMPORT_TAB_DELIMITED, le(rows), read},
        {"UTF-16 without its mark, big-endian", IMPORT_TAB_DELIMITED, be(rows), read},
        {"little-endian, letters beyond one byte, LF, no final line end", IMPORT_COMMA_SEPARATED,
         "\"\0M\0\xFC\0l\0l\0e\0r\0,\0 \0J\0\"\0,\0\xAC\x20\x19\x20s\0\n\0L\0,\0z\0"s,
         {{"", "M\xFCller, J", "??s"}, {"", "L", "z"}}},
        {"big-endian, one line without a line end", IMPORT_TAB_DELIMITED, be("Smith, Jo\tone"),
         {{"", "Smith, Jo", "one"}}},
        {"a stray zero byte in a field", IMPORT_TAB_DELIMITED,
         "Smith,\0Jo\tone\r\nLee, Al\ttwo\r\n"s, {}},
        {"stray zero bytes on both sides of a unit", IMPORT_TAB_DELIMITED,
         "Smith, Jo\t\0one\r\nLee\0, Al\ttwo\r\n"s, {}},
        {"a zero byte behind a line end in a file of one byte a letter", IMPORT_TAB_DELIMITED,
         "Smith, Jo\tones\r\0Lee, Al\r\n"s, {}},
        {"a zero byte before a line end", IMPORT_TAB_DELIMITED, "Smith, Jo\0\nLee, Al\n"s, {}},
        {"one line without a line end, a zero byte at its end", IMPORT_TAB_DELIMITED,
         "Smith, Jo\0"s, {}},
        {"a UTF-8 file with its mark", IMPORT_TAB_DELIMITED,
         "\xEF\xBB\xBFM\xC3\xBCller, J\0\tone\r\n"s, {}},
        {"a workbook", IMPORT_COMMA_SEPARATED,
         "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0\0\0\0\0>\0\x03\0\xFE\xFF"s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetToNewClass();
        TestPlatform().Reset();
        TestExports().Reset();
        AddStudent(0, "1001", "Adams, Ann");
        gClassModified = 0;
        Choose("names comments", c.format);
        const bool refused = c.students.empty();
        EXPECT_EQ(Import(c.bytes), refused ? 1 : 0);
        std::vector<Row> students = {{"1001", "Adams, Ann", ""}};
        students.insert(students.end(), c.students.begin(), c.students.end());
        EXPECT_EQ(Students(), students);
        EXPECT_FALSE(TestExports().IsOpen(FILE_PATH));
        EXPECT_EQ(gClassModified, refused ? 0u : 1u);
        const std::vector<FakePlatform::MessageBoxCall>& boxes = TestPlatform().messageBoxes;
        EXPECT_EQ(boxes.size(), refused ? 1u : 0u);
        if (refused && !boxes.empty()) {
            EXPECT_EQ(boxes[0].text, "Cannot import because this file is not a text file. Save "
                                     "it as tab delimited text or as comma separated values, "
                                     "then import that file.");
            EXPECT_EQ(boxes[0].caption, "Import");
            EXPECT_EQ(boxes[0].flags, MSGBOX_ICONSTOP);
        }
    }
}

// Only the end of the file ends the rows: where rows name their students, a blank line is
// passed over whatever its line end, at the start, among the rows and at the end of the file;
// a row with neither ID nor name is left out and named, and the rows after it are read.
TEST_F(TextImportTest, OnlyTheEndOfTheFileEndsTheRows)
{
    struct Case {
        const char* what;
        const char* options;
        uint32_t format;
        std::string bytes;
        std::vector<Row> students;
        std::string summary;
    } const cases[] = {
        {"a blank line, CR LF", "names", IMPORT_TAB_DELIMITED,
         "Adams, Ann\r\n\r\nBaker, Bo\r\nCole, Cy\r\n",
         {{"", "Adams, Ann", ""}, {"", "Baker, Bo", ""}, {"", "Cole, Cy", ""}}, ""},
        {"a blank line, LF", "names", IMPORT_TAB_DELIMITED, "Adams, Ann\n\nBaker, Bo\nCole, Cy\n",
         {{"", "Adams, Ann", ""}, {"", "Baker, Bo", ""}, {"", "Cole, Cy", ""}}, ""},
        {"a blank line, CR", "names", IMPORT_TAB_DELIMITED, "Adams, Ann\r\rBaker, Bo\rCole, Cy\r",
         {{"", "Adams, Ann", ""}, {"", "Baker, Bo", ""}, {"", "Cole, Cy", ""}}, ""},
        {"blank lines of each line end in a row", "names comments", IMPORT_COMMA_SEPARATED,
         "\"Adams, Ann\",a\n\n\n\r\n\r\r\n\"Baker, Bo\",b\r\n\r\n\r\n\"Cole, Cy\",c\r\n",
         {{"", "Adams, Ann", "a"}, {"", "Baker, Bo", "b"}, {"", "Cole, Cy", "c"}}, ""},
        {"blank lines before the first row and at the end", "ids names", IMPORT_COMMA_SEPARATED,
         "\r\n\r\n1,\"Adams, Ann\"\r\n\r\n\r\n",
         {{"1", "Adams, Ann", ""}}, ""},
        {"a blank line at the end of a file without a final line end", "names",
         IMPORT_TAB_DELIMITED, "Adams, Ann\r\n\r\nBaker, Bo",
         {{"", "Adams, Ann", ""}, {"", "Baker, Bo", ""}}, ""},
        {"a comma-separated row with neither ID nor name", "ids names", IMPORT_COMMA_SEPARATED,
         "1,\"A, B\"\r\n,\r\n2,\"C, D\"\r\n", {{"1", "A, B", ""}, {"2", "C, D", ""}},
         NO_ID_OR_NAME + "row 2.\n\n"},
        {"empty rows whose other fields are not", "ids names comments", IMPORT_TAB_DELIMITED,
         "1\tAdams, Ann\ta\r\n\t\tfor nobody\r\n\r\n \t \tnor this\r\n2\tBaker, Bo\tb\r\n"
         "\t\r\n",
         {{"1", "Adams, Ann", "a"}, {"2", "Baker, Bo", "b"}},
         NO_ID_OR_NAME + "rows 2, 4 and 6.\n\n"},
        {"a line of blanks is an empty row", "names", IMPORT_TAB_DELIMITED,
         "Adams, Ann\r\n   \r\nBaker, Bo\r\n", {{"", "Adams, Ann", ""}, {"", "Baker, Bo", ""}},
         NO_ID_OR_NAME + "row 2.\n\n"},
        {"a blank line between the header row and the students", "names anames",
         IMPORT_TAB_DELIMITED, "\tQuiz\r\n\r\nAdams, Ann\r\n", {{"", "Adams, Ann", ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetToNewClass();
        TestPlatform().Reset();
        Choose(c.options, c.format);
        ASSERT_EQ(0, Import(c.bytes));
        EXPECT_EQ(Students(), c.students);
        EXPECT_EQ(Summary(), c.summary);
    }
    EXPECT_STREQ(gAssignments[0][0].name, "Quiz");

    // Rows without IDs or names go to the students in order: a blank line is the row of the
    // student in its place, and the rows after it keep theirs.
    ResetToNewClass();
    AddStudent(0, "1", "Adams, Ann");
    AddStudent(1, "2", "Baker, Ben");
    AddStudent(2, "3", "Cole, Cy");
    gTermDates[0] = {DaySlotDate(0), DaySlotDate(99)};
    Choose("attendance", IMPORT_TAB_DELIMITED);
    ASSERT_EQ(0, Import(DateText(1) + "\tAb\r\n\r\n" + DateText(2) + "\tT\r\n"));
    EXPECT_EQ(gAttendance[0][1], 0);
    EXPECT_EQ(gAttendance[1][1], ATTENDANCE_NONE);
    EXPECT_EQ(gAttendance[1][2], ATTENDANCE_NONE);
    EXPECT_EQ(gAttendance[2][2], 2);
    EXPECT_EQ(gAttendance[3][2], ATTENDANCE_NONE);
}

// Where rows go to the students in order (comments, addresses, attendance or scores alone),
// every line is the row of the student in its place, a blank one too, whatever the file's
// line ends: the blank line's student gets an empty row (no comment, no addresses, no new
// mark, no score) and every later row its own student. The line end that closes the last
// row adds no row; a blank last line is the next student's row. Each student had a comment,
// addresses and a mark on day 4 before the import.
TEST_F(TextImportTest, RowsInStudentOrderKeepTheirPlacesAcrossBlankLines)
{
    const std::string d1 = DateText(1), d2 = DateText(2), d3 = DateText(3);
    struct Case {
        const char* what;
        const char* options;
        uint32_t format;
        std::vector<std::string> lines;   // "" a blank line
        std::vector<std::string> students;   // as State gives them
    } const cases[] = {
        {"comments", "comments", IMPORT_TAB_DELIMITED, {"a", "", "c", "d"},
         {"1|Adams, Ann|a|-,-|...1|old0@example.org|",
          "2|Baker, Bo||-,-|...1|old1@example.org|",
          "3|Cole, Cy|c|-,-|...1|old2@example.org|",
          "4|Diaz, Di|d|-,-|...1|old3@example.org|",
          "5|Eng, Ed|old 4|-,-|...1|old4@example.org|"}},
        {"comments, a blank last line", "comments", IMPORT_TAB_DELIMITED, {"a", "b", "c", "d", ""},
         {"1|Adams, Ann|a|-,-|...1|old0@example.org|",
          "2|Baker, Bo|b|-,-|...1|old1@example.org|",
          "3|Cole, Cy|c|-,-|...1|old2@example.org|",
          "4|Diaz, Di|d|-,-|...1|old3@example.org|",
          "5|Eng, Ed||-,-|...1|old4@example.org|"}},
        {"comments, two blank lines first", "comments", IMPORT_COMMA_SEPARATED,
         {"", "", "c", "\"d, e\""},
         {"1|Adams, Ann||-,-|...1|old0@example.org|",
          "2|Baker, Bo||-,-|...1|old1@example.org|",
          "3|Cole, Cy|c|-,-|...1|old2@example.org|",
          "4|Diaz, Di|d, e|-,-|...1|old3@example.org|",
          "5|Eng, Ed|old 4|-,-|...1|old4@example.org|"}},
        {"addresses", "email", IMPORT_COMMA_SEPARATED,
         {"a@example.org,", "", "c@example.org,cc@example.org", "d@example.org,"},
         {"1|Adams, Ann|old 0|-,-|...1|a@example.org|",
          "2|Baker, Bo|old 1|-,-|...1||",
          "3|Cole, Cy|old 2|-,-|...1|c@example.org|cc@example.org",
          "4|Diaz, Di|old 3|-,-|...1|d@example.org|",
          "5|Eng, Ed|old 4|-,-|...1|old4@example.org|"}},
        {"attendance", "attendance", IMPORT_TAB_DELIMITED,
         {d1 + "\tAb", "", d2 + "\tT", d3 + "\tAb\t" + d1 + "\tT"},
         {"1|Adams, Ann|old 0|-,-|0..1|old0@example.org|",
          "2|Baker, Bo|old 1|-,-|...1|old1@example.org|",
          "3|Cole, Cy|old 2|-,-|.2.1|old2@example.org|",
          "4|Diaz, Di|old 3|-,-|2.01|old3@example.org|",
          "5|Eng, Ed|old 4|-,-|...1|old4@example.org|"}},
        {"scores under a row of assignment names", "anames scores", IMPORT_TAB_DELIMITED,
         {"Quiz\tLab", "9\t8", "", "7", "\t5"},
         {"1|Adams, Ann|old 0|90,80|...1|old0@example.org|",
          "2|Baker, Bo|old 1|-,-|...1|old1@example.org|",
          "3|Cole, Cy|old 2|70,-|...1|old2@example.org|",
          "4|Diaz, Di|old 3|-,50|...1|old3@example.org|",
          "5|Eng, Ed|old 4|-,-|...1|old4@example.org|"}},
    };
    const char* const LINE_ENDS[] = {"\r\n", "\n", "\r"};
    const char* const NAMES[] = {"Adams, Ann", "Baker, Bo", "Cole, Cy", "Diaz, Di", "Eng, Ed"};
    for (const Case& c : cases) {
        for (const char* end : LINE_ENDS) {
            SCOPED_TRACE(std::string(c.what) + ", " + testing::PrintToString(std::string(end)));
            ResetToNewClass();
            TestPlatform().Reset();
            gTermDates[0] = {DaySlotDate(0), DaySlotDate(99)};
            for (int s = 0; s < 5; s++) {
                AddStudent(s, std::to_string(s + 1).c_str(), NAMES[s]);
                CopyStringSafe(gStudentComments[s][0], ("old " + std::to_string(s)).c_str());
                CopyStringSafe(gStudentEmails[s].recipients,
                               ("old" + std::to_string(s) + "@example.org").c_str());
                gAttendance[s][4] = 1;
            }
            ASSERT_EQ(0, ImportLines(c.lines, end, c.options, c.format));
            EXPECT_EQ(States(0), c.students);
            EXPECT_EQ(Summary(), "");
        }
    }
}

// The text export of one kind of student data alone writes a line for every student, an
// empty one for a student without it where the format writes no quotes for an empty field;
// imported back in student order over other data of that kind, each student gets his own
// again, in every format, and the class is as it was exported.
TEST_F(TextImportTest, AnExportInStudentOrderImportsBackOntoEachStudent)
{
    const uint32_t FORMATS[] = {TEXT_FORMAT_TAB, TEXT_FORMAT_QUOTE_COMMA, TEXT_FORMAT_COMMA};
    struct Case {
        const char* what;
        void (*choose)(ExportSelection& s);
        void (*replace)(int student);   // what the class holds in its place before the import
        const char* options;
        bool blankLine[3];              // in each format
    } const cases[] = {
        {"comments", [](ExportSelection& s) { s.comments = 1; },
         [](int s) { CopyStringSafe(gStudentComments[s][0], "stale"); }, "comments",
         {true, false, true}},
        {"dates and codes", [](ExportSelection& s) { s.datesAndCodes = 1; },
         [](int s) { memset(gAttendance[s], ATTENDANCE_NONE, sizeof gAttendance[s]); },
         "attendance", {true, true, true}},
        {"one assignment's scores", [](ExportSelection& s) { s.assignmentNames = s.scores = 1; },
         [](int s) {
             gAssignments[0][0].name[0] = 0;
             gScores[s][0][0] = 50;
         },
         "anames scores", {true, false, true}},
        {"addresses", [](ExportSelection& s) { s.emailAddresses = 1; },
         [](int s) { CopyStringSafe(gStudentEmails[s].recipients, "stale@example.org"); },
         "email", {false, false, false}},
    };
    const char* const NAMES[] = {"Adams, Ann", "Baker, Bo", "Cole, Cy", "Diaz, Di"};
    // the second student has nothing of each kind
    const char* const COMMENTS[] = {"Works hard.", "", "Must revise.", "Excellent."};
    const char* const ADDRESSES[] = {"a@example.org", "", "c@example.org", "d@example.org"};
    const ScoreValue SCORES[] = {90, SCORE_EMPTY, 75, 100};
    for (const Case& c : cases) {
        for (int f = 0; f < 3; f++) {
            SCOPED_TRACE(std::string(c.what) + ", format " + std::to_string(FORMATS[f]));
            ResetToNewClass();
            TestPlatform().Reset();
            gTermDates[0] = {DaySlotDate(0), DaySlotDate(99)};
            CopyStringSafe(gAssignments[0][0].name, "Quiz");
            gAssignments[0][0].pointsPossible = 10;
            for (int s = 0; s < 4; s++) {
                AddStudent(s, "", NAMES[s]);
                CopyStringSafe(gStudentComments[s][0], COMMENTS[s]);
                CopyStringSafe(gStudentEmails[s].recipients, ADDRESSES[s]);
                if (s != 1) {
                    gAttendance[s][s + 1] = 0;
                    gAttendance[s][s + 5] = 2;
                }
                gScores[s][0][0] = SCORES[s];
            }
            RecountScoresAndGrades();
            ComputeAttendanceTotals();
            const std::string exported = EncodedClass();
            memset(&gExportSelection, 0, sizeof gExportSelection);
            c.choose(gExportSelection);
            gHtmlExportMode = 0;
            SetTextExportFormat(FORMATS[f]);
            CopyStringSafe(gExportPath, "out.txt");
            ASSERT_EQ(0, WriteClassTextExport(TEST_WINDOW, -1));
            const std::string bytes = TestExports().Contents("out.txt");
            EXPECT_EQ(bytes.find("\r\n\r\n") != std::string::npos, c.blankLine[f])
                << testing::PrintToString(bytes);

            for (int s = 0; s < 4; s++)
                c.replace(s);
            Choose(c.options, FORMATS[f] == TEXT_FORMAT_TAB ? IMPORT_TAB_DELIMITED
                                                            : IMPORT_COMMA_SEPARATED);
            ASSERT_EQ(0, Import(bytes));
            RecountScoresAndGrades();
            ComputeAttendanceTotals();
            EXPECT_EQ(EncodedClass(), exported) << testing::PrintToString(bytes);
            EXPECT_EQ(Summary(), "");
        }
    }
}

// The summary lists the first 30 runs of rows of one kind and counts the rest.
TEST_F(TextImportTest, TheSummaryCountsTheRowsPastThoseItLists)
{
    AddStudent(0, "1001", "Adams, Ann");
    std::string bytes;
    for (int i = 0; i < 40; i++)
        bytes += "1001\tknown " + std::to_string(i) + "\r\n9" + std::to_string(i) +
                 "\tunknown\r\n";
    Choose("ids comments", IMPORT_TAB_DELIMITED);
    ASSERT_EQ(0, Import(bytes));
    EXPECT_EQ(Summary(), "These rows match no student and have no name to add one\n"
                         "under, so they were not imported: rows 2, 4, 6, 8, 10, 12, 14, 16, "
                         "18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, "
                         "52, 54, 56, 58, 60 and 10 more.\n\n"
                         "These rows would overwrite what an earlier row imported for\n"
                         "the same student, so they were not imported: rows 3, 5, 7, 9, 11, 13, "
                         "15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 49, "
                         "51, 53, 55, 57, 59, 61 and 9 more.\n\n");
    EXPECT_STREQ(gStudentComments[0][0], "known 0");
    EXPECT_EQ(CountStudents(), 1);

    // runs of two rows are named row by row
    TestPlatform().Reset();
    bytes.clear();
    std::string listed;
    for (int i = 0; i < 32; i++) {
        bytes += "1001\tknown " + std::to_string(i) + "\r\n8" + std::to_string(i) +
                 "\tunknown\r\n9" + std::to_string(i) + "\tunknown\r\n";
        if (i < 30)
            listed += std::to_string(3 * i + 2) + ", " + std::to_string(3 * i + 3) + ", ";
    }
    ASSERT_EQ(0, Import(bytes));
    const std::string summary = Summary();
    EXPECT_EQ(summary.substr(0, summary.find("These rows would overwrite")),
              "These rows match no student and have no name to add one\n"
              "under, so they were not imported: rows " +
                  listed.substr(0, listed.size() - 2) + " and 4 more.\n\n");
}

// Rows are named by the file's lines, whatever its line ends, and the blank lines passed over
// between two rows still count.
TEST_F(TextImportTest, TheSummaryNamesRowsByTheFilesLines)
{
    struct Case {
        const char* lineEnd;
        int blankLines;
        const char* rows;
    } const cases[] = {
        {"\r\n", 0, "rows 2 and 3"}, {"\n", 0, "rows 2 and 3"},   {"\r", 0, "rows 2 and 3"},
        {"\r\n", 1, "rows 3 and 4"}, {"\n", 1, "rows 3 and 4"},   {"\r", 1, "rows 3 and 4"},
        {"\r\n", 3, "rows 5 and 6"}, {"\n", 3, "rows 5 and 6"},   {"\r", 3, "rows 5 and 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.lineEnd)) + " and " +
                     std::to_string(c.blankLines) + " blank lines");
        ResetToNewClass();
        TestPlatform().Reset();
        AddStudent(0, "1001", "Adams, Ann");
        std::string end = c.lineEnd;
        std::string blank;
        for (int i = 0; i < c.blankLines; i++)
            blank += end;
        Choose("ids comments", IMPORT_TAB_DELIMITED);
        ASSERT_EQ(0, Import("1001\tknown" + end + blank + "9999\tunknown" + end +
                            "8888\tunknown" + end));
        EXPECT_EQ(Summary(), std::string("These rows match no student and have no name to add "
                                         "one\nunder, so they were not imported: ") +
                                 c.rows + ".\n\n");
        EXPECT_STREQ(gStudentComments[0][0], "known");
    }
}

// New students past the 250th are left out and named; the rows after them are still read,
// so the students of the class they are for get their data.
TEST_F(TextImportTest, TheClassEndsAt250Students)
{
    AddStudent(0, "", "Adams, Ann");
    std::string bytes;
    for (int i = 0; i < 260; i++)
        bytes += "Student" + std::to_string(i) + ", Pat\tnote " + std::to_string(i) + "\r\n";
    bytes += "Adams, Ann\tlast\r\nAdams, Ann\tagain\r\n";
    Choose("names comments", IMPORT_TAB_DELIMITED);
    ASSERT_EQ(0, Import(bytes));
    EXPECT_EQ(CountStudents(), MAX_STUDENTS);
    EXPECT_STREQ(gStudents[249].name, "Student248, Pat");
    EXPECT_STREQ(gStudentComments[0][0], "last");
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(Summary(), "These rows would overwrite what an earlier row imported for\n"
                         "the same student, so they were not imported: row 262.\n\n"
                         "The class has no room for the new students of these rows\n"
                         "(250 students at most), so they were not imported: rows 250 to "
                         "260.\n\n");
}

TEST_F(TextImportTest, RowsWithoutNamesStopAtTheLastSlot)
{
    // Attendance rows apply to slots in order from the first, whoever is there: the 251st
    // row has no slot to go to.
    std::string bytes;
    for (int i = 0; i < 260; i++)
        bytes += DateText(3) + "\tAb\r\n";
    Choose("attendance", IMPORT_TAB_DELIMITED);
    ASSERT_EQ(0, Import(bytes));
    EXPECT_EQ(gAttendance[0][3], 0);
    EXPECT_EQ(gAttendance[MAX_STUDENTS - 1][3], 0);
    EXPECT_EQ(CountStudents(), 0);
}

TEST_F(TextImportTest, CommentsAloneGoToTheStudentsThereAre)
{
    AddStudent(0, "1", "Adams, Ann");
    AddStudent(1, "2", "Baker, Ben");
    Choose("comments", IMPORT_TAB_DELIMITED);
    ASSERT_EQ(0, Import("first\r\nsecond\r\nthird, for nobody\r\n"));
    EXPECT_STREQ(gStudentComments[0][0], "first");
    EXPECT_STREQ(gStudentComments[1][0], "second");
    EXPECT_STREQ(gStudentComments[2][0], "");
    EXPECT_EQ(CountStudents(), 2);
}

TEST_F(TextImportTest, HeaderRowsMakeAssignmentsWithScores)
{
    CopyStringSafe(gAssignments[0][0].name, "Quiz 1");
    gAssignments[0][0].pointsPossible = 10;
    AddStudent(0, "1", "Adams, Ann");
    const std::string bytes =
        "\t\t" + DateText(5) + "\tnot a date\t" + DateText(7) + "\t" + DateText(8) + "\r\n"
        "\t\tEssay\tLab\tQuiz 2\tProject\r\n"
        "\t\tHomework\tLabs\tQuizzes\tTests\r\n"
        "\t\t20\t1001\t10\t40\r\n"
        "1\tAdams, Ann\t18.5\t90%\t-2\t30/40\t99\r\n"
        "2\tBaker, Ben\tB\t\tExc\tnonsense\r\n";
    Choose("ids names dates anames categories points scores", IMPORT_TAB_DELIMITED);
    Date1904 oldDate = gAssignmentDates[0][2];
    ASSERT_EQ(0, Import(bytes));

    const Assignment* a = gAssignments[0];
    EXPECT_STREQ(a[1].name, "Essay");
    EXPECT_STREQ(a[4].name, "Project");
    EXPECT_STREQ(a[5].name, "");
    EXPECT_EQ(gAssignmentDates[0][1], DaySlotDate(5));
    EXPECT_EQ(gAssignmentDates[0][2], oldDate) << "an invalid date leaves the slot's date";
    EXPECT_EQ(gAssignmentDates[0][4], DaySlotDate(8));
    EXPECT_EQ(a[1].category, 1);   // Homework is there
    EXPECT_EQ(a[2].category, 2);   // Labs and Quizzes are new
    EXPECT_EQ(a[3].category, 3);
    EXPECT_EQ(a[4].category, 0);
    EXPECT_STREQ(gCategorySets[0].categories[2].name, "Labs");
    EXPECT_EQ(gCategorySets[0].categories[2].weight, 1);
    EXPECT_EQ(gCategorySets[0].categories[3].dropCount, 0);
    EXPECT_EQ(a[1].pointsPossible, 20);
    EXPECT_EQ(a[2].pointsPossible, 0) << "1001 points are refused";
    EXPECT_EQ(a[4].pointsPossible, 40);

    const ScoreValue* adams = gScores[0][0];
    EXPECT_EQ(adams[1], 185);          // points
    EXPECT_EQ(adams[2], 0) << "90% of 0 points";
    EXPECT_EQ(adams[3], 80);           // 2 points off 10
    EXPECT_EQ(adams[4], 300);          // 30/40 of 40 points
    EXPECT_EQ(adams[5], 990) << "scores past the new assignments go on as points";
    const ScoreValue* baker = gScores[1][0];
    ASSERT_STREQ(gStudents[1].name, "Baker, Ben");
    ScoreValue letterB = SCORE_INVALID;
    ParseLetterGradeScore("B", 1, &letterB);
    EXPECT_NE(letterB, SCORE_INVALID);
    EXPECT_EQ(baker[1], letterB) << "a letter grade of the assignment's points";
    EXPECT_EQ(baker[2], SCORE_EMPTY);
    int exc = 0;
    FindSpecialScoreByText("Exc", &exc);
    EXPECT_EQ(static_cast<int16_t>(baker[3]), SCORE_CODE_FIRST_SPECIAL + exc);
    EXPECT_EQ(baker[4], SCORE_EMPTY) << "a text no parser takes is left blank";
    EXPECT_EQ(Summary(),
              "One or more new categories were imported. These were\n"
              "added to the class with a category weight of 1.\n\n"
              "One or more assignments were imported with invalid points\n"
              "possible. These were given 0 points possible.\n\n"
              "One or more invalid scores were imported. These were\n"
              "left blank.");
}

// A chosen header row that is blank (or that the file ends before) sets nothing and is named,
// in every line-end form, so that a stray blank line among the header rows, which makes the
// header row below it the next row and the last one a student, never passes without a word.
// What is stored is as it always was. A header row of delimiters between empty fields is an
// empty header row and is not named, nor is a blank line between the students.
TEST_F(TextImportTest, ABlankHeaderRowIsNamed)
{
    const std::string BLANK = "These header rows are blank, so they were read as header rows\n"
                              "that set nothing; a header row below one of them was read as\n"
                              "the row after it, a student row after the last: ";
    const std::string INVALID_SCORE = "One or more invalid scores were imported. These were\n"
                                      "left blank.";
    struct Case {
        const char* what;
        const char* options;
        uint32_t format;
        std::vector<std::string> lines;   // "" a blank line
        std::vector<std::string> students;   // after Adams, as State gives them
        std::string assignments;             // name:points of the new ones
        std::string summary;
    } const cases[] = {
        {"a blank line where the points row stands", "names anames points scores",
         IMPORT_TAB_DELIMITED,
         {"Student\tQuiz A\tQuiz B", "", "Points possible\t10\t20", "Evans, Eve\t9\t18"},
         {"|Points possible||100,200|....||", "|Evans, Eve||90,180|....||"},
         "Quiz A:0 Quiz B:0", BLANK + "row 2.\n\n"},
        {"the same file without the blank line", "names anames points scores",
         IMPORT_TAB_DELIMITED,
         {"Student\tQuiz A\tQuiz B", "Points possible\t10\t20", "Evans, Eve\t9\t18"},
         {"|Evans, Eve||90,180|....||"}, "Quiz A:10 Quiz B:20", ""},
        {"a blank line before the names row, in student order", "anames scores",
         IMPORT_TAB_DELIMITED, {"", "Quiz A\tQuiz B", "9\t18"}, {}, "",
         BLANK + "row 1.\n\n" + INVALID_SCORE},
        {"a comma-separated line of blanks where the names row stands", "names anames",
         IMPORT_COMMA_SEPARATED, {" \t ", ",Quiz A", "\"Evans, Eve\""},
         {"|Evans, Eve||-,-|....||"}, "", BLANK + "row 1.\n\n" + NO_ID_OR_NAME + "row 2.\n\n"},
        {"a tab-delimited line of spaces", "names anames", IMPORT_TAB_DELIMITED,
         {"   ", "Evans, Eve"}, {"|Evans, Eve||-,-|....||"}, "", BLANK + "row 1.\n\n"},
        {"header rows of empty fields", "names dates anames points", IMPORT_TAB_DELIMITED,
         {"\t\t", "\tQuiz A", "\t", "Evans, Eve"}, {"|Evans, Eve||-,-|....||"}, "Quiz A:0",
         ""},
        {"comma-separated header rows of empty fields", "dates anames points",
         IMPORT_COMMA_SEPARATED, {",", "Quiz A", "\"\""}, {}, "Quiz A:0", ""},
        {"a file that ends before the last header row", "names anames points",
         IMPORT_TAB_DELIMITED, {"\tQuiz A"}, {}, "Quiz A:0", BLANK + "row 2.\n\n"},
        {"two header rows blank", "names dates anames categories points", IMPORT_TAB_DELIMITED,
         {"", "\tQuiz A", "", "\t10", "Evans, Eve"}, {"|Evans, Eve||-,-|....||"}, "Quiz A:10",
         BLANK + "rows 1 and 3.\n\n"},
        {"a blank line between the students", "names anames", IMPORT_TAB_DELIMITED,
         {"\tQuiz A", "", "Evans, Eve"}, {"|Evans, Eve||-,-|....||"}, "Quiz A:0", ""},
    };
    const char* const LINE_ENDS[] = {"\r\n", "\n", "\r", "\n\r"};
    for (const Case& c : cases) {
        for (const char* end : LINE_ENDS) {
            SCOPED_TRACE(std::string(c.what) + ", " + testing::PrintToString(std::string(end)));
            ResetToNewClass();
            TestPlatform().Reset();
            AddStudent(0, "1001", "Adams, Ann");
            ASSERT_EQ(0, ImportLines(c.lines, end, c.options, c.format));
            EXPECT_EQ(States(1), c.students);
            std::string assignments;
            for (const Assignment& assignment : gAssignments[0]) {
                if (assignment.name[0] != 0 || assignment.pointsPossible != 0)
                    assignments += (assignments.empty() ? "" : " ") +
                                   std::string(assignment.name) + ":" +
                                   std::to_string(assignment.pointsPossible);
            }
            EXPECT_EQ(assignments, c.assignments);
            EXPECT_EQ(Summary(), c.summary);
        }
    }
}

TEST_F(TextImportTest, AttendancePairsInsideTheTermAreStored)
{
    AddStudent(0, "1", "Adams, Ann");
    AddStudent(1, "2", "Baker, Ben");
    gTermDates[0].end = DaySlotDate(400);   // term dates may reach past the day slots
    const std::string bytes =
        "Adams, Ann\t" + DateText(2) + "\tT\t" + DateText(4) + "\tSick\t" + DateText(120) +
        "\tAb\t" + DateText(-5) + "\tAb\t" + DateText(370) + "\tAb\t\t\t" + DateText(9) +
        "\tAb\r\n"
        "Baker, Ben\t" + DateText(6) + "\t\t" + DateText(7) + "\tAb\r\n";
    Choose("names attendance", IMPORT_TAB_DELIMITED);
    ASSERT_EQ(0, Import(bytes));
    EXPECT_EQ(gAttendance[0][2], 2);
    EXPECT_EQ(gAttendance[0][4], 3);
    EXPECT_EQ(gAttendance[0][120], 0);
    EXPECT_EQ(gAttendance[0][9], ATTENDANCE_NONE) << "an empty date ends the pairs";
    EXPECT_EQ(gAttendance[1][6], ATTENDANCE_NONE) << "an empty code ends the pairs";
    EXPECT_EQ(gAttendance[1][7], ATTENDANCE_NONE);
    EXPECT_EQ(gAttendance[1][370 - MAX_SCHOOL_DAYS], ATTENDANCE_NONE)
        << "a day past the last slot spills into nobody's row";
    EXPECT_STREQ(gAttendanceCodes[3].text, "Sick");
    EXPECT_EQ(gAttendanceCodes[3].kind, ATTENDANCE_ABSENCE);
    EXPECT_EQ(gAttendanceCodes[3].amount, 10);
    EXPECT_EQ(gStudents[0].absences[0], 20);
    EXPECT_EQ(gStudents[0].tardies[0], 10);
}

TEST_F(TextImportTest, LongCodesAndCategoriesAreAddedOnce)
{
    // The class keeps 5 characters of a code and 21 of a category: the same long text in
    // the next row finds what the first one added.
    AddStudent(0, "1", "Adams, Ann");
    AddStudent(1, "2", "Baker, Ben");
    const std::string attendance = "Adams, Ann\t" + DateText(1) + "\tAbsent\r\n"
                                   "Baker, Ben\t" + DateText(1) + "\tAbsent\r\n";
    Choose("names attendance", IMPORT_TAB_DELIMITED);
    ASSERT_EQ(0, Import(attendance));
    EXPECT_STREQ(gAttendanceCodes[3].text, "Absen");
    EXPECT_STREQ(gAttendanceCodes[4].text, "");
    EXPECT_EQ(gAttendance[0][1], 3);
    EXPECT_EQ(gAttendance[1][1], 3);

    Choose("categories", IMPORT_TAB_DELIMITED);
    ASSERT_EQ(0, Import("Laboratory notebook checks\tLaboratory notebook checks\r\n"));
    EXPECT_STREQ(gCategorySets[0].categories[2].name, "Laboratory notebook c");
    EXPECT_STREQ(gCategorySets[0].categories[3].name, "");
    EXPECT_EQ(gAssignments[0][0].category, 2);
    EXPECT_EQ(gAssignments[0][1].category, 2);
}

// A category slot without a name may still hold the weight and drops that scores of the
// class are graded with: a new category of the file takes a slot no grade counts with, so
// those grades stay as they were; a slot whose assignments nobody has scored is free.
TEST_F(TextImportTest, ANewCategoryLeavesTheGradesOfAnUnnamedOneAlone)
{
    struct Case {
        const char* what;
        bool labsScored;
        int newSlot;
    } const cases[] = {
        {"scores graded under the unnamed slot", true, 3},
        {"assignments nobody has scored under it", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetToNewClass();
        TestPlatform().Reset();
        SetUpUnnamedCategoryClass(0, c.labsScored);
        const Category* categories = gCategorySets[0].categories;
        const int32_t before[2] = {GetTermGrade(0, 0), GetTermGrade(0, 1)};

        Choose("names categories", IMPORT_TAB_DELIMITED);
        ASSERT_EQ(0, Import("\tLabs\tTests\r\n"));
        RecountScoresAndGrades();
        EXPECT_EQ(gAssignments[0][4].category, c.newSlot);
        EXPECT_EQ(gAssignments[0][5].category, 0);
        EXPECT_STREQ(categories[c.newSlot].name, "Labs");
        EXPECT_EQ(categories[c.newSlot].weight, 1);
        EXPECT_EQ(categories[c.newSlot].dropCount, 0);
        if (c.labsScored) {
            EXPECT_STREQ(categories[2].name, "");
            EXPECT_EQ(categories[2].weight, 40);
            EXPECT_EQ(categories[2].dropCount, 1);
        }
        EXPECT_EQ(GetTermGrade(0, 0), before[0]);
        EXPECT_EQ(GetTermGrade(0, 1), before[1]);
        EXPECT_EQ(Summary(), "One or more new categories were imported. These were\n"
                             "added to the class with a category weight of 1.\n\n");
    }
}

TEST_F(TextImportTest, SummaryTexts)
{
    AddStudent(0, "1", "Adams, Ann");
    const std::string codes = "\t" + DateText(1) + "\tC1\t" + DateText(2) + "\tC2\t" +
                              DateText(3) + "\tC3\t" + DateText(4) + "\tC4\t" + DateText(5) +
                              "\tC5\t" + DateText(6) + "\tC5\r\n";
    struct Case {
        const char* what;
        const char* options;
        std::string bytes;
        std::string text;
    } const cases[] = {
        {"nothing to say", "names", "Adams, Ann\r\n", ""},
        {"addresses", "names email",
         "Adams, Ann\tnot-an-address\tparent@example.org\r\nBaker, Ben\t\tcc@example.org\r\n",
         "One or more imported email addresses\nwas invalid.\n\n"
         "One or more imported students is missing a\nrecipient email address.\n\n"},
        {"new attendance codes", "names attendance",
         "Adams, Ann\t" + DateText(1) + "\tC1\r\n",
         "One or more new attendance codes were imported. These were\n"
         "added to the class with a category of full absence.\n\n"},
        {"too many categories", "names categories",
         "\tA\tB\tC\tD\tE\tF\tG\tH\r\n",
         "Too many new categories were imported. New categories\n"
         "which could not be added to the class were replaced with\n"
         "the Tests category.\n\n"},
        {"too many attendance codes", "names attendance", "Adams, Ann" + codes,
         "Too many new attendance codes were imported. New codes\n"
         "which could not be added to the class were replaced with\n"
         "the Ab attendance code.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetToNewClass();
        AddStudent(0, "1", "Adams, Ann");
        gTermDates[0] = {DaySlotDate(0), DaySlotDate(99)};
        TestPlatform().Reset();
        Choose(c.options, IMPORT_TAB_DELIMITED);
        ASSERT_EQ(0, Import(c.bytes));
        EXPECT_EQ(Summary(), c.text);
    }
    // the last case: the fifth new code found no free slot
    EXPECT_EQ(gAttendance[0][5], 0);
    EXPECT_EQ(gAttendance[0][6], 0);
    EXPECT_STREQ(gAttendanceCodes[6].text, "C4");
    EXPECT_STREQ(gAttendanceCodes[7].text, "") << "slot 7 is never filled";
}

TEST_F(TextImportTest, StoredAddressesAreNormalised)
{
    AddStudent(0, "1", "Adams, Ann");
    Choose("names email", IMPORT_COMMA_SEPARATED);
    ASSERT_EQ(0, Import("\"Adams, Ann\",\" a@example.org; b@example.org \",\"c@example.org,"
                        "d@example.org\"\r\n"));
    EXPECT_STREQ(gStudentEmails[0].recipients, "a@example.org  b@example.org");
    EXPECT_STREQ(gStudentEmails[0].blindCopies, "c@example.org d@example.org");
    EXPECT_EQ(Summary(), "");
}

TEST_F(TextImportTest, ChoicesThatCannotGoTogetherAreRefused)
{
    struct Case {
        ImportChoices choices;
        const char* refusal;
    };
    ImportChoices none = {};
    auto with = [&](void (*set)(ImportChoices&)) {
        ImportChoices c = none;
        set(c);
        return c;
    };
    const Case cases[] = {
        {with([](ImportChoices& c) { c.attendance = c.scores = c.studentNames = true; }),
         "Cannot import attendance codes and assignments at the same time."},
        {with([](ImportChoices& c) { c.attendance = c.points = true; }),
         "Cannot import attendance codes and assignments at the same time."},
        {with([](ImportChoices& c) { c.attendance = c.email = true; }),
         "Cannot import email addresses and attendance codes at the same time."},
        {with([](ImportChoices& c) { c.email = c.dates = true; }),
         "Cannot import email addresses and assignments at the same time."},
        {with([](ImportChoices& c) { c.email = c.scores = true; }),
         "Cannot import email addresses and assignments at the same time."},
        {with([](ImportChoices& c) { c.scores = c.studentIds = true; }),
         "Scores cannot be imported unless assignments are also imported."},
        {none, "Cannot import because nothing has been selected."},
        {with([](ImportChoices& c) { c.attendance = true; }), nullptr},
        {with([](ImportChoices& c) { c.email = true; }), nullptr},
        {with([](ImportChoices& c) { c.comments = true; }), nullptr},
        {with([](ImportChoices& c) { c.categories = c.scores = true; }), nullptr},
    };
    for (const Case& c : cases) {
        const char* refusal = FindImportConflict(c.choices);
        EXPECT_STREQ(refusal, c.refusal);
    }
}

TEST_F(TextImportTest, AFileThatCannotBeOpenedChangesNothing)
{
    TestPlatform().errorTexts[2] = "The system cannot find the file specified.";
    Choose("names", IMPORT_TAB_DELIMITED);
    CopyStringSafe(gImportPath, "C:\\Grades\\missing.txt");
    EXPECT_EQ(1, ImportTextFile(TEST_WINDOW));
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text, "The system cannot find the file specified.");
    EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Import");
    EXPECT_EQ(TestPlatform().messageBoxes[0].flags, MSGBOX_ICONSTOP);
    EXPECT_EQ(gClassModified, 0u);
}

// The file is read twice, once to learn how its bytes stand for text and once for its rows;
// a failure of either reading, or of the return to the file's start between them, ends the
// import with the system's message and reads nothing more.
TEST_F(TextImportTest, AReadFailureEndsTheReading)
{
    struct Case {
        const char* what;
        int failReadNumber;
        uint32_t rewindError;
        size_t reads;
        std::vector<Row> students;
        std::string message;
    } const cases[] = {
        {"a read of the first reading", 1, 0, 2, {}, "Data error (cyclic redundancy check)."},
        {"a read of the rows, inside a field", 7, 0, 8, {{"", "Adams, Ann", "a"}},
         "Data error (cyclic redundancy check)."},
        {"the return to the start", -1, 25, 6, {},
         "The drive cannot locate a specific area or track on the disk."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetToNewClass();
        TestPlatform().Reset();
        TestExports().Reset();
        TestPlatform().errorTexts[23] = "Data error (cyclic redundancy check).";
        TestPlatform().errorTexts[25] =
            "The drive cannot locate a specific area or track on the disk.";
        TestExports().readChunk = 16;
        TestExports().failReadNumber = c.failReadNumber;
        TestExports().readError = 23;
        TestExports().rewindError = c.rewindError;
        Choose("names comments", IMPORT_COMMA_SEPARATED);
        ASSERT_EQ(0, Import("\"Adams, Ann\",\"a comment that is cut by the failure\"\r\n"
                            "\"Baker, Ben\",more\r\n"));
        EXPECT_EQ(TestExports().readSizes.size(), c.reads) << "nothing is read after the failure";
        EXPECT_EQ(TestExports().closes, 1);
        ASSERT_GE(TestPlatform().messageBoxes.size(), 1u);
        EXPECT_EQ(TestPlatform().messageBoxes[0].text, c.message);
        EXPECT_EQ(TestPlatform().messageBoxes[0].flags, MSGBOX_ICONSTOP);
        EXPECT_EQ(Students(), c.students);
        EXPECT_EQ(TestExports().waitCursors, 1);
        EXPECT_EQ(TestExports().arrowCursors, 1);
    }
}

}  // namespace
