// Drives the program's modal dialogs for real: a thread timer, dispatched by the dialog's own
// modal loop, runs one scripted step per tick on the dialog that is open (typing with
// WM_CHAR, clicking with BM_CLICK) while the step checks what the dialog shows. A dialog
// still open when the script has run out is cancelled and reported, so a test never waits
// for a person.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "app/model/platform.h"
#include "app/window_base/dialog_helpers.h"

typedef std::function<void(HWND dialog)> DialogStep;

// Runs show (which opens a modal dialog and returns when it ends) with the steps driving the
// dialog; fails the test when steps are left over or a dialog had to be cancelled.
void RunDialogScript(const std::function<void()>& show, const std::vector<DialogStep>& steps);

// Replaces the text of an edit field as the user would: focus, select all, type.
void TypeInto(HWND dialog, int id, const char* text);
// Types into an edit field where it stands: over its selection, else at its caret.
void TypeAtCaret(HWND dialog, int id, const char* text);
void ClickButton(HWND dialog, int id);
// Chooses entry index of a drop-down list as the user does: the selection, then the list's
// notification to its dialog.
void ChooseListEntry(HWND dialog, int id, int index);
// The entry a drop-down list shows, -1 for none.
int ListSelection(HWND dialog, int id);

// Property sheets: the page shown now; another page shown as a click on its tab shows it
// (false when the page shown refused to be left); a button of the sheet pressed (PSBTN_OK,
// PSBTN_CANCEL).
HWND CurrentSheetPage(HWND sheet);
bool SelectSheetPage(HWND sheet, int index);
void PressSheetButton(HWND sheet, int button);
// The control has the keyboard focus.
bool HasFocus(HWND dialog, int id);
std::string WindowText(HWND window);
bool IsChecked(HWND dialog, int id);
bool IsEnabled(HWND dialog, int id);
// The field has the focus with all of its text selected.
bool HasFocusAllSelected(HWND dialog, int id);
// Asks for the pop-up help of a control twice, with F1 (WM_HELP) and with a right click over
// it (WM_CONTEXTMENU); returns the control.
HWND AskHelpOver(HWND dialog, int id);
// The help table a help call was given (its data) holds the expected pairs, the closing
// 0, 0 included.
void ExpectHelpTopics(DWORD_PTR data, const std::vector<HelpTopicMap>& expected);

// A refused field: the one message box asked (over the dialog, with the text, caption and
// icon), the dialog still open, the field focused with its text selected.
void ExpectFieldRefused(HWND dialog, const char* message, const char* caption, int field,
                        unsigned icon = MSGBOX_ICONSTOP);
