// The helpers every dialog uses, on a real dialog made from an in-memory template.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/ui/main_window.h"
#include "app/window_base/dialog_helpers.h"
#include "app/window_base/ui_seams.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

// Control ids used by MakeDialog and by the checks. They must differ and fit the template's WORD
// id field.
const int EDIT_ID = 100;
const int CHECK_ID = 101;
const int COMBO_ID = 102;

// A dialog template: three controls given by class atom, in dialog units.
class DialogTemplate {
public:
    // The header is 18 bytes and the three words make 6 more. With no DS_SETFONT, no font data
    // follows, so the first control starts at offset 24, already DWORD-aligned.
    DialogTemplate(short width, short height)
    {
        DLGTEMPLATE header = {};
        header.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        header.cdit = 0;
        header.cx = width;
        header.cy = height;
        Append(&header, sizeof header);
        Word(0);   // no menu
        Word(0);   // default class
        Word(0);   // no title
    }

    // Each DLGITEMTEMPLATE must start on a DWORD boundary. An item is 18 bytes plus 4 words, which
    // is 26 bytes, so the next call pads to 28 first.
    void AddControl(WORD atom, int id, DWORD style, short x, short y, short cx, short cy)
    {
        Align();
        DLGITEMTEMPLATE item = {};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = static_cast<WORD>(id);
        Append(&item, sizeof item);
        // 0xFFFF tells the dialog manager that the class is the ordinal that follows and not a
        // string.
        Word(0xFFFF);
        Word(atom);
        Word(0);   // no text
        Word(0);   // no creation data
        // The header is found again through data() after the append, because insert may have
        // reallocated the buffer. Counting cdit here keeps it equal to the number of items
        // appended.
        reinterpret_cast<DLGTEMPLATE*>(bytes_.data())->cdit++;
    }

    // The pointer is valid only while bytes_ is unchanged and the object lives. MakeDialog uses it
    // within the creating call.
    const DLGTEMPLATE* Get() const
    {
        return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data());
    }

private:
    void Append(const void* data, size_t size)
    {
        const BYTE* p = static_cast<const BYTE*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void Word(WORD w) { Append(&w, sizeof w); }
    void Align()
    {
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
    }

    std::vector<BYTE> bytes_;
};

// TRUE on WM_INITDIALOG lets the system give the first control the focus. FALSE for every other
// message leaves them to default dialog handling, so only the helpers under test act on the
// controls.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class DialogHelpersTest : public WindowTest {
protected:
    // A modeless dialog owned by the test window, with sizes in dialog units. The combo height of
    // 60 includes its drop-down list. Callers ASSERT on the handle, because EXPECT_NE does not
    // stop them.
    HWND MakeDialog(short width, short height)
    {
        DialogTemplate dialog(width, height);
        dialog.AddControl(0x0081, EDIT_ID, ES_AUTOHSCROLL, 4, 4, 80, 12);
        dialog.AddControl(0x0080, CHECK_ID, BS_AUTO3STATE, 4, 20, 80, 12);
        dialog.AddControl(0x0085, COMBO_ID, CBS_DROPDOWNLIST, 4, 36, 80, 60);
        HWND handle = CreateDialogIndirectParamA(gAppInstance, dialog.Get(), window_,
                                                 QuietDialogProc, 0);
        EXPECT_NE(handle, nullptr);
        return handle;
    }
};

TEST_F(DialogHelpersTest, CenterDialogPlacesAThirdOfTheFreeHeightDown)
{
    CreateWindowUnderTest();
    // The window is restored before SetWindowPos, and its rectangle is read back, so the
    // expectations use the real placement.
    ShowWindow(window_, SW_RESTORE);
    SetWindowPos(window_, nullptr, 100, 50, 800, 600, SWP_NOZORDER);
    RECT main;
    GetWindowRect(window_, &main);
    int mainWidth = main.right - main.left;
    int mainHeight = main.bottom - main.top;

    // Small, taller and wider than the main window: a large one overhangs it above and to
    // the left.
    const int sizes[][2] = {{200, 120}, {300, 900}, {1200, 100}};
    // Each case is traced for an 800 by 600 main window at 100, 50. A 200 by 120 dialog lands at
    // 400, 210. A 300 by 900 dialog has top 50 + (600 − 900) / 3 = −50. A 1200-wide dialog has
    // left 100 + (800 − 1200) / 2 = −100.
    for (const auto& size : sizes) {
        HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, size[0], size[1],
                                      window_, nullptr, gAppInstance, nullptr);
        CenterDialog(dialog);
        RECT placed;
        GetWindowRect(dialog, &placed);
        EXPECT_EQ(placed.left, main.left + (mainWidth - size[0]) / 2) << size[0];
        EXPECT_EQ(placed.top, main.top + (mainHeight - size[1]) / 3) << size[1];
        // Centring moves the dialog without resizing it.
        EXPECT_EQ(placed.right - placed.left, size[0]);
        DestroyWindow(dialog);
    }

    // Without a main window the desktop is the reference.
    HWND saved = gMainWindow;
    // EXPECT failures do not return, so gMainWindow is always restored at the end of the test.
    gMainWindow = nullptr;
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 120, nullptr, nullptr,
                                  gAppInstance, nullptr);
    CenterDialog(dialog);
    RECT desktop, placed;
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(dialog, &placed);
    EXPECT_EQ(placed.left, desktop.left + (desktop.right - desktop.left - 200) / 2);
    EXPECT_EQ(placed.top, desktop.top + (desktop.bottom - desktop.top - 120) / 3);
    DestroyWindow(dialog);
    gMainWindow = saved;
}

