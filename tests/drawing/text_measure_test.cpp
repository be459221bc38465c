// Text measured on a real device context: a memory DC with Arial under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "app/drawing/text_measure.h"

namespace {

class TextMeasureTest : public testing::Test {
protected:
    void SetUp() override
    {
        dc_ = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc_, nullptr);
        font_ = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
        ASSERT_NE(font_, nullptr);
        oldFont_ = SelectObject(dc_, font_);
    }
    void TearDown() override
    {
        SelectObject(dc_, oldFont_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }

    // The most leading characters of text whose width is at most width.
    size_t CharactersThatFit(const std::string& text, int width)
    {
        size_t n = 0;
        while (n < text.size() && GetTextWidth(dc_, text.substr(0, n + 1).c_str()) <= width)
            n++;
        return n;
    }

    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
};

TEST_F(TextMeasureTest, WidthGrowsWithTheText)
{
    EXPECT_EQ(GetTextWidth(dc_, ""), 0);
    int narrow = GetTextWidth(dc_, "iiii");
    int wide = GetTextWidth(dc_, "WWWW");
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow);
    EXPECT_NEAR(GetTextWidth(dc_, "WWWWiiii"), wide + narrow, 2);
}

TEST_F(TextMeasureTest, TextThatFitsIsLeftAlone)
{
    char text[32] = "Homework";
    FitTextToWidth(dc_, text, sizeof text, GetTextWidth(dc_, "Homework"));
    EXPECT_STREQ(text, "Homework");
}

TEST_F(TextMeasureTest, LongTextIsCutAndEndsInDots)
{
    const std::string name = "Chapter Review Questions";
    for (int width : {20, 45, 80, 150}) {
        char text[64];
        strcpy(text, name.c_str());
        size_t fit = CharactersThatFit(name, width);
        ASSERT_GT(fit, 0u);
        ASSERT_LT(fit, name.size());
        FitTextToWidth(dc_, text, sizeof text, width);
        EXPECT_EQ(std::string(text), name.substr(0, fit - 1) + "...") << width << " pixels";
    }
}

TEST_F(TextMeasureTest, NothingFitsGivesDots)
{
    char text[16] = "Homework";
    FitTextToWidth(dc_, text, sizeof text, 0);
    EXPECT_STREQ(text, "...");
}

TEST_F(TextMeasureTest, CutTextStaysInsideItsBuffer)
{
    // All but the last character fit: the cut text with its dots is one longer than the
    // text was, which its buffer does not hold.
    struct {
        char text[6];
        char guard[4];
    } out;
    memcpy(out.guard, "GGGG", 4);
    strcpy(out.text, "WWWWW");
    FitTextToWidth(dc_, out.text, sizeof out.text, GetTextWidth(dc_, "WWWW"));
    EXPECT_STREQ(out.text, "WW...");
    EXPECT_EQ(memcmp(out.guard, "GGGG", 4), 0);

    struct {
        char text[2];
        char guard[4];
    } tiny;
    memcpy(tiny.guard, "GGGG", 4);
    strcpy(tiny.text, "W");
    FitTextToWidth(dc_, tiny.text, sizeof tiny.text, 0);
    EXPECT_STREQ(tiny.text, ".");
    EXPECT_EQ(memcmp(tiny.guard, "GGGG", 4), 0);
}

// Height of text word-wrapped to width, as DrawText draws it.
int WrappedHeight(HDC dc, const char* text, int width)
{
    RECT box = {0, 0, width, 0};
    DrawTextA(dc, text, -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return box.bottom;
}

// A text cut to a box of lines ends in "..." after whole words, the most that fit with the
// dots; a text that fits is left alone, and a box lower than a line holds nothing.
TEST_F(TextMeasureTest, TextCutToABoxEndsInDotsAfterWholeWords)
{
    const std::string comment =
        "Works well with others and asks good questions, but the homework of the last three "
        "weeks is still missing and the lab notebook needs to be finished before the test.";
    TEXTMETRICA metrics;
    GetTextMetricsA(dc_, &metrics);
    const int width = GetTextWidth(dc_, "Works well with others and");
    const int lines = WrappedHeight(dc_, comment.c_str(), width) / metrics.tmHeight;
    ASSERT_GT(lines, 3);
    for (int room : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(room) + " lines");
        char text[256];
        strcpy(text, comment.c_str());
        FitTextToBox(dc_, text, sizeof text, width, room * metrics.tmHeight);
        std::string cut = text;
        ASSERT_GT(cut.size(), 3u);
        ASSERT_EQ(cut.substr(cut.size() - 3), "...");
        std::string kept = cut.substr(0, cut.size() - 3);
        EXPECT_EQ(comment.compare(0, kept.size(), kept), 0) << cut;
        // Whole words: the comment goes on with a blank after them.
        EXPECT_EQ(comment[kept.size()], ' ') << cut;
        EXPECT_LE(WrappedHeight(dc_, text, width), room * metrics.tmHeight);
        // One word more would not fit.
        size_t next = comment.find(' ', kept.size() + 1);
        std::string longer = comment.substr(0, next) + "...";
        EXPECT_GT(WrappedHeight(dc_, longer.c_str(), width), room * metrics.tmHeight) << longer;
    }

    char fits[256];
    strcpy(fits, comment.c_str());
    FitTextToBox(dc_, fits, sizeof fits, width, lines * metrics.tmHeight);
    EXPECT_EQ(std::string(fits), comment);

    FitTextToBox(dc_, fits, sizeof fits, width, metrics.tmHeight - 1);
    EXPECT_STREQ(fits, "");
}

}  // namespace
