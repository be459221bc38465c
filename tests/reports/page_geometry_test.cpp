// The page geometry from the printer's page and the class's page set-up.
#include <gtest/gtest.h>

#include "app/model/class_tables.h"
#include "app/reports/page_setup.h"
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

}  // namespace
