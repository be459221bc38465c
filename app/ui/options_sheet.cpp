/*
 * Builds the Gradebook Options property sheet once and shows it on demand. InitOptionsPages fills
 * the page records and header in gOptionsSheet. ShowGradebookOptions seeds the sheet's working
 * copies from the class tables, runs the modal sheet and, after OK, settles the term layout and
 * regrades every term. Each page procedure passes its messages through HandleOptionsPageMessage,
 * which maps dialog and property-sheet notifications onto that page's OptionsPageForm callbacks.
 * InitOptionsPages must run first, because only it sets the header's page pointer and callback.
 */
#include "app/ui/options_sheet.h"

#include <cstddef>
#include <cstring>

#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/letter_grades_page.h"
#include "app/ui/scores_attendance_pages.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "app/ui/view_commands.h"
#include "app/window_base/window_services.h"

// Zeroed and filled by InitOptionsPages. Its working fields are seeded again on every
// ShowGradebookOptions, so each opening starts from the class as it stands.
OptionsSheetState gOptionsSheet;

namespace {

// The sheet reads the page records as an array whose stride is the size each one gives, so
// they give the size of the records as declared; the header takes the size that every version
// of the common controls accepts.
const UINT PAGE_RECORD_SIZE = sizeof(PROPSHEETPAGEA);
// Counts the header only through pfnCallback, so any fields declared after it are left out of the
// size given to PropertySheetA.
const UINT SHEET_HEADER_SIZE =
    offsetof(PROPSHEETHEADERA, pfnCallback) + sizeof(PFNPROPSHEETCALLBACK);
#ifndef _WIN64
static_assert(SHEET_HEADER_SIZE == 40, "PROPSHEETHEADER up to the callback");
#endif

// One tab: the dialog template's resource name, the tab caption (shown through PSP_USETITLE) and
// the page's dialog procedure.
struct OptionsPage {
    const char* dialog;
    const char* title;
    DLGPROC procedure;
};

// The pages in the order of their tabs, which is also the order they are applied in.
const OptionsPage OPTIONS_PAGES[] = {
    {"YEAR", "School Year", YearDlgProc},
    {"CATEGORIES", "Categories", CategoriesDlgProc},
    {"GRADING", "Grading", GradingDlgProc},
    {"CUTOFFS", "Letter Grades", CutoffsDlgProc},
    {"SCORES", "Scores", ScoresDlgProc},
    {"ATTENDANCE", "Attendance", AttendanceDlgProc},
};
// The assertion below keeps the table from outgrowing gOptionsSheet.pages, which InitOptionsPages
// writes by index.
const int OPTIONS_PAGE_COUNT = sizeof OPTIONS_PAGES / sizeof OPTIONS_PAGES[0];
static_assert(OPTIONS_PAGE_COUNT <= MAX_OPTIONS_PAGES, "room for every page");

// The pop-up help of every page's controls, one table for the whole sheet.
const HelpTopicMap OPTIONS_HELP_TOPICS[] = {
    {IDC_YEAR_LAYOUT, 2410},
    {IDC_TERM_NAME, 2420}, {IDC_TERM_NAME + 1, 2420}, {IDC_TERM_NAME + 2, 2420},
    {IDC_TERM_NAME + 3, 2420}, {IDC_TERM_NAME + 4, 2420}, {IDC_TERM_NAME + 5, 2420},
    {IDC_TERM_START, 2500}, {IDC_TERM_START + 1, 2500}, {IDC_TERM_START + 2, 2500},
    {IDC_TERM_START + 3, 2500}, {IDC_TERM_START + 4, 2500}, {IDC_TERM_START + 5, 2500},
    {IDC_TERM_END, 2600}, {IDC_TERM_END + 1, 2600}, {IDC_TERM_END + 2, 2600},
    {IDC_TERM_END + 3, 2600}, {IDC_TERM_END + 4, 2600}, {IDC_TERM_END + 5, 2600},
    {IDC_SCHOOL_DAY, 2710}, {IDC_SCHOOL_DAY + 1, 2710}, {IDC_SCHOOL_DAY + 2, 2710},
    {IDC_SCHOOL_DAY + 3, 2710}, {IDC_SCHOOL_DAY + 4, 2710}, {IDC_SCHOOL_DAY + 5, 2710},
    {IDC_SCHOOL_DAY + 6, 2710},
    {IDC_GRADE_BY_WEIGHTS, 3130}, {IDC_GRADE_BY_POINTS, 3130},
    {IDC_CATEGORY_NAME, 2800}, {IDC_CATEGORY_NAME + 1, 2800}, {IDC_CATEGORY_NAME + 2, 2800},
    {IDC_CATEGORY_NAME + 3, 2800}, {IDC_CATEGORY_NAME + 4, 2800},
    {IDC_CATEGORY_NAME + 5, 2800}, {IDC_CATEGORY_NAME + 6, 2800},
    {IDC_CATEGORY_NAME + 7, 2800}, {IDC_CATEGORY_NAME + 8, 2800},
    {IDC_CATEGORY_NAME + 9, 2800},
    {IDC_CATEGORY_WEIGHT, 2900}, {IDC_CATEGORY_WEIGHT + 1, 2900},
    {IDC_CATEGORY_WEIGHT + 2, 2900}, {IDC_CATEGORY_WEIGHT + 3, 2900},
    {IDC_CATEGORY_WEIGHT + 4, 2900}, {IDC_CATEGORY_WEIGHT + 5, 2900},
    {IDC_CATEGORY_WEIGHT + 6, 2900}, {IDC_CATEGORY_WEIGHT + 7, 2900},
    {IDC_CATEGORY_WEIGHT + 8, 2900}, {IDC_CATEGORY_WEIGHT + 9, 2900},
    {IDC_CATEGORY_DROPS, 3000}, {IDC_CATEGORY_DROPS + 1, 3000}, {IDC_CATEGORY_DROPS + 2, 3000},
    {IDC_CATEGORY_DROPS + 3, 3000}, {IDC_CATEGORY_DROPS + 4, 3000},
    {IDC_CATEGORY_DROPS + 5, 3000}, {IDC_CATEGORY_DROPS + 6, 3000},
    {IDC_CATEGORY_DROPS + 7, 3000}, {IDC_CATEGORY_DROPS + 8, 3000},
    {IDC_CATEGORY_DROPS + 9, 3000},
    {IDC_EXTRA_CREDIT_NAME, 3100}, {IDC_EXTRA_CREDIT_WEIGHT, 3110},
    {IDC_FINAL_EXAM_WEIGHT, 3310},
    {IDC_EXAM_IN_TERM, 3330}, {IDC_EXAM_IN_SEMESTER, 3330}, {IDC_EXAM_IN_YEAR, 3330},
    {IDC_ROUND_WHOLE, 3410}, {IDC_ROUND_TENTH, 3410},
    {IDC_GRADE_NAME, 3500}, {IDC_GRADE_NAME + 1, 3500}, {IDC_GRADE_NAME + 2, 3500},
    {IDC_GRADE_NAME + 3, 3500}, {IDC_GRADE_NAME + 4, 3500}, {IDC_GRADE_NAME + 5, 3500},
    {IDC_GRADE_NAME + 6, 3500}, {IDC_GRADE_NAME + 7, 3500}, {IDC_GRADE_NAME + 8, 3500},
    {IDC_GRADE_NAME + 9, 3500}, {IDC_GRADE_NAME + 10, 3500}, {IDC_GRADE_NAME + 11, 3500},
    {IDC_GRADE_NAME + 12, 3500}, {IDC_GRADE_PERCENT, 3700}, {IDC_GRADE_PERCENT + 1, 3700},
    {IDC_GRADE_PERCENT + 2, 3700}, {IDC_GRADE_PERCENT + 3, 3700},
    {IDC_GRADE_PERCENT + 4, 3700}, {IDC_GRADE_PERCENT + 5, 3700},
    {IDC_GRADE_PERCENT + 6, 3700}, {IDC_GRADE_PERCENT + 7, 3700},
    {IDC_GRADE_PERCENT + 8, 3700}, {IDC_GRADE_PERCENT + 9, 3700},
    {IDC_GRADE_PERCENT + 10, 3700}, {IDC_GRADE_PERCENT + 11, 3700}, {IDC_GRADE_FLOOR, 3700},
    {IDC_PRESET_STANDARD, 3900}, {IDC_PRESET_PASS_FAIL, 3900}, {IDC_PRESET_OSU, 3900},
    {IDC_SHOW_PERCENT_AND_GRADE, 3960}, {IDC_SHOW_PERCENT_ONLY, 3960},
    {IDC_SHOW_GRADE_ONLY, 3960}, {IDC_SPECIAL_TEXT, 4000}, {IDC_SPECIAL_TEXT + 1, 4000},
    {IDC_SPECIAL_TEXT + 2, 4000}, {IDC_SPECIAL_TEXT + 3, 4000}, {IDC_SPECIAL_TEXT + 4, 4000},
    {IDC_SPECIAL_TEXT + 5, 4000}, {IDC_SPECIAL_TEXT + 6, 4000}, {IDC_SPECIAL_TEXT + 7, 4000},
    {IDC_SPECIAL_MEANING, 4100}, {IDC_SPECIAL_MEANING + 1, 4100},
    {IDC_SPECIAL_MEANING + 2, 4100}, {IDC_SPECIAL_MEANING + 3, 4100},
    {IDC_SPECIAL_MEANING + 4, 4100}, {IDC_SPECIAL_MEANING + 5, 4100},
    {IDC_SPECIAL_MEANING + 6, 4100}, {IDC_SPECIAL_MEANING + 7, 4100},
    {IDC_ATTENDANCE_CODE, 4200}, {IDC_ATTENDANCE_CODE + 1, 4200},
    {IDC_ATTENDANCE_CODE + 2, 4200}, {IDC_ATTENDANCE_CODE + 3, 4200},
    {IDC_ATTENDANCE_CODE + 4, 4200}, {IDC_ATTENDANCE_CODE + 5, 4200},
    {IDC_ATTENDANCE_CODE + 6, 4200}, {IDC_ATTENDANCE_CODE + 7, 4200},
    {IDC_ATTENDANCE_CATEGORY, 4300}, {IDC_ATTENDANCE_CATEGORY + 1, 4300},
    {IDC_ATTENDANCE_CATEGORY + 2, 4300}, {IDC_ATTENDANCE_CATEGORY + 3, 4300},
    {IDC_ATTENDANCE_CATEGORY + 4, 4300}, {IDC_ATTENDANCE_CATEGORY + 5, 4300},
    {IDC_ATTENDANCE_CATEGORY + 6, 4300}, {IDC_ATTENDANCE_CATEGORY + 7, 4300},
    {IDC_ATTENDANCE_IN_GRADE, 4410}, {IDC_ATTENDANCE_ALLOWANCE, 4420},
    {IDC_ATTENDANCE_DEDUCTION, 4430}, {IDC_ATTENDANCE_TARDIES, 4440},
    {0, 0},
};

// A null window leaves the stored handle as it was, so only a real sheet window is kept. Returning
// 0 leaves the sheet's default processing.
int CALLBACK OptionsSheetCallback(HWND sheet, UINT, LPARAM)
{
    if (sheet != nullptr)
        gOptionsSheet.sheetWindow = sheet;
    return 0;
}

// A dialog procedure answers a notification through DWLP_MSGRESULT. The TRUE it returns only says
// the message was handled.
void SetPageAnswer(HWND page, LONG_PTR answer)
{
    SetWindowLongPtrA(page, DWLP_MSGRESULT, answer);
}

// A shorter school year makes its last term the current one, once every page has stored into
// the term it showed; Undo goes back to the term the options step was taken in.
void MoveIntoShorterYear(int oldLastTerm)
{
    int lastTerm = gClassHeader.lastTermIndex;
    // Only a shrink matters: a longer or equal layout still has the current term. Going from four
    // terms (last index 3) to two (last index 1) makes term 1 current, even when term 0 was.
    if (lastTerm >= oldLastTerm)
        return;
    gCurrentTerm = static_cast<int16_t>(lastTerm);
    SaveUndoTermMove();
}

}  // namespace

