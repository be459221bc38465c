// What every dialog of the program does the same way: placement over the main window, the
// title-bar help button, pop-up help from the help file, and small control operations.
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

// WM_HELP and WM_CONTEXTMENU of a dialog: the pop-up help of the control from the dialog's
// table. True when the message was one of the two (the dialog procedure returns TRUE).
bool ShowDialogPopupHelp(UINT message, WPARAM wParam, LPARAM lParam,
                         const HelpTopicMap* topics);
