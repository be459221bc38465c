#include "app/reports/page_setup.h"

#include "app/model/class_tables.h"

PageGeometry gPageGeometry;
uint32_t gReportScale = 100;

const char MARGINS_TOO_WIDE_MESSAGE[] =
    "The chosen margins do not allow enough space for some reports. The default margins will "
    "be used instead.";

namespace {

bool IsLandscape(uint16_t orientation)
{
    return orientation == ORIENTATION_LANDSCAPE || orientation == 4;
}

// Hundredths of a millimetre to thousandths of an inch, truncated toward zero.
int32_t ToThousandthsOfInch(int32_t value)
{
    return static_cast<int32_t>(int64_t(value) * 100 / 254);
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
        inches.offsets[side] = page.margins[side] - page.minMargins[side];
        inches.minMargins[side] = page.minMargins[side];
    }
    if (page.inHundredthsOfMillimetres) {
        inches.width = ToThousandthsOfInch(inches.width);
        inches.height = ToThousandthsOfInch(inches.height);
        for (int side = 0; side < 4; side++) {
            inches.offsets[side] = ToThousandthsOfInch(inches.offsets[side]);
            inches.minMargins[side] = ToThousandthsOfInch(inches.minMargins[side]);
        }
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

void SetDefaultClassPageSettings()
{
    gPageSettings.scale = 100;
    gPageSettings.orientation = ORIENTATION_PORTRAIT;
    gPageSettings.left = DEFAULT_MARGIN;
    gPageSettings.top = DEFAULT_MARGIN;
    gPageSettings.right = DEFAULT_MARGIN;
    gPageSettings.bottom = DEFAULT_MARGIN;
}

void ComputeClassPageGeometry(const PrinterPage& page)
{
    int32_t width = page.paperWidth;
    int32_t height = page.paperHeight;
    if (width == 0 || height == 0) {
        width = LETTER_WIDTH;
        height = LETTER_HEIGHT;
    }
    uint16_t orientation = gPageSettings.orientation;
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
    if (gReportScale > MAX_PORTRAIT_SCALE &&
        (orientation == ORIENTATION_PORTRAIT || orientation == 3)) {
        gReportScale = 100;
        gPageSettings.scale = 100;
    }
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
        gPageSettings.left = DEFAULT_MARGIN;
        gPageSettings.top = DEFAULT_MARGIN;
        gPageSettings.right = DEFAULT_MARGIN;
        gPageSettings.bottom = DEFAULT_MARGIN;
    }
    StoreGeometry(chosen);
}