void InitOptionsPages(HWND window)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // Zeroing first leaves every field not set below at zero in the page records and the header.
    memset(&gOptionsSheet, 0, sizeof gOptionsSheet);
    for (int i = 0; i < OPTIONS_PAGE_COUNT; i++) {
        PROPSHEETPAGEA& page = gOptionsSheet.pages[i];
        page.dwSize = PAGE_RECORD_SIZE;
        // PSP_USETITLE makes the tab show pszTitle instead of the template's caption.
        page.dwFlags = PSP_USETITLE;
        page.hInstance = gAppInstance;
        page.pszTemplate = OPTIONS_PAGES[i].dialog;
        page.pfnDlgProc = OPTIONS_PAGES[i].procedure;
        page.pszTitle = OPTIONS_PAGES[i].title;
    }
    PROPSHEETHEADERA& header = gOptionsSheet.header;
    header.dwSize = SHEET_HEADER_SIZE;
    // PSH_PROPSHEETPAGE says ppsp points to page records rather than page handles. PSH_NOAPPLYNOW
    // drops the Apply button, so pages store only on OK.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_NOAPPLYNOW;
    header.hwndParent = window;
    header.hInstance = gAppInstance;
    header.pszCaption = "Gradebook Options";
    header.nPages = OPTIONS_PAGE_COUNT;
    // Every showing opens on the School Year tab.
    header.nStartPage = 0;
    header.ppsp = gOptionsSheet.pages;
    header.pfnCallback = OptionsSheetCallback;
}

