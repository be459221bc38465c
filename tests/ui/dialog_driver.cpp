/*
 * Runs the scripted dialog driver. RunDialogScript loads the steps into a file-level queue, starts
 * a 30 ms thread timer and calls show, whose modal loop dispatches the timer to DriveDialog. Each
 * tick finds the thread's visible dialog, waits a bounded number of ticks for it to hold the
 * focus, then pops and runs one step. The queue, the unexpected-dialog flag and the focus-wait
 * count are shared by these functions and reset by each run. The other functions are the actions
 * and queries that steps call on a control found by its id.
 */
#include "tests/ui/dialog_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "app/model/platform.h"
#include "tests/model/fake_platform.h"

namespace {

// Steps not yet run, in order. DriveDialog pops one per tick, and RunDialogScript clears what is
// left so nothing carries into the next script.
std::deque<DialogStep> gSteps;
// Set when a dialog was open while the queue was empty. It is checked once show has returned.
bool gUnexpectedDialog;
// Ticks the current step has waited for the focus. It restarts at 0 when a step runs and at the
// start of each script.
int gFocusWaits;
// Under Wine a dialog can be visible a moment before it takes the focus: steps wait up to
// this many ticks for it, so that they see the focus the dialog gave itself.
const int kMostFocusWaits = 30;

// EnumThreadWindows callback. "#32770" is the system dialog class name, so the first visible
// dialog of the thread is stored through found, and FALSE stops the enumeration. Any other window
// returns TRUE so the search goes on.
BOOL CALLBACK FindDialogWindow(HWND window, LPARAM found)
{
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (strcmp(className, "#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A tick that finds no dialog does nothing, so the timer may fire before show has opened one.
void CALLBACK DriveDialog(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialogWindow, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr)
        return;
    // A dialog with no step left is posted IDCANCEL so it closes through its own cancel handling.
    // Show can then return and the test fail instead of hanging.
    if (gSteps.empty()) {
        gUnexpectedDialog = true;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    HWND focus = GetFocus();
    // The pre-increment makes the 30th waiting tick run the step even if the focus never arrives,
    // which is about 0.9 s at 30 ms a tick.
    if (focus != dialog && !IsChild(dialog, focus) && ++gFocusWaits < kMostFocusWaits) {
        // A program an earlier step started may hold the foreground: activating the dialog
        // again gives the focus back to the control the dialog chose.
        DWORD owner = 0;
        GetWindowThreadProcessId(GetForegroundWindow(), &owner);
        if (owner != GetCurrentProcessId())
            SetForegroundWindow(dialog);
        return;
    }
    gFocusWaits = 0;
    // The step is popped before it runs. If its action opens another modal dialog, the ticks
    // inside that dialog take the following steps and do not run this one again.
    DialogStep step = gSteps.front();
    gSteps.pop_front();
    step(dialog);
}

}  // namespace

void RunDialogScript(const std::function<void()>& show, const std::vector<DialogStep>& steps)
{
    gSteps.assign(steps.begin(), steps.end());
    gUnexpectedDialog = false;
    gFocusWaits = 0;
    // With a null window, SetTimer ignores the id 0 and returns a new id, which KillTimer needs.
    // The WM_TIMER is dispatched by whatever loop runs on this thread, including the modal loop of
    // show.
    UINT_PTR timer = SetTimer(nullptr, 0, 30, DriveDialog);
    show();
    // The timer is stopped before the checks, so no tick fires later in the test.
    KillTimer(nullptr, timer);
    EXPECT_TRUE(gSteps.empty()) << gSteps.size() << " steps did not run";
    EXPECT_FALSE(gUnexpectedDialog) << "a dialog was left open and cancelled";
    gSteps.clear();
}

void TypeInto(HWND dialog, int id, const char* text)
{
    HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    // The whole text is selected and then one backspace is typed, so the field is emptied through
    // the edit's own key handling, as typing would empty it.
    SendMessageA(edit, WM_CHAR, VK_BACK, 1);
    TypeAtCaret(dialog, id, text);
}

void TypeAtCaret(HWND dialog, int id, const char* text)
{
    HWND edit = GetDlgItem(dialog, id);
    // One WM_CHAR is sent per byte with a repeat count of 1. The cast keeps bytes above 127 from
    // becoming negative character codes.
    for (const char* c = text; *c != 0; c++)
        SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
}

void ClickButton(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void ChooseListEntry(HWND dialog, int id, int index)
{
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, CB_SETCURSEL, index, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog is sent that notification directly, with
    // the id in the low word and the list's handle in lParam.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

int ListSelection(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

HWND CurrentSheetPage(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

bool SelectSheetPage(HWND sheet, int index)
{
    return SendMessageA(sheet, PSM_SETCURSEL, index, 0) != FALSE;
}

void PressSheetButton(HWND sheet, int button)
{
    SendMessageA(sheet, PSM_PRESSBUTTON, button, 0);
}

bool HasFocus(HWND dialog, int id)
{
    return GetFocus() == GetDlgItem(dialog, id);
}

std::string WindowText(HWND window)
{
    // Text longer than 299 characters is cut off.
    char text[300] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool IsChecked(HWND dialog, int id)
{
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool IsEnabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

bool HasFocusAllSelected(HWND dialog, int id)
{
    HWND edit = GetDlgItem(dialog, id);
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // An empty field counts when it is focused with the selection 0, 0. A field holding "Quarter
    // 1" needs the selection 0 to 9.
    return GetFocus() == edit && start == 0 && end == static_cast<DWORD>(GetWindowTextLengthA(edit));
}

HWND AskHelpOver(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // Filled as the system fills it for F1 over a control. A stack copy is enough because
    // SendMessage returns only after the dialog has handled it.
    HELPINFO help = {};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = id;
    help.hItemHandle = control;
    SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    SendMessageA(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), MAKELPARAM(5, 5));
    return control;
}

void ExpectHelpTopics(DWORD_PTR data, const std::vector<HelpTopicMap>& expected)
{
    // Reads expected.size() entries, so data must hold at least that many.
    const HelpTopicMap* topics = reinterpret_cast<const HelpTopicMap*>(data);
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(topics[i].controlId, expected[i].controlId) << i;
        EXPECT_EQ(topics[i].topicId, expected[i].topicId) << i;
    }
}

void ExpectFieldRefused(HWND dialog, const char* message, const char* caption, int field,
                        unsigned icon)
{
    const auto& boxes = TestPlatform().messageBoxes;
    // A failed ASSERT returns only from this helper and not from the test. It keeps boxes[0] from
    // being read when there is no box.
    ASSERT_EQ(boxes.size(), 1u) << message;
    EXPECT_EQ(boxes[0].text, message);
    EXPECT_EQ(boxes[0].caption, caption);
    EXPECT_EQ(boxes[0].flags, icon);
    EXPECT_EQ(boxes[0].owner, dialog);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(HasFocusAllSelected(dialog, field)) << message;
}
