// The page geometry from the printer's page and the class's page set-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/view_mode.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_pages.h"
#include "tests/model/class_file_sink.h"
#include "tests/model/fake_platform.h"

namespace {

// A letter page in thousandths of an inch with one-inch margins and quarter-inch minimums.
PrinterPage LetterPage(int32_t width = 8500, int32_t height = 11000, int32_t margin = 1000)
{
    return {width, height, {margin, margin, margin, margin}, {250, 250, 250, 250}, false};
}

class PageGeometryTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestPlatform().Reset();
        gViewMode = VIEW_GRADEBOOK;
        SetDefaultClassPageSettings();
        gReportScale = 100;
        gPageGeometry = {};
    }

    void ExpectGeometry(int32_t width, int32_t height, int32_t offset)
    {
        EXPECT_EQ(gPageGeometry.paperWidth, width);
        EXPECT_EQ(gPageGeometry.paperHeight, height);
        EXPECT_EQ(gPageGeometry.left, offset);
        EXPECT_EQ(gPageGeometry.top, offset);
        EXPECT_EQ(gPageGeometry.right, offset);
        EXPECT_EQ(gPageGeometry.bottom, offset);
    }
};

TEST_F(PageGeometryTest, DefaultClassPageIsPortraitWithOneInchMargins)
{
    gPageSettings = {130, 2, 1, 2, 3, 4};
    SetDefaultClassPageSettings();
    EXPECT_EQ(gPageSettings.scale, 100);
    EXPECT_EQ(gPageSettings.orientation, 1);
    EXPECT_EQ(gPageSettings.left, 1000u);
    EXPECT_EQ(gPageSettings.bottom, 1000u);
}

// The class's orientation turns the paper; a page set-up that knows no paper gives letter.
TEST_F(PageGeometryTest, ClassOrientationTurnsThePaper)
{
    struct Case {
        uint16_t orientation;
        int32_t width, height;        // reported
        int32_t expectWidth, expectHeight;
    } cases[] = {
        {2, 8500, 11000, 11000, 8500},   // a landscape class on a letter printer
        {1, 8500, 11000, 8500, 11000},
        {1, 11000, 8500, 8500, 11000},
        {2, 11000, 8500, 11000, 8500},
        {1, 0, 11000, 8500, 11000},
        {2, 8500, 0, 11000, 8500},
        {3, 11000, 8500, 11000, 8500},   // kept as reported
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        gPageSettings.orientation = c.orientation;
        ComputeClassPageGeometry(LetterPage(c.width, c.height));
        ExpectGeometry(c.expectWidth, c.expectHeight, 750);
    }
}

TEST_F(PageGeometryTest, MetricPagesAreConvertedToThousandthsOfAnInch)
{
    PrinterPage a4 = {21000, 29700, {2540, 2540, 2540, 2540}, {500, 500, 500, 500}, true};
    ComputeClassPageGeometry(a4);
    ExpectGeometry(8267, 11692, 803);

    // A margin below the printer's minimum gives a negative offset, converted toward zero.
    a4.margins[0] = 300;
    ComputeClassPageGeometry(a4);
    EXPECT_EQ(gPageGeometry.left, -78);
}

TEST_F(PageGeometryTest, ChosenMarginsOfAtMostAnInchAreKept)
{
    gPageSettings.left = gPageSettings.top = gPageSettings.right = gPageSettings.bottom = 1250;
    FitChosenPage(nullptr, LetterPage(8500, 11000, 1250), 1);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    ExpectGeometry(8500, 11000, 1000);
    EXPECT_EQ(gPageSettings.left, 1250u);
}

// A 1.5-inch margin on a printer with a quarter-inch minimum is refused: one inch instead.
TEST_F(PageGeometryTest, WideMarginsFallBackToOneInch)
{
    for (uint16_t orientation : {1, 2}) {
        SCOPED_TRACE(orientation);
        TestPlatform().messageBoxes.clear();
        gPageSettings.left = 1500;
        PrinterPage page = LetterPage(orientation == 2 ? 11000 : 8500,
                                      orientation == 2 ? 8500 : 11000);
        page.margins[0] = 1500;
        FitChosenPage(nullptr, page, orientation);
        ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
        EXPECT_EQ(TestPlatform().messageBoxes[0].text, MARGINS_TOO_WIDE_MESSAGE);
        EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Page Setup");
        EXPECT_EQ(TestPlatform().messageBoxes[0].flags, MSGBOX_ICONEXCLAMATION);
        EXPECT_EQ(gPageSettings.left, 1000u);
        if (orientation == 2)
            ExpectGeometry(11000, 8500, 750);
        else
            ExpectGeometry(8500, 11000, 750);
    }
}