void ShowGradebookOptions(HWND window)
{
    // Taken before the sheet runs, because the School Year page may change lastTermIndex on OK.
    // Each later step compares against this value.
    int oldLastTerm = gClassHeader.lastTermIndex;
    ClearRowColumnSelection(window);
    // An edit that can't be stored stops the command before the sheet opens.
    if (CommitCellEdit(window, END_STORE) != 0)
        return;
    // Seeded from the class so that a page not yet shown still checks its codes against the
    // class's own letters and special scores.
    gOptionsSheet.workingLastTermIndex = oldLastTerm;
    memcpy(gOptionsSheet.workingGradeLetters, gGradeLetters, sizeof gGradeLetters);
    for (int i = 0; i < MAX_SPECIAL_SCORES; i++)
        CopyStringSafe(gOptionsSheet.workingSpecialScores[i], gSpecialScores[i].text);
    // Set again each time, so the sheet is owned by the window the command came from.
    gOptionsSheet.header.hwndParent = window;
    // PropertySheetA gives a positive value after OK, 0 on Cancel and -1 on failure. Anything
    // under 1 means no page applied, so nothing is recounted.
    if (PropertySheetA(&gOptionsSheet.header) < 1)
        return;
    // A new layout grades the exam in a grade it has, whichever pages were shown, and
    // whatever the Grading page showed before the layout changed.
    if (gClassHeader.lastTermIndex != oldLastTerm)
        gClassHeader.finalExamMode =
            FitFinalExamMode(gClassHeader.lastTermIndex, gClassHeader.finalExamMode);
    // Runs after the exam mode is fitted and before the recount, so the recount and the repaint
    // see the final current term.
    MoveIntoShorterYear(oldLastTerm);
    // Every term, not only the current one: the term layout, the exam and the grade scale
    // change what every term's grades are.
    RecountScoresAndGrades();
    UpdateGridColumnLimit(window);
    RepaintWindow(window);
    // Offered last, once the window already shows the new layout.
    if (gClassHeader.lastTermIndex != oldLastTerm)
        OfferMoveToTodaysTerm(window);
}

