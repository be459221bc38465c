/*
 * Turns a printer's page, given in hundredths of a millimetre or in thousandths of an inch, into
 * gPageGeometry in thousandths of an inch. Each side is stored as an offset, which is the margin
 * less the printer's minimum. The class report and the multiple-class report keep separate page
 * settings, and PageSettingsInUse picks one by view mode. The Fit functions bring scale,
 * orientation and margins back into range, and fall back to letter paper and default margins where
 * needed.
 */
#include "app/reports/page_setup.h"

#include <algorithm>

#include "app/model/class_tables.h"
#include "app/model/view_mode.h"

PageGeometry gPageGeometry;
uint32_t gReportScale = 100;
// The multiple-class report's page set-up, kept apart from the class's gPageSettings.
PageSettings gMultiReportPageSettings = {100, ORIENTATION_PORTRAIT, DEFAULT_MARGIN,
                                         DEFAULT_MARGIN, DEFAULT_MARGIN, DEFAULT_MARGIN};

const char MARGINS_TOO_WIDE_MESSAGE[] =
    "The chosen margins do not allow enough space for some reports. The default margins will "
    "be used instead.";

namespace {

bool IsLandscape(uint16_t orientation)
{
    // Value 4 also counts as landscape, just as 3 counts as portrait in IsPortrait.
    return orientation == ORIENTATION_LANDSCAPE || orientation == 4;
}

// Hundredths of a millimetre to thousandths of an inch, truncated toward zero.
int64_t ToThousandthsOfInch(int64_t value)
{
    // Example: 2540 (25.4 mm) becomes 254000 / 254 = 1000, one inch; 100 (1 mm) becomes 39.
    return value * 100 / 254;
}

// A side's offset (margin less minimum margin) in thousandths of an inch, whatever the
// values: a margin read from a file can be any 32-bit number.
int32_t OffsetInInches(const PrinterPage& page, int64_t margin, int64_t minMargin)
{
    // Subtracting in 64 bits keeps two extreme 32-bit values from overflowing before ClampToInt32
    // brings the result into range.
    int64_t offset = margin - minMargin;
    return ClampToInt32(page.inHundredthsOfMillimetres ? ToThousandthsOfInch(offset) : offset);
}

// The page in thousandths of an inch, with the offsets (margin less minimum margin) and the
// minimum margins per side.
struct PageInInches {
    int32_t width;
    int32_t height;
    int32_t offsets[4];
    int32_t minMargins[4];
};

PageInInches ConvertPage(const PrinterPage& page, int32_t width, int32_t height)
{
    PageInInches inches = {width, height, {}, {}};
    for (int side = 0; side < 4; side++) {
        inches.offsets[side] = OffsetInInches(page, page.margins[side], page.minMargins[side]);
        // The minimum margin on its own, converted the same way by measuring it against zero.
        inches.minMargins[side] = OffsetInInches(page, page.minMargins[side], 0);
    }
    if (page.inHundredthsOfMillimetres) {
        inches.width = ClampToInt32(ToThousandthsOfInch(inches.width));
        inches.height = ClampToInt32(ToThousandthsOfInch(inches.height));
    }
    return inches;
}

void SetLetterPaper(PageInInches* page, uint16_t orientation)
{
    bool landscape = IsLandscape(orientation);
    page->width = landscape ? LETTER_HEIGHT : LETTER_WIDTH;
    page->height = landscape ? LETTER_WIDTH : LETTER_HEIGHT;
}

void StoreGeometry(const PageInInches& page)
{
    gPageGeometry.left = page.offsets[0];
    gPageGeometry.top = page.offsets[1];
    gPageGeometry.right = page.offsets[2];
    gPageGeometry.bottom = page.offsets[3];
    gPageGeometry.paperWidth = page.width;
    gPageGeometry.paperHeight = page.height;
}

}  // namespace

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, INT32_MIN), INT32_MAX));
}

bool IsPortrait(uint16_t orientation)
{
    return orientation == ORIENTATION_PORTRAIT || orientation == 3;
}

PageSettings& PageSettingsInUse()
{
    return gViewMode == VIEW_MULTIPLE_CLASS_REPORT ? gMultiReportPageSettings : gPageSettings;
}

void SetDefaultClassPageSettings()
{
    SetDefaultPageSettings(&gPageSettings);
}

void SetDefaultPageSettings(PageSettings* settings)
{
    settings->scale = 100;
    settings->orientation = ORIENTATION_PORTRAIT;
    settings->left = DEFAULT_MARGIN;
    settings->top = DEFAULT_MARGIN;
    settings->right = DEFAULT_MARGIN;
    settings->bottom = DEFAULT_MARGIN;
}