TEST_F(DialogHelpersTest, ControlHelpersActOnTheDialogsControls)
{
    CreateWindowUnderTest();
    HWND dialog = MakeDialog(120, 80);
    ASSERT_NE(dialog, nullptr);

    AddContextHelpButton(dialog);
    EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);

    SetDlgItemTextA(dialog, EDIT_ID, "Quarter 1");
    FocusDlgItemSelectAll(dialog, EDIT_ID);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, EDIT_ID));
    // Start is preset to 1, so reading 0 proves that EM_GETSEL wrote it.
    DWORD start = 1, end = 0;
    SendDlgItemMessageA(dialog, EDIT_ID, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 9u);

    EXPECT_EQ(IsDlgItemChecked(dialog, CHECK_ID), 0);
    SetDlgItemCheck(dialog, CHECK_ID, 1);
    EXPECT_EQ(IsDlgItemChecked(dialog, CHECK_ID), 1);
    // A three-state box set to indeterminate reads as 0. Only a full check counts as checked.
    SetDlgItemCheck(dialog, CHECK_ID, BST_INDETERMINATE);
    EXPECT_EQ(IsDlgItemChecked(dialog, CHECK_ID), 0);

    DisableDlgItem(dialog, CHECK_ID);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, CHECK_ID)));
    EnableDlgItem(dialog, CHECK_ID);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, CHECK_ID)));

    AddDlgComboString(dialog, COMBO_ID, "tab delimited");
    AddDlgComboString(dialog, COMBO_ID, "quote comma");
    AddDlgComboString(dialog, COMBO_ID, "comma separated");
    EXPECT_EQ(SendDlgItemMessageA(dialog, COMBO_ID, CB_GETCOUNT, 0, 0), 3);
    // Strings added without a selection leave the combo at CB_ERR.
    EXPECT_EQ(GetDlgComboSel(dialog, COMBO_ID), CB_ERR);
    SetDlgComboSel(dialog, COMBO_ID, 2);
    EXPECT_EQ(GetDlgComboSel(dialog, COMBO_ID), 2);

    // The result is cleared first, so the 1 read below can only come from SetDlgMsgResultTrue.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    SetDlgMsgResultTrue(dialog);
    EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), 1);
    DestroyWindow(dialog);
}

TEST_F(DialogHelpersTest, PopupHelpPassesTheControlAndTheDialogsTable)
{
    CreateWindowUnderTest();
    HWND dialog = MakeDialog(120, 80);
    HWND edit = GetDlgItem(dialog, EDIT_ID);
    // Static, so the table outlives the calls that record its address, and the right-click call is
    // compared with it below. The {0, 0} pair closes the table.
    static const HelpTopicMap TOPICS[] = {{EDIT_ID, 400}, {CHECK_ID, 0xFFFFFFFF}, {0, 0}};
    // Recorded help calls from window creation are cleared, so the indexes below count only these
    // calls.
    TestUiSeams().Reset();

    HELPINFO help = {};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = EDIT_ID;
    help.hItemHandle = edit;
    EXPECT_TRUE(ShowDialogPopupHelp(WM_HELP, 0, reinterpret_cast<LPARAM>(&help), TOPICS));
    EXPECT_TRUE(ShowDialogPopupHelp(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit),
                                    MAKELPARAM(10, 10), TOPICS));
    // A message that is not a help request returns false and records no call, which keeps the
    // count at two.
    EXPECT_FALSE(ShowDialogPopupHelp(WM_COMMAND, IDOK, 0, TOPICS));

    ASSERT_EQ(TestUiSeams().helpCalls.size(), 2u);
    const FakeUiSeams::HelpCall& f1 = TestUiSeams().helpCalls[0];
    EXPECT_EQ(f1.caller, edit);
    EXPECT_EQ(f1.file, std::string(gHelpFilePath));
    EXPECT_EQ(f1.command, 0x0011u);   // HH_TP_HELP_WM_HELP
    // The table is read as flat DWORDs, with each control id followed by its topic. Pair k sits at
    // indexes 2k and 2k + 1, so the closing pair is at indexes 4 and 5.
    const DWORD* pairs = reinterpret_cast<const DWORD*>(f1.data);
    EXPECT_EQ(pairs[0], static_cast<DWORD>(EDIT_ID));
    EXPECT_EQ(pairs[1], 400u);
    EXPECT_EQ(pairs[3], 0xFFFFFFFFu);
    EXPECT_EQ(pairs[4], 0u);
    EXPECT_EQ(pairs[5], 0u);
    const FakeUiSeams::HelpCall& rightClick = TestUiSeams().helpCalls[1];
    EXPECT_EQ(rightClick.caller, edit);
    EXPECT_EQ(rightClick.command, 0x0010u);   // HH_TP_HELP_CONTEXTMENU
    // For a right click the table pointer itself is passed through unchanged.
    EXPECT_EQ(rightClick.data, reinterpret_cast<DWORD_PTR>(TOPICS));
    DestroyWindow(dialog);
}

}  // namespace
