// A teacher's session typed into the real window on tests/fixtures/algebra_period2.tbk, opened
// with File > Open (which counts the student the file holds after its empty slot): a new
// student, a new assignment from its date to its points, its scores walked down with Enter,
// a grade override and two attendance codes, every key sent to the window that has the
// focus. Save As writes the class to typed_session.tbk, which tests/tools/
// check_typed_session.py (the ui_typed_session_check test) reads with the independent reader
// and checks against the fixture, the typed values and the independent grade reference.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/main_window.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/cell_edit_fixture.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/fake_ui_seams.h"

namespace {

class TypingSessionTest : public CellEditTest {
protected:
    // Characters typed to whatever window has the focus.
    void TypeHere(const char* characters)
    {
        for (const char* c = characters; *c != 0; c++)
            SendMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(*c), 1);
    }

    void PressHere(WPARAM key)
    {
        HWND focus = GetFocus();
        SendMessageA(focus, WM_KEYDOWN, key, 1);
        if (IsWindow(focus))
            SendMessageA(focus, WM_KEYUP, key, 0xC0000001);
    }

    void Command(int id) { SendMessageA(window_, WM_COMMAND, id, 0); }
};

TEST_F(TypingSessionTest, ATypedSessionIsSavedWithEveryValue)
{
    const std::string output = OutputPath("typed_session.tbk");
    DeleteFileA(output.c_str());
    CommitCellEdit(window_, END_CANCEL);
    ResetToNewClass();
    gClassModified = 0;
    TestUiSeams().fileDialogAnswers.push_back(FIXTURE_DIR "\\algebra_period2.tbk");
    Command(IDM_OPEN);
    ASSERT_STREQ(gClassHeader.school, "Harbor View Middle School");
    SetFocus(window_);
    // The student the file holds after its empty slot is counted, in that slot.
    const int newStudent = ALGEBRA_STUDENTS + 1;
    ASSERT_EQ(CountStudents(), newStudent);

    // Shift+Enter: a new student in the first empty slot.
    SetShiftState(true);
    PressHere(VK_RETURN);
    SetShiftState(false);
    ASSERT_EQ(OpenField(), FieldAt(FIELD_STUDENT_NAME, newStudent, -1));
    TypeHere("Lin, Mei");
    PressHere(VK_RETURN);
    ASSERT_EQ(OpenField(), FieldAt(FIELD_STUDENT_NAME, newStudent + 1, -1));
    PressHere(VK_ESCAPE);
    ASSERT_EQ(GetFocus(), window_);

    // Enter: a new assignment, from its date down to its points and into its scores.
    PressHere(VK_RETURN);
    ASSERT_EQ(OpenField(), FieldAt(FIELD_ASSIGNMENT_DATE, -1, ALGEBRA_UNNAMED_SLOT));
    EXPECT_EQ(EditorText(), "10/14/2026");
    TypeHere("10/9/2026");
    PressHere(VK_RETURN);
    TypeHere("Quiz 2");
    PressHere(VK_RETURN);
    TypeHere("t");   // completed to "Tests"
    EXPECT_EQ(EditorText(), "Tests");
    PressHere(VK_RETURN);
    TypeHere("25");
    PressHere(VK_RETURN);
    ASSERT_EQ(OpenField(), FieldAt(FIELD_SCORE, 0, ALGEBRA_UNNAMED_SLOT));

    // The scores walked down with Enter; the locked student stays locked.
    TestPlatform().QueueAnswer(ANSWER_NO);
    const char* const scores[] = {"22", "19.5", "25", "18", "23.5", "20", "24",
                                  "e",  "b+",   "90%", "",  "21",   "15"};
    for (const char* score : scores) {
        TypeHere(score);
        PressHere(VK_RETURN);
    }
    ASSERT_EQ(OpenField(), FieldAt(FIELD_SCORE, newStudent, ALGEBRA_UNNAMED_SLOT));
    PressHere(VK_ESCAPE);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Unlock grade?");

    // A grade override, where a click on the grade opens it.
    BeginEditGradeOverride(window_, 2);
    TypeHere("88.5");
    PressHere(VK_RETURN);
    PressHere(VK_ESCAPE);

    // Today's attendance: Enter in the attendance grid.
    ShowView(VIEW_ATTENDANCE);
    SetFocus(window_);
    PressHere(VK_RETURN);
    ASSERT_EQ(gCellEdit.row, 0);
    TypeHere("t");
    PressHere(VK_RETURN);
    TypeHere("a");   // completed to "Ab"
    PressHere(VK_RETURN);
    PressHere(VK_ESCAPE);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(gClassModified, 1u);

    TestUiSeams().fileDialogAnswers.push_back(output);
    Command(IDM_SAVE_AS);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(gClassPath, output);
}

}  // namespace
