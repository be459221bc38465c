/*
 * Letter Grades page of the options sheet. The page fills its edit fields from gGradeLetters and
 * gGradeCutoffs, and three preset buttons can overwrite them. It checks the fields, then writes
 * them back. The page lists grades highest first, while the tables store them lowest first, so
 * every read and write reverses the index. Validation copies the names into the sheet's working
 * letters; Apply rereads the fields into the class tables and the display flags. CutoffsDlgProc
 * hands these functions to HandleOptionsPageMessage, which routes the page's messages to them.
 */
#include "app/ui/letter_grades_page.h"

#include <cstdio>

#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/options_sheet.h"
#include "app/window_base/dialog_helpers.h"

namespace {

const char TITLE[] = "Letter Grades";

// Row r of the page shows grade slot 12 - r; rows 0 to 11 also cutoff 11 - r.
const int ROWS = MAX_LETTER_GRADES;
// There is one fewer cutoff row than grade rows. The lowest grade has no percent field of its own,
// and IDC_GRADE_FLOOR shows "0.0" for it.
const int PERCENT_ROWS = MAX_GRADE_CUTOFFS;
const int LOWEST_ROW = ROWS - 1;
// A grade name is a char[5]: four characters.
const int GRADE_NAME_LIMIT = sizeof gGradeLetters[0] - 1;
// The fields are read wider than they hold, as typed.
const int FIELD_READ_SIZE = 15;
// The highest percent accepted. The starting bound of MAX_CUTOFF_PERCENT * 10 in
// ValidateCutoffsPage puts the comparisons in tenths of a percent.
const uint32_t MAX_CUTOFF_PERCENT = 120;

// A preset scale as the page shows it, top row first. An empty string clears that row's field.
struct PresetScale {
    const char* names[ROWS];
    const char* percents[PERCENT_ROWS];
};

const PresetScale STANDARD_SCALE = {
    {"A+", "A", "A-", "B+", "B", "B-", "C+", "C", "C-", "D+", "D", "D-", "F"},
    {"97.0", "93.0", "90.0", "87.0", "83.0", "80.0", "77.0", "73.0", "70.0", "67.0", "63.0",
     "60.0"}};
const PresetScale PASS_FAIL_SCALE = {
    {"Pass", "", "", "", "", "", "", "", "", "", "", "", "Fail"},
    {"75.0", "", "", "", "", "", "", "", "", "", "", ""}};
const PresetScale OSU_SCALE = {
    {"O", "S", "", "", "", "", "", "", "", "", "", "", "U"},
    {"90.0", "70.0", "", "", "", "", "", "", "", "", "", ""}};

// Only the fields change here. Nothing reaches the class tables until the sheet validates and
// applies the page.
void ShowScale(HWND page, const PresetScale& scale)
{
    for (int r = 0; r < ROWS; r++)
        SetDlgItemTextA(page, IDC_GRADE_NAME + r, scale.names[r]);
    for (int r = 0; r < PERCENT_ROWS; r++)
        SetDlgItemTextA(page, IDC_GRADE_PERCENT + r, scale.percents[r]);
    SetDlgItemTextA(page, IDC_GRADE_FLOOR, "0.0");
    // IDC_GRADE_NAME is row 0, the highest grade.
    SetFocus(GetDlgItem(page, IDC_GRADE_NAME));
}

void FillCutoffsPage(HWND page)
{
    for (int r = 0; r < ROWS; r++) {
        // The limit stops typing at four characters. Text that arrives longer is cut when
        // ReadGradeName reads it.
        SendDlgItemMessageA(page, IDC_GRADE_NAME + r, EM_LIMITTEXT, GRADE_NAME_LIMIT, 0);
        // With 13 rows, row 0 shows slot 12 (the highest grade) and row 12 shows slot 0.
        SetDlgItemTextA(page, IDC_GRADE_NAME + r, gGradeLetters[LOWEST_ROW - r]);
    }
    for (int r = 0; r < PERCENT_ROWS; r++) {
        char text[SCORE_TEXT_SIZE] = "";
        // Cutoffs reverse the same way: row 0 shows the last cutoff. A SCORE_EMPTY cutoff leaves
        // its field blank.
        uint16_t cutoff = gGradeCutoffs[PERCENT_ROWS - 1 - r];
        if (cutoff != SCORE_EMPTY)
            FormatTenthsFixed(cutoff, text, sizeof text);
        SetDlgItemTextA(page, IDC_GRADE_PERCENT + r, text);
    }
    SetDlgItemTextA(page, IDC_GRADE_FLOOR, "0.0");
    // Only three combinations of the two bits check a radio button. DISPLAY_HIDE_PERCENTS alone
    // leaves all three unchecked.
    uint16_t flags = gClassHeader.displayFlags & (DISPLAY_HIDE_PERCENTS | DISPLAY_SHOW_LETTERS);
    if (flags == DISPLAY_SHOW_LETTERS)
        SetDlgItemCheck(page, IDC_SHOW_PERCENT_AND_GRADE, BST_CHECKED);
    else if (flags == 0)
        SetDlgItemCheck(page, IDC_SHOW_PERCENT_ONLY, BST_CHECKED);
    else if (flags == (DISPLAY_HIDE_PERCENTS | DISPLAY_SHOW_LETTERS))
        SetDlgItemCheck(page, IDC_SHOW_GRADE_ONLY, BST_CHECKED);
}

// Row r's grade name as it is stored: trimmed, and a longer name (pasted or set) cut to what
// the grade holds.
void ReadGradeName(HWND page, int r, char (&name)[sizeof gGradeLetters[0]])
{
    char text[FIELD_READ_SIZE];
    GetTrimmedDlgText(page, IDC_GRADE_NAME + r, text, sizeof text);
    CopyStringSafe(name, text);
}

void CutoffsPageCommand(HWND page, WPARAM command)
{
    // Only button clicks are handled; edit-field notifications are ignored.
    if (HIWORD(command) != BN_CLICKED)
        return;
    switch (LOWORD(command)) {
    case IDC_PRESET_STANDARD: ShowScale(page, STANDARD_SCALE); break;
    case IDC_PRESET_PASS_FAIL: ShowScale(page, PASS_FAIL_SCALE); break;
    case IDC_PRESET_OSU: ShowScale(page, OSU_SCALE); break;
    }
}

bool ValidateCutoffsPage(HWND page)
{
    // Each used cutoff must be strictly below the used one above it. For example, 93.0 after 97.0
    // passes, while 97.0 after 93.0, or a repeat of 93.0, is refused.
    int16_t previous = static_cast<int16_t>(MAX_CUTOFF_PERCENT * 10);
    int used = 0;
    for (int r = 0; r < PERCENT_ROWS; r++) {
        char name[FIELD_READ_SIZE];
        GetTrimmedDlgText(page, IDC_GRADE_NAME + r, name, sizeof name);
        ScoreValue cutoff =
            ReadPointsField(page, IDC_GRADE_PERCENT + r, MAX_CUTOFF_PERCENT);
        bool hasPercent = cutoff != SCORE_EMPTY;
        // A row blank in both fields is skipped and does not move previous. Gaps between used rows
        // are therefore allowed.
        if (name[0] == 0 && !hasPercent)
            continue;
        if (name[0] == 0) {
            RefuseDlgField(page,
                           "Grades cannot be left blank unless the percent is also left blank.",
                           TITLE, IDC_GRADE_NAME + r);
            return false;
        }
        if (!hasPercent) {
            RefuseDlgField(page,
                           "Percents cannot be left blank unless the grade is also left blank.",
                           TITLE, IDC_GRADE_PERCENT + r);
            return false;
        }
        // Blank fields were handled above, so SCORE_INVALID here means typed text that is not a
        // decimal number within range.
        if (cutoff == SCORE_INVALID) {
            char message[96];
            snprintf(message, sizeof message,
                     "Letter grade percents must be decimal numbers between 0 and %i.",
                     static_cast<int>(MAX_CUTOFF_PERCENT));
            RefuseDlgField(page, message, TITLE, IDC_GRADE_PERCENT + r);
            return false;
        }
        if (static_cast<int16_t>(cutoff) >= previous) {
            RefuseDlgField(page, "Letter grade percents must be in descending order.", TITLE,
                           IDC_GRADE_PERCENT + r);
            return false;
        }
        previous = static_cast<int16_t>(cutoff);
        used++;
    }
    // The lowest grade row has no percent, so the loop above never reads its name; it is checked
    // separately.
    char lowest[FIELD_READ_SIZE];
    GetTrimmedDlgText(page, IDC_GRADE_NAME + LOWEST_ROW, lowest, sizeof lowest);
    // The three checks cover every case except "some cutoffs and a lowest grade". With cutoffs but
    // no lowest grade, the lowest name field is refused. With nothing at all, a message box is
    // shown. With only a lowest grade, the first name field is refused.
    if (used > 0 && lowest[0] == 0) {
        RefuseDlgField(page,
                       "You must provide a grade for students who do not earn a passing grade.",
                       TITLE, IDC_GRADE_NAME + LOWEST_ROW);
        return false;
    }
    if (used == 0 && lowest[0] == 0) {
        // This case points at no single field, so it shows a plain message and then focuses the
        // first name field with its text selected.
        CurrentPlatform().ShowMessageBox(
            page,
            "All grades and percents are blank. You must provide at least one grade and percent.",
            TITLE, MSGBOX_ICONINFORMATION);
        FocusDlgItemSelectAll(page, IDC_GRADE_NAME);
        return false;
    }
    if (used == 0) {
        RefuseDlgField(page, "You must provide at least one passing grade.", TITLE,
                       IDC_GRADE_NAME);
        return false;
    }
    // Names go through ReadGradeName, so each special-score check sees the trimmed, cut-down text
    // that would actually be stored.
    char names[ROWS][sizeof gGradeLetters[0]];
    for (int r = 0; r < ROWS; r++) {
        ReadGradeName(page, r, names[r]);
        // A grade spelled like a special score the sheet will store would be shadowed by it.
        if (MatchesAnyNoCase(names[r], gOptionsSheet.workingSpecialScores)) {
            RefuseDlgField(page, "Special scores may not be used as letter grades.", TITLE,
                           IDC_GRADE_NAME + r);
            return false;
        }
    }
    // Working letters are written only after every check has passed, so a refused page leaves them
    // as they were.
    for (int r = 0; r < ROWS; r++)
        CopyStringSafe(gOptionsSheet.workingGradeLetters[LOWEST_ROW - r], names[r]);
    return true;
}

void ApplyCutoffsPage(HWND page)
{
    // The class is marked modified on every apply, whether or not a field changed.
    gClassModified = 1;
    for (int r = 0; r < ROWS; r++)
        ReadGradeName(page, r, gGradeLetters[LOWEST_ROW - r]);
    for (int r = 0; r < PERCENT_ROWS; r++)
        gGradeCutoffs[PERCENT_ROWS - 1 - r] =
            ReadPointsField(page, IDC_GRADE_PERCENT + r, MAX_CUTOFF_PERCENT);
    uint16_t& flags = gClassHeader.displayFlags;
    // Only DISPLAY_HIDE_PERCENTS and DISPLAY_SHOW_LETTERS are touched; other display flags are
    // kept. If no radio button is checked, the flags stay as they were.
    if (IsDlgItemChecked(page, IDC_SHOW_PERCENT_AND_GRADE)) {
        flags = static_cast<uint16_t>((flags & ~DISPLAY_HIDE_PERCENTS) | DISPLAY_SHOW_LETTERS);
    } else if (IsDlgItemChecked(page, IDC_SHOW_PERCENT_ONLY)) {
        flags = static_cast<uint16_t>(flags & ~(DISPLAY_HIDE_PERCENTS | DISPLAY_SHOW_LETTERS));
    } else if (IsDlgItemChecked(page, IDC_SHOW_GRADE_ONLY)) {
        flags |= DISPLAY_HIDE_PERCENTS | DISPLAY_SHOW_LETTERS;
    }
}

}  // namespace

INT_PTR CALLBACK CutoffsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Built once; this page leaves the fourth handler slot null.
    static const OptionsPageForm FORM = {FillCutoffsPage, ValidateCutoffsPage, ApplyCutoffsPage,
                                         nullptr, CutoffsPageCommand};
    return HandleOptionsPageMessage(FORM, page, message, wParam, lParam);
}
