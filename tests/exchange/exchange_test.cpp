/*
 * Shared setup for the exchange tests. SetUp resets the scripted platform and export files, points
 * the export layer at the scripted exports, clears the date, writer and e-mail globals, and starts
 * a new class. Capture runs a writer with the e-mail buffer on and returns exactly the bytes it
 * filled. OpenFile and FinishFile wrap an in-memory export file. EncodedClass collects an encoded
 * class through ByteSink, and SaveOutput writes the result where the checkers read it.
 */
#include "tests/exchange/exchange_test.h"

#include <cstdio>

#include "app/exchange/export_writer.h"
#include "app/exchange/page_names.h"
#include "app/exchange/report_html.h"
#include "app/model/calendar.h"
#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"

// Any non-null value works here; the shown code only passes it along.
OwnerWindow const TEST_WINDOW = reinterpret_cast<OwnerWindow>(0x1234);

void ExchangeTest::SetUp()
{
    TestPlatform().Reset();
    TestExports().Reset();
    SetCurrentExportPlatform(&TestExports());
    gDateOrder = 0;
    gLongDateOrder = 0;
    CopyStringSafe(gDateSeparator, "/");
    gExportWriteBuffer[0] = 0;
    gEmailBufferMode = 0;
    gEmailBufferFill = 0;
    gEmailBuffer[0] = 0;
    gTextExportFormat = TEXT_FORMAT_TAB;
    gIncludeStudentName = 0;
    gStudentPageSalt[0] = 0;
    gCurrentTerm = 0;
    ResetToNewClass();
}

void ExchangeTest::TearDown()
{
    // an export the test left open is closed through the files it was opened with
    AbandonExportFile();
    // E-mail mode is switched off again, and the scripted export platform is restored, in case the
    // test changed either one.
    gEmailBufferMode = 0;
    SetCurrentExportPlatform(&TestExports());
}

std::string ExchangeTest::Capture(const std::function<int()>& writer, int* result)
{
    gEmailBufferMode = 1;
    gEmailBufferFill = 0;
    gEmailBuffer[0] = 0;
    int status = writer();
    if (result != nullptr)
        *result = status;
    gEmailBufferMode = 0;
    return std::string(gEmailBuffer, gEmailBufferFill);
}

void ExchangeTest::OpenFile(const char* path)
{
    ASSERT_EQ(0, OpenExportFile(TEST_WINDOW, path));
}

std::string ExchangeTest::FinishFile(const char* path)
{
    EXPECT_EQ(0, FinishExportFile(TEST_WINDOW));
    // The contents are read only after the finish has been checked.
    return TestExports().Contents(path);
}

// Day 0 is 2026-08-31 at noon, and day 1 adds SECONDS_PER_DAY to give 2026-09-01 at noon.
unsigned DaySlotDate(int day)
{
    CalendarTime start = {};
    start.year = 2026;
    start.month = 8;
    start.day = 31;
    start.hour = 12;
    Date1904 date;
    return SystemTimeToDate1904(start, &date) + unsigned(day) * SECONDS_PER_DAY;
}

namespace {

// Appends every block in the order it arrives and always reports success.
class ByteSink : public ClassFileSink {
public:
    bool WriteBlock(const void* bytes, uint32_t count) override
    {
        data.append(static_cast<const char*>(bytes), count);
        return true;
    }
    std::string data;
};

}  // namespace

void SaveFile(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file) << path;
    EXPECT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), file));
    fclose(file);
}

void SaveOutput(const std::string& name, const std::string& bytes)
{
    SaveFile(std::string(EXCHANGE_OUTPUT_DIR) + "/" + name, bytes);
}

std::string EncodedClass()
{
    ByteSink sink;
    // An EXPECT is used so a failed encode still returns whatever bytes were written.
    EXPECT_TRUE(EncodeClassFile(&sink));
    return sink.data;
}