void FitScaleAndOrientation(PageSettings* settings)
{
    // Any orientation outside ORIENTATION_PORTRAIT through 4 becomes portrait before the scale
    // limit, which depends on orientation, is chosen.
    if (settings->orientation < ORIENTATION_PORTRAIT || settings->orientation > 4)
        settings->orientation = ORIENTATION_PORTRAIT;
    uint32_t most = IsPortrait(settings->orientation) ? MAX_PORTRAIT_SCALE : MAX_REPORT_SCALE;
    // A scale outside the range returns to 100, not to the nearest limit.
    if (settings->scale < MIN_REPORT_SCALE || settings->scale > most)
        settings->scale = 100;
}

void FitPageSettings(PageSettings* settings, const PrinterPage& printer)
{
    FitScaleAndOrientation(settings);
    uint32_t* margins[4] = {&settings->left, &settings->top, &settings->right, &settings->bottom};
    bool tooWide = false;
    for (int side = 0; side < 4; side++) {
        // A negative printer minimum counts as zero. Each margin is raised to its minimum even
        // after an earlier side was found too wide.
        uint32_t minimum = static_cast<uint32_t>(std::max(printer.minMargins[side], 0));
        *margins[side] = std::max(*margins[side], minimum);
        tooWide = tooWide || OffsetInInches(printer, *margins[side], minimum) > DEFAULT_MARGIN;
    }
    if (!tooWide)
        return;
    // If any side's offset past its minimum exceeds DEFAULT_MARGIN, all four sides reset to
    // DEFAULT_MARGIN, or to the printer's minimum where that is larger.
    for (int side = 0; side < 4; side++) {
        uint32_t minimum = static_cast<uint32_t>(std::max(printer.minMargins[side], 0));
        *margins[side] = std::max(uint32_t(DEFAULT_MARGIN), minimum);
    }
}

void ComputeClassPageGeometry(const PrinterPage& page)
{
    int32_t width = page.paperWidth;
    int32_t height = page.paperHeight;
    // A printer that reports no paper size is treated as letter paper.
    if (width == 0 || height == 0) {
        width = LETTER_WIDTH;
        height = LETTER_HEIGHT;
    }
    uint16_t orientation = PageSettingsInUse().orientation;
    // Only the exact ORIENTATION_PORTRAIT and ORIENTATION_LANDSCAPE values turn the sheet.
    // Example: portrait with an 11000 by 8500 page becomes 8500 wide and 11000 high.
    if ((orientation == ORIENTATION_PORTRAIT && width > height) ||
        (orientation == ORIENTATION_LANDSCAPE && height > width)) {
        int32_t swap = width;
        width = height;
        height = swap;
    }
    StoreGeometry(ConvertPage(page, width, height));
}

void FitChosenPage(OwnerWindow owner, const PrinterPage& page, uint16_t orientation)
{
    // The dialog's paper size is already turned to its orientation.
    PageInInches chosen = ConvertPage(page, page.paperWidth, page.paperHeight);
    PageSettings& settings = PageSettingsInUse();
    // A scale allowed only in landscape resets to 100, in both places, when the new orientation is
    // portrait.
    if (gReportScale > MAX_PORTRAIT_SCALE && IsPortrait(orientation)) {
        gReportScale = 100;
        settings.scale = 100;
    }
    // Paper smaller than 7000 by 10000 thousandths of an inch (7 by 10 inches) is replaced by
    // letter size; the offsets stay as the dialog gave them.
    if (chosen.width < 7000 || chosen.height < 10000)
        SetLetterPaper(&chosen, orientation);

    bool tooWide = false;
    for (int side = 0; side < 4; side++)
        tooWide = tooWide || chosen.offsets[side] > DEFAULT_MARGIN;
    if (tooWide) {
        CurrentPlatform().ShowMessageBox(owner, MARGINS_TOO_WIDE_MESSAGE, "Page Setup",
                                         MSGBOX_ICONEXCLAMATION);
        SetLetterPaper(&chosen, orientation);
        for (int side = 0; side < 4; side++)
            chosen.offsets[side] = DEFAULT_MARGIN - chosen.minMargins[side];
        settings.left = DEFAULT_MARGIN;
        settings.top = DEFAULT_MARGIN;
        settings.right = DEFAULT_MARGIN;
        settings.bottom = DEFAULT_MARGIN;
    }
    StoreGeometry(chosen);
}