TEST_F(PageGeometryTest, PortraitReportsAreAtMost115Percent)
{
    struct Case {
        uint16_t orientation;
        uint32_t scale, expect;
    } cases[] = {{1, 130, 100}, {3, 116, 100}, {1, 115, 115}, {2, 130, 130}, {4, 150, 150}};
    for (const Case& c : cases) {
        gReportScale = c.scale;
        gPageSettings.scale = static_cast<uint16_t>(c.scale);
        FitChosenPage(nullptr, LetterPage(), c.orientation);
        EXPECT_EQ(gReportScale, c.expect) << c.orientation << " " << c.scale;
        EXPECT_EQ(gPageSettings.scale, c.expect);
    }
}

TEST_F(PageGeometryTest, SmallPapersBecomeLetter)
{
    FitChosenPage(nullptr, LetterPage(5800, 8300), 1);
    ExpectGeometry(8500, 11000, 750);
    FitChosenPage(nullptr, LetterPage(8300, 5800), 2);
    ExpectGeometry(11000, 8500, 750);
    // Any landscape page is less than 10 inches high: letter, turned.
    FitChosenPage(nullptr, LetterPage(14000, 8500), 4);
    ExpectGeometry(11000, 8500, 750);
}


std::string Describe(const PageSettings& s)
{
    return std::to_string(s.scale) + " " + std::to_string(s.orientation) + " " +
           std::to_string(s.left) + " " + std::to_string(s.top) + " " + std::to_string(s.right) +
           " " + std::to_string(s.bottom);
}

// What a class file may hold in its page set-up comes out as the page set-up allows on the
// printer: 50 to 150 percent (115 in portrait) else 100, the orientations 1 to 4 else
// portrait, no margin below the printer's minimum, and the default inch on every side when a
// margin leaves more than an inch beside its minimum (thousandths of an inch, or hundredths of
// a millimetre where the page set-up is metric).
TEST_F(PageGeometryTest, FittedPageSettingsAreWhatThePageSetupAllows)
{
    const uint32_t HUGE_MARGIN = 0x80000000u;
    struct Case {
        PageSettings stored;
        bool metric;
        PageSettings expect;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, false, {100, 1, 250, 250, 250, 250}},
        {{65535, 7, HUGE_MARGIN, HUGE_MARGIN, HUGE_MARGIN, HUGE_MARGIN}, false,
         {100, 1, 1000, 1000, 1000, 1000}},
        {{150, 2, 0xFFFFFFFFu, 1000, 1000, 1000}, false, {150, 2, 1000, 1000, 1000, 1000}},
        {{130, 1, 1000, 1000, 1000, 1000}, false, {100, 1, 1000, 1000, 1000, 1000}},
        {{116, 3, 1000, 1000, 1000, 1000}, false, {100, 3, 1000, 1000, 1000, 1000}},
        {{115, 3, 1000, 1000, 1000, 1000}, false, {115, 3, 1000, 1000, 1000, 1000}},
        {{150, 4, 1000, 1000, 1000, 1000}, false, {150, 4, 1000, 1000, 1000, 1000}},
        {{49, 2, 1000, 1000, 1000, 1000}, false, {100, 2, 1000, 1000, 1000, 1000}},
        {{151, 2, 1000, 1000, 1000, 1000}, false, {100, 2, 1000, 1000, 1000, 1000}},
        {{50, 5, 1000, 1000, 1000, 1000}, false, {50, 1, 1000, 1000, 1000, 1000}},
        // An inch beside the minimum is the most the page set-up takes.
        {{100, 1, 1250, 200, 1000, 1000}, false, {100, 1, 1250, 250, 1000, 1000}},
        {{100, 1, 1251, 200, 1000, 1000}, false, {100, 1, 1000, 1000, 1000, 1000}},
        {{100, 2, 3040, 0, 2540, 2540}, true, {100, 2, 3040, 500, 2540, 2540}},
        {{100, 2, 3100, 0, 2540, 2540}, true, {100, 2, 1000, 1000, 1000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.stored) + (c.metric ? " metric" : ""));
        PrinterPage printer = LetterPage();
        if (c.metric)
            printer = {21590, 27940, {2540, 2540, 2540, 2540}, {500, 500, 500, 500}, true};
        PageSettings settings = c.stored;
        FitPageSettings(&settings, printer);
        EXPECT_EQ(Describe(settings), Describe(c.expect));
        // Fitted settings stay as they are.
        PageSettings again = settings;
        FitPageSettings(&again, printer);
        EXPECT_EQ(Describe(again), Describe(settings));
    }
}

