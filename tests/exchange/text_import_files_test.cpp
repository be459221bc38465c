// The files of tests/tools/import_fixtures.py, written by Python's csv module and converted by
// LibreOffice, imported into the class that script describes: the class is saved before and
// after each import, and the script compares the two with its own reading of each file, or,
// for a file it takes for no text, with the class before. The
// Windows tree reads the files through its real export platform, the host tree through the
// scripted one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/exchange/text_import.h"
#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "tests/exchange/exchange_test.h"
#ifdef _WIN32
#include "app/exchange/export_platform_win32.h"
#endif

namespace {

class FileSink : public ClassFileSink {
public:
    explicit FileSink(const std::string& path) : out_(path, std::ios::binary) {}
    bool WriteBlock(const void* bytes, uint32_t count) override
    {
        out_.write(static_cast<const char*>(bytes), count);
        return static_cast<bool>(out_);
    }

private:
    std::ofstream out_;
};

void SaveClass(const std::string& path)
{
    FileSink sink(path);
    ASSERT_TRUE(EncodeClassFile(&sink)) << path;
}

#ifndef _WIN32
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
#endif

// The class the script starts from.
void SetUpFixtureClass()
{
    ResetToNewClass();
    const char* const students[][2] = {{"1001", "Adams, Ann"}, {"1002", "Baker, Ben"},
                                       {"1003", "Chen, Cy"},   {"1004", "M\xFCller, J\xFCrgen"},
                                       {"1005", "Evans, Eve"}, {"1006", "Evans, Eve"}};
    for (int s = 0; s < 6; s++) {
        CopyStringSafe(gStudents[s].id, students[s][0]);
        CopyStringSafe(gStudents[s].name, students[s][1]);
    }
    CopyStringSafe(gAssignments[0][0].name, "Quiz 1");
    gAssignments[0][0].pointsPossible = 10;
    gTermDates[0].start = DaySlotDate(0);
    gTermDates[0].end = DaySlotDate(99);
}

class TextImportFilesTest : public ExchangeTest {};

TEST_F(TextImportFilesTest, SpreadsheetFilesImportCellByCell)
{
    const std::string fixtures = IMPORT_FIXTURE_DIR;
    const std::string output = IMPORT_OUTPUT_DIR;
    std::ifstream cases(fixtures + "/cases.txt");
    ASSERT_TRUE(cases) << "no cases in " << fixtures;
#ifdef _WIN32
    SetCurrentExportPlatform(Win32ExportPlatform());
#endif
    int count = 0;
    std::string line;
    while (std::getline(cases, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string format;
        std::string options;
        std::getline(fields, name, '\t');
        std::getline(fields, format, '\t');
        std::getline(fields, options);
        SCOPED_TRACE(name);

        SetUpFixtureClass();
        SaveClass(output + "/" + name + ".base.tbk");
        SetImportDefaults();
        std::string padded = " " + options + " ";
        auto chosen = [&](const char* option) {
            return padded.find(std::string(" ") + option + " ") != std::string::npos ? 1u : 0u;
        };
        gImportStudentIds = chosen("ids");
        gImportStudentNames = chosen("names");
        gImportComments = chosen("comments");
        gImportEmail = chosen("email");
        gImportDates = chosen("dates");
        gImportAssignmentNames = chosen("anames");
        gImportCategories = chosen("categories");
        gImportPoints = chosen("points");
        gImportScores = chosen("scores");
        gImportAttendance = chosen("attendance");
        gImportFormat = format == "1" ? IMPORT_COMMA_SEPARATED : IMPORT_TAB_DELIMITED;
        std::string path = fixtures + "/" + name;
#ifndef _WIN32
        TestExports().files[path].bytes = ReadFile(path);
#endif
        ASSERT_TRUE(CopyStringSafe(gImportPath, path.c_str()));
        const size_t boxes = TestPlatform().messageBoxes.size();
        // a file that is no text is refused with a message; the script finds the class as
        // it was
        if (ImportTextFile(TEST_WINDOW) != 0) {
            ASSERT_EQ(TestPlatform().messageBoxes.size(), boxes + 1);
            EXPECT_EQ(TestPlatform().messageBoxes.back().flags, MSGBOX_ICONSTOP);
        }
        SaveClass(output + "/" + name + ".tbk");
        count++;
    }
    SetCurrentExportPlatform(&TestExports());
    EXPECT_EQ(count, 28);
}

}  // namespace
