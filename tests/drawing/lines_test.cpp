// The clipped line, drawn into a metafile and read back.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/drawing/lines.h"
#include "tests/ui/paint_recording.h"

namespace {

// The clipped line: cut to the clip on its own axis, nothing when it misses or slants.
TEST(LinesTest, DrawLineInRectCutsAndDropsSegments)
{
    // The cases treat the right and bottom edges as outside and the left and top as inside: x 110
    // and y 220 draw nothing, while x 10 draws.
    const RECT clip = {10, 20, 110, 220};
    struct Case {
        int x1, y1, x2, y2;
        bool drawn;
        int ex1, ey1, ex2, ey2;
        const char* what;
    };
    // A line given bottom to top comes back running from 20 to 220, top first, as in the upward
    // case.
    const Case cases[] = {
        {50, 30, 50, 100, true, 50, 30, 50, 100, "vertical inside"},
        {50, 0, 50, 500, true, 50, 20, 50, 220, "vertical cut at both ends"},
        {50, 500, 50, 0, true, 50, 20, 50, 220, "vertical drawn upwards"},
        {10, 0, 10, 50, true, 10, 20, 10, 50, "vertical on the left edge"},
        {110, 0, 110, 50, false, 0, 0, 0, 0, "vertical on the right edge (outside)"},
        {5, 30, 5, 100, false, 0, 0, 0, 0, "vertical left of the clip"},
        {0, 100, 500, 100, true, 10, 100, 110, 100, "horizontal cut at both ends"},
        {0, 220, 500, 220, false, 0, 0, 0, 0, "horizontal on the bottom edge (outside)"},
        {0, 10, 500, 10, false, 0, 0, 0, 0, "horizontal above the clip"},
        {20, 30, 60, 90, false, 0, 0, 0, 0, "slanted"},
    };
    for (const Case& c : cases) {
        // Each case records its own metafile, so the lines read back are only this call's.
        PaintRecording drawn = RecordPaint([&](HDC dc) {
            SelectObject(dc, GetStockObject(BLACK_PEN));
            DrawLineInRect(dc, clip, c.x1, c.y1, c.x2, c.y2);
        });
        // ASSERT stops the case on a wrong count, so lines[0] is never read from an empty list.
        ASSERT_EQ(drawn.lines.size(), c.drawn ? 1u : 0u) << c.what;
        if (c.drawn) {
            const RecordedLine& line = drawn.lines[0];
            EXPECT_EQ(line.x1, c.ex1) << c.what;
            EXPECT_EQ(line.y1, c.ey1) << c.what;
            EXPECT_EQ(line.x2, c.ex2) << c.what;
            EXPECT_EQ(line.y2, c.ey2) << c.what;
        }
    }
}

}  // namespace
