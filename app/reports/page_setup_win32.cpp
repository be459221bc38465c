/*
 * Keeps one page-setup structure and one print structure for the whole run, and the print
 * structure takes the printer's DEVMODE and DEVNAMES handles from the page-setup structure after
 * each successful dialog. InitPageSetup runs first: it gets the default printer's page without
 * showing the dialog and sets the offsets. WritePrinterPageSettings fits the page set-up in use
 * and pushes it into the margins and the DEVMODE orientation, and ReadPrinterPageSettings brings
 * the printer state back. ShowPageSetup does that round trip around the dialog, then fits the
 * geometry and lays a report view out again.
 */
#include "app/reports/page_setup_win32.h"

#include <cstdio>
#include <cstring>

#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/model/view_mode.h"
#include "app/reports/page_setup.h"
#include "app/window_base/ui_seams.h"
#include "app/window_base/window_services.h"

// gPageSetupDlg holds the margins, paper and flags that are read; gPrintDlg is given only its
// handles here.
PAGESETUPDLGA gPageSetupDlg;
PRINTDLGA gPrintDlg;

namespace {

// The sides go in the order left, top, right, bottom, and the unit flag is kept so that the shared
// code can tell thousandths of an inch from hundredths of a millimetre.
PrinterPage PrinterPageOf(const PAGESETUPDLGA& dialog)
{
    PrinterPage page;
    page.paperWidth = dialog.ptPaperSize.x;
    page.paperHeight = dialog.ptPaperSize.y;
    const RECT& margin = dialog.rtMargin;
    const RECT& minMargin = dialog.rtMinMargin;
    const LONG margins[4] = {margin.left, margin.top, margin.right, margin.bottom};
    const LONG minMargins[4] = {minMargin.left, minMargin.top, minMargin.right,
                                minMargin.bottom};
    for (int side = 0; side < 4; side++) {
        page.margins[side] = margins[side];
        page.minMargins[side] = minMargins[side];
    }
    page.inHundredthsOfMillimetres = (dialog.Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
    return page;
}

// Both handles locked, or neither.
struct LockedPrinter {
    // Each handle is locked only when it is non-null, and the destructor unlocks only where a
    // pointer was obtained, so each lock that succeeded is undone once even when the other lock
    // failed.
    LockedPrinter(HGLOBAL devMode, HGLOBAL devNames)
        : modeHandle(devMode), namesHandle(devNames)
    {
        mode = devMode ? static_cast<DEVMODEA*>(GlobalLock(devMode)) : NULL;
        names = devNames ? GlobalLock(devNames) : NULL;
    }
    ~LockedPrinter()
    {
        if (mode != NULL)
            GlobalUnlock(modeHandle);
        if (names != NULL)
            GlobalUnlock(namesHandle);
    }
    // Both pointers are needed; without them the callers fall back to a scale of 100.
    bool Locked() const { return mode != NULL && names != NULL; }

    HGLOBAL modeHandle;
    HGLOBAL namesHandle;
    DEVMODEA* mode;
    void* names;
};

// Both structures then name the same printer, so the print dialog opens on what Page Setup chose.
void TakeDialogHandles()
{
    gPrintDlg.hDevMode = gPageSetupDlg.hDevMode;
    gPrintDlg.hDevNames = gPageSetupDlg.hDevNames;
}

}  // namespace

void ShowCommonDialogError(HWND window, DWORD code, const char* caption)
{
    // The dialog's own codes are no system error codes: the system has no text for them.
    char text[64];
    snprintf(text, sizeof text, "The dialog failed with error code 0x%04lX.",
             static_cast<unsigned long>(code));
    CurrentPlatform().ShowMessageBox(window, text, caption, MSGBOX_ICONSTOP);
}

bool HasDefaultPrinter()
{
    char name[512];
    DWORD size = sizeof name;
    return GetDefaultPrinterA(name, &size) != FALSE;
}

void InitPageSetup(HWND window)
{
    memset(&gPageSetupDlg, 0, sizeof gPageSetupDlg);
    memset(&gPrintDlg, 0, sizeof gPrintDlg);
    gPageSetupDlg.lStructSize = sizeof gPageSetupDlg;
    gPrintDlg.lStructSize = sizeof gPrintDlg;
    gPageSetupDlg.hwndOwner = window;
    gPageSetupDlg.rtMargin = {DEFAULT_MARGIN, DEFAULT_MARGIN, DEFAULT_MARGIN, DEFAULT_MARGIN};
    // PSD_RETURNDEFAULT fills in the default printer's handles and page without showing the
    // dialog, and PSD_MARGINS makes it start from rtMargin.
    gPageSetupDlg.Flags = PSD_RETURNDEFAULT | PSD_MARGINS;

    // Runs before the printer check, so the class has default settings whether or not a printer
    // exists.
    SetDefaultClassPageSettings();
    if (!HasDefaultPrinter() || !CurrentUiSeams().ShowPageSetupDialog(&gPageSetupDlg)) {
        // No printer: no handles, and offsets of an inch.
        gPageSetupDlg.hDevMode = NULL;
        gPageSetupDlg.hDevNames = NULL;
        gPageGeometry.left = DEFAULT_MARGIN;
        gPageGeometry.top = DEFAULT_MARGIN;
        gPageGeometry.right = DEFAULT_MARGIN;
        gPageGeometry.bottom = DEFAULT_MARGIN;
        return;
    }
    TakeDialogHandles();
    // The paper size is left to ApplyClassPageSettings.
    PrinterPage page = PrinterPageOf(gPageSetupDlg);
    // Worked example, in the dialog's unit: a margin of 1000 and a minimum of 250 give an offset
    // of 750 from the printable area's origin.
    gPageGeometry.left = page.margins[0] - page.minMargins[0];
    gPageGeometry.top = page.margins[1] - page.minMargins[1];
    gPageGeometry.right = page.margins[2] - page.minMargins[2];
    gPageGeometry.bottom = page.margins[3] - page.minMargins[3];
}

void WritePrinterPageSettings(HGLOBAL devMode, HGLOBAL devNames)
{
    PageSettings& settings = PageSettingsInUse();
    // A class file may hold any numbers: only what the page set-up allows on this printer
    // goes to it.
    FitPageSettings(&settings, PrinterPageOf(gPageSetupDlg));
    // The fitting above has already run, so the settings are fitted even when the handles cannot
    // be locked.
    LockedPrinter printer(devMode, devNames);
    if (!printer.Locked()) {
        gReportScale = 100;
        return;
    }
    gReportScale = settings.scale;
    gPageSetupDlg.rtMargin = {static_cast<LONG>(settings.left), static_cast<LONG>(settings.top),
                              static_cast<LONG>(settings.right),
                              static_cast<LONG>(settings.bottom)};
    // DEVMODE knows only portrait and landscape, so the page set-up's 3 and 4 become 1 and 2.
    uint16_t orientation = settings.orientation;
    if (orientation == 3)
        orientation = ORIENTATION_PORTRAIT;
    else if (orientation == 4)
        orientation = ORIENTATION_LANDSCAPE;
    printer.mode->dmOrientation = static_cast<short>(orientation);
}

void ReadPrinterPageSettings(HGLOBAL devMode, HGLOBAL devNames)
{
    PageSettings& settings = PageSettingsInUse();
    const RECT& margin = gPageSetupDlg.rtMargin;
    // The dialog has no scale, so the scale comes from gReportScale. The margins come from
    // rtMargin, and the orientation waits for the DEVMODE.
    PageSettings read = {static_cast<uint16_t>(gReportScale), ORIENTATION_PORTRAIT,
                         static_cast<uint32_t>(margin.left), static_cast<uint32_t>(margin.top),
                         static_cast<uint32_t>(margin.right),
                         static_cast<uint32_t>(margin.bottom)};
    LockedPrinter printer(devMode, devNames);
    if (!printer.Locked()) {
        read.scale = 100;
        settings = read;
        return;
    }
    // The driver's orientation may be any number, and a scale right for landscape too large
    // for portrait.
    read.orientation = static_cast<uint16_t>(printer.mode->dmOrientation);
    FitScaleAndOrientation(&read);
    // The multiple-class report's own settings mark no class.
    if (memcmp(&read, &settings, sizeof read) != 0 && &settings == &gPageSettings)
        gClassModified = 1;
    settings = read;
    gReportScale = read.scale;
}

void ApplyClassPageSettings(HWND)
{
    WritePrinterPageSettings(gPrintDlg.hDevMode, gPrintDlg.hDevNames);
    ComputeClassPageGeometry(PrinterPageOf(gPageSetupDlg));
}

void ShowPageSetup(HWND window)
{
    WindowServices& services = CurrentWindowServices();
    // A nonzero result stops here, so the dialog never opens while a cell edit is still under way.
    if (services.CommitCellEdit(window) != 0)
        return;
    WritePrinterPageSettings(gPrintDlg.hDevMode, gPrintDlg.hDevNames);
    gPageSetupDlg.hwndOwner = window;
    // PSD_RETURNDEFAULT, set by InitPageSetup, is dropped here so that the dialog is shown.
    gPageSetupDlg.Flags = PSD_MARGINS;
    // With no printer the dialog fails with PDERR_NODEFAULTPRN, which shows nothing.
    if (!HasDefaultPrinter())
        return;
    UiSeams& seams = CurrentUiSeams();
    if (!seams.ShowPageSetupDialog(&gPageSetupDlg)) {
        DWORD error = seams.GetCommonDialogError();
        // A code of zero is a cancel, which shows no message.
        if (error != 0 && error != PDERR_NODEFAULTPRN)
            ShowCommonDialogError(window, error, "Page Setup");
        return;
    }
    TakeDialogHandles();
    ReadPrinterPageSettings(gPrintDlg.hDevMode, gPrintDlg.hDevNames);
    // Takes the orientation after ReadPrinterPageSettings has fitted it.
    FitChosenPage(window, PrinterPageOf(gPageSetupDlg), PageSettingsInUse().orientation);
    if (IsReportView(gViewMode)) {
        services.UpdateLayout(window);
        services.Repaint(window);
    }
}
