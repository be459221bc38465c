// What every dialog of the program does the same way: placement over the main window, the
// title-bar help button, pop-up help from the help file, small control operations, the
// refusal of a field, and the procedure of the dialogs that end with OK or Cancel.
#pragma once

#include <windows.h>

#include <cstdint>

// One pair of a dialog's help table; a table ends with the pair 0, 0. Topic 0xFFFFFFFF
// means no help for that control.
struct HelpTopicMap {
    uint32_t controlId;
    uint32_t topicId;
};
static_assert(sizeof(HelpTopicMap) == 8, "HTML Help reads the table as pairs of DWORDs");

// Places the dialog over the main window (the desktop when there is none), centred across
// and one third of the free height down; a dialog larger than the window overhangs it.
void CenterDialog(HWND dialog);
void AddContextHelpButton(HWND dialog);
void FocusDlgItemSelectAll(HWND dialog, int id);
void SetDlgItemCheck(HWND dialog, int id, int state);
int IsDlgItemChecked(HWND dialog, int id);
void EnableDlgItem(HWND dialog, int id);
void DisableDlgItem(HWND dialog, int id);
void SetDlgComboSel(HWND dialog, int id, int index);
int GetDlgComboSel(HWND dialog, int id);
void AddDlgComboString(HWND dialog, int id, const char* text);
// A property page's answer that keeps the page (refuses to leave it).
void SetDlgMsgResultTrue(HWND dialog);

// HTML Help of the program's help file for caller (command and data as HtmlHelpA takes
// them). When start-up could make no path for the help file (gHelpFileError), the system's
// message for why instead, titled "Tallowbrook Help", over caller's top window.
void ShowProgramHelp(HWND caller, UINT command, DWORD_PTR data);

// WM_HELP and WM_CONTEXTMENU of a dialog: the pop-up help of the control from the dialog's
// table. True when the message was one of the two (the dialog procedure returns TRUE).
bool ShowDialogPopupHelp(UINT message, WPARAM wParam, LPARAM lParam,
                         const HelpTopicMap* topics);

// The system's text for the error code in a box titled title, with the error icon.
void ShowSystemError(HWND owner, DWORD code, const char* title);

// Refuses what a field holds: the message over the dialog with the stop icon, then the field
// focused with its text selected for another try.
void RefuseDlgField(HWND dialog, const char* message, const char* caption, int field);

// What a dialog that ends with OK or Cancel gives the procedure they share. WM_INITDIALOG
// centres the dialog and adds the help button, then init sets it up and the focus (lParam is
// the dialog's); WM_HELP and WM_CONTEXTMENU show the pop-up help of the table; OK ends the
// dialog with 1 when ok says so, Cancel with 0; any other command goes to command, when set.
struct DialogForm {
    const HelpTopicMap* helpTopics;
    void (*init)(HWND dialog, LPARAM lParam);
    bool (*ok)(HWND dialog);
    void (*command)(HWND dialog, WPARAM wParam);
};

// One message of such a dialog: what its dialog procedure returns.
INT_PTR HandleDialogMessage(const DialogForm& form, HWND dialog, UINT message, WPARAM wParam,
                            LPARAM lParam);
