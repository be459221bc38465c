// The page that report layout, pagination and printing use, derived from the printer's paper
// and margins and the class's page set-up (gPageSettings). Plain code, built in both trees;
// page_setup_win32.h keeps the printer's state and runs File > Page Setup.
#pragma once

#include <cstdint>

#include "app/model/class_tables.h"
#include "app/model/platform.h"

// PageGeometry, all in thousandths of an inch: the offsets are the chosen margins less the
// printer's minimum margins, so that drawing can start at the printable area's origin (a
// margin below the printer's minimum gives a negative offset).
struct PageGeometry {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t paperHeight;
    int32_t paperWidth;
};
extern PageGeometry gPageGeometry;

// The report scale in force, percent: the class's scale whenever the class's settings go to
// the printer, 100 when that is 0.
extern uint32_t gReportScale;

// Orientations of the printer's DEVMODE and of the class's page settings; 3 and 4 are taken
// as portrait and landscape.
const uint16_t ORIENTATION_PORTRAIT = 1;
const uint16_t ORIENTATION_LANDSCAPE = 2;

const int32_t DEFAULT_MARGIN = 1000;
const int32_t LETTER_WIDTH = 8500;
const int32_t LETTER_HEIGHT = 11000;
const uint32_t MIN_REPORT_SCALE = 50;
const uint32_t MAX_REPORT_SCALE = 150;
const uint32_t MAX_PORTRAIT_SCALE = 115;

// Orientations 1 and 3.
bool IsPortrait(uint16_t orientation);

// A page measure worked out in 64 bits, held to the 32 bits that geometry and layout keep.
int32_t ClampToInt32(int64_t value);

// What the system's page set-up reports of the printer's page, in its own unit: thousandths
// of an inch, or hundredths of a millimetre. Sides in the order left, top, right, bottom.
struct PrinterPage {
    int32_t paperWidth;
    int32_t paperHeight;
    int32_t margins[4];
    int32_t minMargins[4];
    bool inHundredthsOfMillimetres;
};

// The page set-up of the multiple-class report, which reads classes and writes none: its own,
// apart from the page set-up of the class the tables hold.
extern PageSettings gMultiReportPageSettings;

// The page set-up that printing and Page Setup read and change: the multiple-class report's
// in its view, else the class's.
PageSettings& PageSettingsInUse();

// The class's page set-up when the printer state is set up, and any page set-up set the same:
// margins of one inch, scale 100, portrait.
void SetDefaultClassPageSettings();
void SetDefaultPageSettings(PageSettings* settings);

// A scale and orientation that the page set-up allows: the orientations 1 to 4, else
// portrait; 50 to 150 percent, at most 115 in portrait, else 100.
void FitScaleAndOrientation(PageSettings* settings);

// A page set-up as a class file may hold it (any numbers) brought into what the page set-up
// allows on the printer: the scale and orientation as above, no margin below the printer's
// minimum, and, when a margin leaves more than an inch beside its minimum, the default margins.
void FitPageSettings(PageSettings* settings, const PrinterPage& printer);

// The geometry after a class has been opened: the paper (letter when the page set-up knows
// none) turned to the class's orientation, and the offsets.
void ComputeClassPageGeometry(const PrinterPage& page);

// The geometry after File > Page Setup: at most 115 percent in portrait, a paper at least
// 7 by 10 inches, and offsets of at most an inch, else the default margins with a message.
void FitChosenPage(OwnerWindow owner, const PrinterPage& page, uint16_t orientation);

extern const char MARGINS_TOO_WIDE_MESSAGE[];
