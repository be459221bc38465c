// Gradebook > Gradebook Options: one modal property sheet through which the teacher changes
// every grading setting of the open class. Its pages follow one protocol: they fill their
// controls from the class tables when made, refuse to be left on a bad value (a message, the
// field focused with its text selected), and store into the tables only when OK is pressed,
// each page that was shown once, the School Year page first; that first store takes the one
// undo step of the whole sheet.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/window_base/dialog_helpers.h"

// The sheet's page records hold room for this many pages.
const int MAX_OPTIONS_PAGES = 6;

// The sheet and the little it keeps beside the class tables while it is open:
//   workingLastTermIndex  the term layout chosen on the School Year page, stored only by its
//                         apply (0, 1, 2, 3 or 5); the header's when the sheet opens
//   oldYearStart          the first term's start before School Year applied
//   workingGradeLetters   the letter grades the sheet will store: the Letter Grades page's
//                         as it was last left, the class's until then
//   workingSpecialScores  the special scores' texts the sheet will store, likewise from the
//                         Scores page; each page checks its codes against the other's
struct OptionsSheetState {
    PROPSHEETPAGEA pages[MAX_OPTIONS_PAGES];
    PROPSHEETHEADERA header;
    HWND sheetWindow;
    int32_t workingLastTermIndex;
    Date1904 oldYearStart;
    char workingGradeLetters[MAX_LETTER_GRADES][sizeof gGradeLetters[0]];
    char workingSpecialScores[MAX_SPECIAL_SCORES][sizeof gSpecialScores[0].text];
};
extern OptionsSheetState gOptionsSheet;

// Window creation: the common controls, the page records and the sheet header.
void InitOptionsPages(HWND window);

// Menu command 70: the sheet; after OK every term's grades are worked out again, and a new
// term layout offers to move to the term of today.
void ShowGradebookOptions(HWND window);

// The pages' procedures.
INT_PTR CALLBACK YearDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CategoriesDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GradingDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// What a page gives the protocol: fill (WM_INITDIALOG), validate (PSN_KILLACTIVE: false after
// refusing a field), apply (PSN_APPLY), and where the page has them, activate (PSN_SETACTIVE)
// and command (WM_COMMAND).
struct OptionsPageForm {
    void (*fill)(HWND page);
    bool (*validate)(HWND page);
    void (*apply)(HWND page);
    void (*activate)(HWND page);
    void (*command)(HWND page, WPARAM wParam);
};

// One message of a page: what its procedure returns.
INT_PTR HandleOptionsPageMessage(const OptionsPageForm& form, HWND page, UINT message,
                                 WPARAM wParam, LPARAM lParam);

// A field's text, at most size - 1 characters of it, trimmed.
void GetTrimmedDlgText(HWND page, int id, char* text, int size);

// Whether a text, not empty, equals one of the names without regard to case. A score cell
// takes a letter grade in any case: a special score spelled so would shadow it.
template <size_t N, size_t Size>
bool MatchesAnyNoCase(const char* text, const char (&names)[N][Size])
{
    if (text[0] == 0)
        return false;
    for (const char* name : names) {
        if (CompareNoCase(name, text) == 0)
            return true;
    }
    return false;
}

// A field's number of at most maxPoints with one decimal, as ParsePointsText reads it (14
// characters at most): tenths, SCORE_EMPTY for an empty field, SCORE_INVALID for anything else.
ScoreValue ReadPointsField(HWND page, int id, uint32_t maxPoints);
