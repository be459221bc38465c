// The PASSWORD dialog shown for real over the main window and driven by the dialog driver:
// it types into the field where the caret stands and clicks the buttons, one scripted step
// per tick, while the test checks what the dialog shows and does.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "app/model/class_file.h"
#include "app/model/class_password.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/document.h"
#include "app/ui/main_window.h"
#include "app/ui/password_dialog.h"
#include "app/window_base/ui_seams.h"
#include "tests/model/class_file_sink.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

class PasswordDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        TestUiSeams().Reset();   // the window's start-up has called HTML Help
        memset(gLastPasswordHash, 0, sizeof gLastPasswordHash);
        CopyStringSafe(gClassFileTitle, "Math 3.tbk");
        CopyStringSafe(gOpenedPasswordHash, "537219012");   // "abc"
    }

    void TearDown() override
    {
        memset(gLastPasswordHash, 0, sizeof gLastPasswordHash);
        gPasswordPrompt = RefuseProtectedClass;
        WindowTest::TearDown();
    }

    // Runs the prompt with the steps of the script driving the dialog.
    int Prompt(const std::vector<DialogStep>& steps)
    {
        int result = -1;
        RunDialogScript([this, &result] { result = PromptForPassword(window_); }, steps);
        return result;
    }
};

// A wrong password is refused with the message and the field selected for another try;
// the right one opens, and then opens the next class of the same password unasked.
TEST_F(PasswordDialogTest, AWrongPasswordIsRefusedAndTheRightOneOpens)
{
    auto first = [this](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), "Opening 'Math 3.tbk'");
        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_PASSWORD_LABEL)), "Enter Password");
        HWND edit = GetDlgItem(dialog, IDC_PASSWORD);
        EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD);
        EXPECT_NE(SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        EXPECT_EQ(GetFocus(), edit);
        EXPECT_EQ(GetParent(dialog), window_);

        // Centred across the main window and a third of the free height down.
        RECT main, box;
        GetWindowRect(window_, &main);
        GetWindowRect(dialog, &box);
        EXPECT_EQ(box.left, main.left + ((main.right - main.left) - (box.right - box.left)) / 2);
        EXPECT_EQ(box.top, main.top + ((main.bottom - main.top) - (box.bottom - box.top)) / 3);

        TypeAtCaret(dialog, IDC_PASSWORD, "ABC");
        ClickButton(dialog, IDOK);
        EXPECT_TRUE(IsWindowVisible(dialog));
        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, WRONG_PASSWORD_MESSAGE);
        EXPECT_EQ(boxes[0].caption, "Password");
        EXPECT_EQ(boxes[0].flags, MSGBOX_ICONSTOP);
        EXPECT_EQ(boxes[0].owner, dialog);
        EXPECT_EQ(GetFocus(), edit);
        DWORD start = 0, end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 3u);
        EXPECT_EQ(gLastPasswordHash[0], 0);
    };
    // The selected wrong text is typed over.
    auto second = [](HWND dialog) {
        TypeAtCaret(dialog, IDC_PASSWORD, "abc");
        ClickButton(dialog, IDOK);
    };
    EXPECT_EQ(Prompt({first, second}), 1);
    EXPECT_STREQ(gLastPasswordHash, "537219012");
    EXPECT_EQ(TestPlatform().messageBoxes.size(), 1u);

    CopyStringSafe(gClassFileTitle, "Science.tbk");
    EXPECT_EQ(Prompt({}), 1);
}

// Only the first 15 characters count.
TEST_F(PasswordDialogTest, APasswordCountsItsFirstFifteenCharacters)
{
    char hash[PASSWORD_HASH_SIZE];
    HashPassword("abcdefghijklmno", hash);
    CopyStringSafe(gOpenedPasswordHash, hash);
    auto typeLonger = [](HWND dialog) {
        TypeAtCaret(dialog, IDC_PASSWORD, "abcdefghijklmnoXYZ");
        ClickButton(dialog, IDOK);
    };
    EXPECT_EQ(Prompt({typeLonger}), 1);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

// F1 and a right click over the dialog give the pop-up help of its controls.
TEST_F(PasswordDialogTest, HelpPopsUpForItsControls)
{
    HWND edit = nullptr;
    auto askHelp = [&edit](HWND dialog) {
        edit = AskHelpOver(dialog, IDC_PASSWORD);
        ClickButton(dialog, IDCANCEL);
    };
    EXPECT_EQ(Prompt({askHelp}), 0);

    const auto& calls = TestUiSeams().helpCalls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, HH_TP_HELP_WM_HELP_COMMAND);
    EXPECT_EQ(calls[1].command, HH_TP_HELP_CONTEXTMENU_COMMAND);
    EXPECT_EQ(calls[0].caller, edit);
    EXPECT_EQ(calls[1].caller, edit);
    ExpectHelpTopics(calls[0].data, {{508, 400}, {509, 400}, {1, 401}, {2, 402}, {0, 0}});
}

// Through the class file reader: a wrong password and Cancel leave a new class; the right
// password opens the protected class.
TEST_F(PasswordDialogTest, OpeningAProtectedClassAsksForItsPassword)
{
    ResetToNewClass();
    CopyStringSafe(gClassHeader.school, "Protected School");
    CopyStringSafe(gClassHeader.passwordHash, "537219012");
    ClassFileSinkToMemory file;
    ASSERT_TRUE(EncodeClassFile(&file));
    gPasswordPrompt = PromptForPassword;

    ResetToNewClass();
    CopyStringSafe(gClassHeader.school, "The class open before");
    auto wrong = [](HWND dialog) {
        TypeAtCaret(dialog, IDC_PASSWORD, "abd");
        ClickButton(dialog, IDOK);
    };
    auto cancel = [](HWND dialog) { ClickButton(dialog, IDCANCEL); };
    RunDialogScript(
        [&] { EXPECT_EQ(DecodeClassFile(window_, file.data.data(), file.data.size()), 1); },
        {wrong, cancel});
    EXPECT_STREQ(gClassHeader.school, "school");
    EXPECT_STREQ(gClassHeader.passwordHash, "");
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text, WRONG_PASSWORD_MESSAGE);

    auto right = [](HWND dialog) {
        TypeAtCaret(dialog, IDC_PASSWORD, "abc");
        ClickButton(dialog, IDOK);
    };
    RunDialogScript(
        [&] { EXPECT_EQ(DecodeClassFile(window_, file.data.data(), file.data.size()), 0); },
        {right});
    EXPECT_STREQ(gClassHeader.school, "Protected School");
    EXPECT_STREQ(gClassHeader.passwordHash, "537219012");
}

}  // namespace