// fill, validate and apply are called without a null check, so every page must give them; activate
// and command may be null.
INT_PTR HandleOptionsPageMessage(const OptionsPageForm& form, HWND page, UINT message,
                                 WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // TRUE lets the dialog manager set the default focus.
        form.fill(page);
        return TRUE;
    case WM_NOTIFY:
        switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        case PSN_SETACTIVE:
            if (form.activate != nullptr)
                form.activate(page);
            SetPageAnswer(page, 0);
            return TRUE;
        case PSN_KILLACTIVE:
            // FALSE in DWLP_MSGRESULT lets the page be left. A refused field turns it to TRUE,
            // which keeps the user on this page.
            SetPageAnswer(page, FALSE);
            if (!form.validate(page))
                SetDlgMsgResultTrue(page);
            return TRUE;
        case PSN_APPLY:
            form.apply(page);
            // PSNRET_NOERROR lets the apply go on and the sheet close.
            SetPageAnswer(page, PSNRET_NOERROR);
            return TRUE;
        }
        // Other notifications are left to the sheet's default handling.
        return FALSE;
    case WM_HELP:
    case WM_CONTEXTMENU:
        // F1 and right-click both look the control up in the one table for the whole sheet. The
        // helper's answer becomes whether the message was handled.
        return ShowDialogPopupHelp(message, wParam, lParam, OPTIONS_HELP_TOPICS) ? TRUE : FALSE;
    case WM_COMMAND:
        if (form.command != nullptr)
            form.command(page, wParam);
        // Commands count as handled even on a page without a command callback.
        return TRUE;
    }
    return FALSE;
}

void GetTrimmedDlgText(HWND page, int id, char* text, int size)
{
    // The buffer starts empty, so the trim sees a terminated text even if the read gives nothing.
    text[0] = 0;
    GetDlgItemTextA(page, id, text, size);
    TrimWhiteSpace(text);
}

ScoreValue ReadPointsField(HWND page, int id, uint32_t maxPoints)
{
    char text[15];
    GetTrimmedDlgText(page, id, text, sizeof text);
    // Starts as SCORE_INVALID, so that is the answer wherever ParsePointsText writes none.
    ScoreValue value = SCORE_INVALID;
    ParsePointsText(text, maxPoints, &value);
    return value;
}
