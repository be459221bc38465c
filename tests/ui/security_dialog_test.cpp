// Gradebook > Gradebook Password: the SECURITY dialog shown for real over the main window and
// driven through its fields, and the undo step it leaves.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/model/class_password.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/main_window.h"
#include "app/ui/security_dialog.h"
#include "app/ui/undo.h"
#include "app/window_base/ui_seams.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

// The hash stored in the class header once "abc" is set through the dialog. The first test checks
// it is what OK leaves behind, and later tests plant it to give the class an existing password.
const char ABC_HASH[] = "537219012";

// Each test starts with a new class that has no undo step and is marked unmodified. The records of
// message boxes and help calls start empty too, so counts such as one refusal box or two help
// calls see only what that test caused.
class SecurityDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        ResetToNewClass();
        ClearUndo();
        gClassModified = 0;
        TestPlatform().messageBoxes.clear();
        TestUiSeams().helpCalls.clear();
    }

    // The wParam is the bare id, so its high word, the notification code, is 0, as it is for a
    // menu item.
    void Command(int id) { SendMessageA(window_, WM_COMMAND, id, 0); }

    // The dialog is modal, so the driver runs the steps in order against the open dialog and
    // passes each step its handle. A step that ends with the dialog still open leaves it for the
    // next step.
    void RunPasswordCommand(const std::vector<DialogStep>& steps)
    {
        RunDialogScript([this] { Command(IDM_GRADEBOOK_PASSWORD); }, steps);
    }

    // A null old password leaves that field untouched, which the class without a password needs
    // because the field is disabled there. The step captures the pointers, not copies, so the
    // strings must outlive it; the literals used here do.
    static DialogStep Fill(const char* old, const char* fresh, const char* verify)
    {
        return [old, fresh, verify](HWND dialog) {
            if (old != nullptr)
                TypeInto(dialog, IDC_OLD_PASSWORD, old);
            TypeInto(dialog, IDC_NEW_PASSWORD, fresh);
            TypeInto(dialog, IDC_VERIFY_PASSWORD, verify);
            ClickButton(dialog, IDOK);
        };
    }

    // ASSERT_EQ returns only from this helper, not from the test, when the count of boxes is
    // wrong. The focus check proves the refused field was re-selected, ready for retyping.
    void ExpectRefusal(HWND dialog, const char* text, int field)
    {
        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, "Password");
        EXPECT_EQ(boxes[0].flags, MSGBOX_ICONSTOP);
        EXPECT_EQ(boxes[0].owner, dialog);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_TRUE(HasFocusAllSelected(dialog, field));
    }
};

// A class without a password offers only the new password; the one set can be undone.
TEST_F(SecurityDialogTest, SetsAPasswordOnAClassWithoutOne)
{
    auto check = [this](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), "Gradebook Password");
        EXPECT_EQ(GetParent(dialog), window_);
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_OLD_PASSWORD_LABEL)), "Enter Old Password");
        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_NEW_PASSWORD_LABEL)), "Enter New Password");
        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_VERIFY_PASSWORD_LABEL)),
                  "Verify New Password");
        for (int id : {IDC_OLD_PASSWORD, IDC_NEW_PASSWORD, IDC_VERIFY_PASSWORD})
            EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & ES_PASSWORD) << id;
        EXPECT_FALSE(IsEnabled(dialog, IDC_OLD_PASSWORD));
        EXPECT_FALSE(IsEnabled(dialog, IDC_OLD_PASSWORD_LABEL));
        EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_NEW_PASSWORD));
    };
    // The check runs on the freshly opened dialog before anything is typed; the second step then
    // fills it and presses OK.
    RunPasswordCommand({check, Fill(nullptr, "abc", "abc")});

    EXPECT_STREQ(gClassHeader.passwordHash, ABC_HASH);
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    char text[32];
    GetUndoMenuText(text);
    EXPECT_STREQ(text, "Undo password");
    // The first Undo gives back the empty hash. The second press on the same step redoes it, so
    // the one command toggles between undo and redo.
    Command(IDM_UNDO);
    EXPECT_STREQ(gClassHeader.passwordHash, "");
    Command(IDM_UNDO);
    EXPECT_STREQ(gClassHeader.passwordHash, ABC_HASH);
}