// Margins of any 32-bit size reach the geometry without overflowing: offsets beyond the
// 32-bit range are held at its ends.
TEST_F(PageGeometryTest, ExtremeMarginsDoNotOverflowTheGeometry)
{
    PrinterPage page = {8500, 11000, {INT32_MIN, INT32_MAX, 0, -1}, {250, -250, 250, 250}, false};
    ComputeClassPageGeometry(page);
    EXPECT_EQ(gPageGeometry.left, INT32_MIN);
    EXPECT_EQ(gPageGeometry.top, INT32_MAX);
    EXPECT_EQ(gPageGeometry.right, -250);
    EXPECT_EQ(gPageGeometry.bottom, -251);
    page.inHundredthsOfMillimetres = true;
    ComputeClassPageGeometry(page);
    EXPECT_EQ(gPageGeometry.left, static_cast<int32_t>((int64_t(INT32_MIN) - 250) * 100 / 254));

    // Rows of such a page are counted in 64 bits: none for margins past the page, and as
    // many as the arithmetic gives for margins before it.
    ReportPageMetrics huge = {5100, 6600, 50, 25, 0, INT32_MAX, 0, INT32_MAX, 10, 140, 225};
    EXPECT_EQ(ClassListRowsPerPage(huge), 1);
    huge.topMargin = huge.bottomMargin = INT32_MIN;
    EXPECT_EQ(ClassListRowsPerPage(huge), (6600 - 500 + 2 * 2147483648LL) / 50);
}

// A class file whose page set-up holds the extremes, read back and applied to a letter
// printer at 600 dots an inch: a page in range, and a page count a real page gives.
TEST_F(PageGeometryTest, ExtremePageSettingsFromAClassFileGiveARealPage)
{
    const PageSettings extremes[] = {
        {0, 0, 0, 0, 0, 0},
        {65535, 7, 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u},
        {65535, 0, 0xFFFFFFFFu, 0, 0x80000000u, 0},
    };
    for (const PageSettings& stored : extremes) {
        SCOPED_TRACE(Describe(stored));
        ResetToNewClass();
        gViewMode = VIEW_GRADEBOOK;
        gPageSettings = stored;
        ClassFileSinkToMemory file;
        ASSERT_TRUE(EncodeClassFile(&file));
        SetDefaultClassPageSettings();
        ASSERT_EQ(DecodeClassFile(nullptr, file.data.data(), file.data.size()), 0);
        ASSERT_EQ(memcmp(&gPageSettings, &stored, sizeof stored), 0);

        // As opening the class does: the settings fitted to the printer, then its page.
        PrinterPage printer = LetterPage();
        FitPageSettings(&gPageSettings, printer);
        const PageSettings& s = gPageSettings;
        printer.margins[0] = static_cast<int32_t>(s.left);
        printer.margins[1] = static_cast<int32_t>(s.top);
        printer.margins[2] = static_cast<int32_t>(s.right);
        printer.margins[3] = static_cast<int32_t>(s.bottom);
        ComputeClassPageGeometry(printer);
        EXPECT_EQ(s.scale, 100);
        EXPECT_EQ(s.orientation, 1);
        ExpectGeometry(8500, 11000, gPageGeometry.left);
        EXPECT_GE(gPageGeometry.left, 0);
        EXPECT_LE(gPageGeometry.left, 1000);
        // 600 dots an inch on the printable area, 9-point lines.
        auto dots = [](int32_t thousandths) { return thousandths * 600 / 1000; };
        int offset = dots(gPageGeometry.left);
        ReportPageMetrics m = {4800, 6300, 75, 31, offset, offset, offset, offset, 16, 170, 290};
        EXPECT_EQ(ClassListRowsPerPage(m), (6300 - 10 * 75 - 2 * offset) / 75);
        EXPECT_GE(ClassListRowsPerPage(m), (6300 - 10 * 75 - 1200) / 75);
    }
}

}  // namespace
