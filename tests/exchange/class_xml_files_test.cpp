// The service class files: the text encoding and the dates by themselves, failures of the
// writers, and the four files of the fixture classes of tests/tools/service_fixtures.py,
// written with a manifest for tests/tools/service_xml_check.py to read back with an XML
// parser and compare with the class file.
#include <cstdio>
#include <string>
#include <vector>

#include "app/exchange/class_xml_files.h"
#include "app/exchange/export_writer.h"
#include "app/exchange/report_file.h"
#include "app/model/calendar.h"
#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "tests/exchange/exchange_test.h"

namespace {

// Adds nothing to ExchangeTest; every test below works through the fixture's helpers (Capture,
// TestExports, TestPlatform, OpenFile, SaveOutput) and the program's globals.
class ClassXmlFilesTest : public ExchangeTest {};

// One input text with what WriteXmlText and WriteXmlCData must each write for it.
struct TextCase {
    const char* text;
    const char* xml;
    const char* cdata;
};

TEST_F(ClassXmlFilesTest, TextsBecomeUtf8WithMarkupEscapedAndCDataSplit)
{
    // In the CDATA form "]]>" is split across two sections: "x]]>y" becomes a section holding
    // "x]]" and then one holding ">y", so no section ever contains its own terminator.
    const TextCase CASES[] = {
        {"", "", "<![CDATA[]]>"},
        {"plain", "plain", "<![CDATA[plain]]>"},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&#39;f", "<![CDATA[a&b<c>d\"e'f]]>"},
        {"x]]>y", "x]]&gt;y", "<![CDATA[x]]]]><![CDATA[>y]]>"},
        {"]]>]]>", "]]&gt;]]&gt;", "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>"},
        {"caf\xe9", "caf\xc3\xa9", "<![CDATA[caf\xc3\xa9]]>"},
        // The euro sign and the quotation marks of code page 1252, and a byte it leaves
        // undefined.
        {"\x80\x93\x94\x81", "\xe2\x82\xac\xe2\x80\x9c\xe2\x80\x9d\xc2\x81",
         "<![CDATA[\xe2\x82\xac\xe2\x80\x9c\xe2\x80\x9d\xc2\x81]]>"},
        {"\xff", "\xc3\xbf", "<![CDATA[\xc3\xbf]]>"},
        // Control bytes that XML 1.0 forbids become blanks; tab and line ends stay.
        {"a\x01" "b\x1f" "c\td\r\n", "a b c\td\r\n", "<![CDATA[a b c\td\r\n]]>"},
    };
    // Both writers see each case; streaming the input into the message names the case that failed.
    for (const TextCase& c : CASES) {
        EXPECT_EQ(c.xml, Capture([&] { return WriteXmlText(TEST_WINDOW, c.text); })) << c.text;
        EXPECT_EQ(c.cdata, Capture([&] { return WriteXmlCData(TEST_WINDOW, c.text); }))
            << c.text;
    }
}

TEST_F(ClassXmlFilesTest, TextsStopAtTheirFieldsEndAndLongOnesGoOutWhole)
{
    // With the length 3 only "a&b" goes out; 'c' is never read.
    const char field[4] = {'a', '&', 'b', 'c'};  // a full field without a terminator
    EXPECT_EQ("a&amp;b", Capture([&] { return WriteXmlText(TEST_WINDOW, field, 3); }));
    // 255 quotes grow to 255 × 6 = 1530 bytes of "&quot;", and the whole escaped text must come
    // out, none of it cut.
    std::string quotes(255, '"');
    std::string escaped;
    for (int i = 0; i < 255; i++)
        escaped += "&quot;";
    EXPECT_EQ(escaped, Capture([&] { return WriteXmlText(TEST_WINDOW, quotes.c_str()); }));
}

TEST_F(ClassXmlFilesTest, DatesInBothForms)
{
    char text[16];
    // Slot 125 lands on 2027-01-03: from 31 August, September to December add 30 + 31 + 30 + 31 =
    // 122 days, to 31 December, and three more give 3 January.
    FormatXmlDate(DaySlotDate(0), text, sizeof text);
    EXPECT_STREQ("08312026", text);
    FormatIsoDate(DaySlotDate(0), text, sizeof text);
    EXPECT_STREQ("2026-08-31", text);
    FormatXmlDate(DaySlotDate(125), text, sizeof text);
    EXPECT_STREQ("01032027", text);
    FormatIsoDate(DaySlotDate(125), text, sizeof text);
    EXPECT_STREQ("2027-01-03", text);
}

// A small class: two students, one scored assignment.
void FillSmallClass()
{
    // Term 0 runs from slot 0 to slot 60.
    gTermDates[0].start = DaySlotDate(0);
    gTermDates[0].end = DaySlotDate(60);
    CopyStringSafe(gStudents[0].name, "Alvarez, Maria");
    CopyStringSafe(gStudents[0].id, "1001");
    CopyStringSafe(gStudents[1].name, "Brennan, Liam");
    CopyStringSafe(gStudents[1].id, "1002");
    CopyStringSafe(gAssignments[0][0].name, "Quiz");
    gAssignments[0][0].pointsPossible = 10;
    gScores[0][0][0] = 80;
    // Runs after the tables are filled, so the writers see totals and grades that match them.
    RecountScoresAndGrades();
}

TEST_F(ClassXmlFilesTest, AFailedWriteEndsTheFileUnwrittenWithTheArrowCursorBack)
{
    FillSmallClass();
    CopyStringSafe(gExportPath, "center.xml");
    // The fake fails the write numbered 0 with error 112; the writer must still return 1, keep no
    // file, close it, restore the arrow cursor once and show one "Export" box.
    TestExports().failWriteNumber = 0;
    TestExports().writeError = 112;
    EXPECT_EQ(1, WriteSchoolCenterXml(TEST_WINDOW));
    EXPECT_TRUE(TestExports().Paths().empty());
    EXPECT_FALSE(gExportFile.open);
    EXPECT_EQ(1, TestExports().arrowCursors);
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ("Export", TestPlatform().messageBoxes[0].caption);
}

TEST_F(ClassXmlFilesTest, AFileThatCannotBeCreatedIsReportedOnce)
{
    FillSmallClass();
    CopyStringSafe(gExportPath, "grades.xml");
    // Creating the file fails, so no file exists and exactly one box reports it.
    TestExports().createError = 5;
    EXPECT_EQ(1, WriteOnlineGradesXml(TEST_WINDOW, ""));
    EXPECT_TRUE(TestExports().files.empty());
    EXPECT_EQ(1u, TestPlatform().messageBoxes.size());
}

TEST_F(ClassXmlFilesTest, TheSchoolSpeakReportNameFollowsTheCheckBox)
{
    FillSmallClass();
    // Case 0 writes the dated report name, case 1 writes UPDATELASTREPORT in its place.
    const struct {
        uint32_t update;
        const char* name;
    } CASES[] = {{0, "<REPORTNAME> Progress Report 10/14/2026</REPORTNAME>"},
                 {1, "<REPORTNAME> UPDATELASTREPORT</REPORTNAME>"}};
    for (const auto& c : CASES) {
        gSchoolSpeakUpdateLastReport = c.update;
        // The SchoolSpeak and Lessonvault writers write into a file already open, unlike the
        // SchoolCenter and online grades writers, which take gExportPath.
        OpenFile("speak.xml");
        ASSERT_EQ(0, WriteSchoolSpeakXml(TEST_WINDOW));
        EXPECT_NE(std::string::npos, TestExports().Contents("speak.xml").find(c.name));
        EXPECT_FALSE(TestExports().IsOpen("speak.xml"));
    }
    // Resets the global so the tests after this one start from 0.
    gSchoolSpeakUpdateLastReport = 0;
}

// Reads in 4096-byte blocks; a file that cannot be opened gives an empty string, which the caller
// then fails on.
std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    char block[4096];
    size_t count;
    while ((count = fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, count);
    fclose(file);
    return bytes;
}

// Holds &, ", < and >, so the online grades file must escape every one of them.
const char TEST_PASSWORD[] = "pw&\"<x>";

TEST_F(ClassXmlFilesTest, TheFourFilesOfTheFixtureClasses)
{
    const char* CLASSES[] = {"service_letters", "service_hidden"};
    std::string manifest;
    for (const char* name : CLASSES) {
        std::string classFile = std::string(name) + ".tbk";
        std::string bytes = ReadWholeFile(std::string(SERVICE_FIXTURE_DIR) + "/" + classFile);
        ASSERT_FALSE(bytes.empty()) << classFile;
        // Decodes the class into the program's globals, which each writer below then reads.
        ASSERT_EQ(0, DecodeClassFile(TEST_WINDOW, reinterpret_cast<const uint8_t*>(bytes.data()),
                                     bytes.size()));
        // Saved beside the XML files so the checker can compare them with the class.
        SaveOutput(classFile, bytes);
        gCurrentTerm = 0;
        // The term runs on past the year's last day slot, as a term's dates may once edited.
        gTermDates[0].end += 41 * SECONDS_PER_DAY;
        RecountScoresAndGrades();

        const char* KINDS[] = {"lessonvault", "schoolcenter", "onlinegrades", "schoolspeak"};
        for (const char* kind : KINDS) {
            std::string file = std::string(name) + "_" + kind + ".xml";
            CopyStringSafe(gExportPath, file.c_str());
            std::string what(kind);
            int result = 1;
            if (what == "schoolcenter") {
                result = WriteSchoolCenterXml(TEST_WINDOW);
            } else if (what == "onlinegrades") {
                result = WriteOnlineGradesXml(TEST_WINDOW, TEST_PASSWORD);
            } else {
                OpenFile(file.c_str());
                result = what == "lessonvault" ? WriteLessonvaultXml(TEST_WINDOW)
                                               : WriteSchoolSpeakXml(TEST_WINDOW);
            }
            ASSERT_EQ(0, result) << file;
            EXPECT_FALSE(TestExports().IsOpen(file)) << file;
            SaveOutput(file, TestExports().Contents(file));
            // One tab-separated line per file: the XML file, its class file and its kind.
            manifest += file + "\t" + classFile + "\t" + kind + "\n";
        }
    }
    // None of the eight writes may have raised a box.
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    SaveOutput("service_manifest.txt", manifest);
}

}  // namespace