// Changing the password asks for the old one first; a wrong one is refused with the field
// selected, and the old password unchanged until the right one is given.
TEST_F(SecurityDialogTest, ChangingThePasswordNeedsTheOldOne)
{
    CopyStringSafe(gClassHeader.passwordHash, ABC_HASH);
    auto wrong = [this](HWND dialog) {
        EXPECT_TRUE(IsEnabled(dialog, IDC_OLD_PASSWORD));
        EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_OLD_PASSWORD));
        // "ABC" differs from the stored "abc" only in case, and it is refused, so case counts in
        // the comparison.
        Fill("ABC", "xyz", "xyz")(dialog);
        ExpectRefusal(dialog, WRONG_PASSWORD_MESSAGE, IDC_OLD_PASSWORD);
        EXPECT_STREQ(gClassHeader.passwordHash, ABC_HASH);
        EXPECT_EQ(gClassModified, 0u);
    };
    // The refused dialog stays open, so this second step types into the same dialog.
    RunPasswordCommand({wrong, Fill("abc", "xyz", "xyz")});
    char expected[PASSWORD_HASH_SIZE];
    // The expected hash comes from the same routine the dialog uses rather than from a fixed
    // constant.
    HashPassword("xyz", expected);
    EXPECT_STREQ(gClassHeader.passwordHash, expected);
    EXPECT_EQ(gUndo.kind, UNDO_PASSWORD);
}

// The new and verify texts are compared whole: 20 and 16 characters that agree in their
// first 15 are two different passwords. Cancel then changes nothing.
TEST_F(SecurityDialogTest, TwoDifferentNewPasswordsAreRefused)
{
    auto different = [this](HWND dialog) {
        Fill(nullptr, "abcdefghijklmnopqrst", "abcdefghijklmnoX")(dialog);
        ExpectRefusal(dialog, "Two different new passwords were entered.", IDC_NEW_PASSWORD);
        ClickButton(dialog, IDCANCEL);
    };
    RunPasswordCommand({different});
    // Cancel also leaves no undo step, which the next line checks.
    EXPECT_STREQ(gClassHeader.passwordHash, "");
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(gUndo.kind, UNDO_NONE);
}

// Only the first 15 characters count; an empty new password removes the protection, and
// Undo brings it back.
TEST_F(SecurityDialogTest, AnEmptyNewPasswordRemovesItAndUndoRestoresIt)
{
    char longHash[PASSWORD_HASH_SIZE];
    HashPassword("abcdefghijklmno", longHash);
    CopyStringSafe(gClassHeader.passwordHash, longHash);
    // The typed old password has 18 characters. Keeping only the first 15 drops "XYZ" and leaves
    // exactly the text the stored hash was made from, so it is accepted.
    RunPasswordCommand({Fill("abcdefghijklmnoXYZ", "", "")});
    EXPECT_STREQ(gClassHeader.passwordHash, "");
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    Command(IDM_UNDO);
    EXPECT_STREQ(gClassHeader.passwordHash, longHash);
}

TEST_F(SecurityDialogTest, HelpPopsUpForItsControls)
{
    HWND field = nullptr;
    auto askHelp = [&field](HWND dialog) {
        // The two calls checked below show that AskHelpOver leaves an F1 help call and then a
        // context-menu call. It returns the control that the first call names.
        field = AskHelpOver(dialog, IDC_VERIFY_PASSWORD);
        ClickButton(dialog, IDCANCEL);
    };
    RunPasswordCommand({askHelp});

    const auto& calls = TestUiSeams().helpCalls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, HH_TP_HELP_WM_HELP_COMMAND);
    EXPECT_EQ(calls[1].command, HH_TP_HELP_CONTEXTMENU_COMMAND);
    EXPECT_EQ(calls[0].caller, field);
    EXPECT_EQ(calls[0].file, gHelpFilePath);
    // The pointer passed to HTML Help must be this dialog's table of control and topic pairs,
    // which ends with {0, 0}.
    ExpectHelpTopics(calls[0].data, {{500, 410}, {501, 410}, {502, 411}, {503, 411}, {504, 412},
                                     {505, 412}, {1, 413}, {2, 414}, {0, 0}});
}

}  // namespace
