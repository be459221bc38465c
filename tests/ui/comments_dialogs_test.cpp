// The Edit menu's comment and footnote dialogs and Help > About, driven for real over the
// main window: what they show, what they store, and the undo step of each.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_stats.h"
#include "app/resources/resource.h"
#include "app/ui/about_dialog.h"
#include "app/ui/comments_dialogs.h"
#include "app/exchange/email_settings_dialogs_win32.h"
#include "app/ui/grid_layout.h"
#include "app/ui/main_window.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "tests/common/class_fill.h"
#include "tests/model/fake_platform.h"
#include "tests/reports/report_view_fixture.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/paint_recording.h"
#include "tests/ui/window_test.h"

namespace {

class CommentsDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        ResetToNewClass();
        ClearUndo();
        AddStudents(4);
        gViewMode = VIEW_GRADEBOOK;
        gSelectedStudent = -1;
        gClassModified = 0;
        TestPlatform().messageBoxes.clear();
    }

    void TearDown() override
    {
        gSelectedStudent = -1;
        gCurrentTerm = 0;
        WindowTest::TearDown();
    }

    void Command(int id, const std::vector<DialogStep>& steps)
    {
        RunDialogScript([this, id] { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0); },
                        steps);
    }

    void Undo() { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_UNDO, 0), 0); }

    // Four quarters, the third current.
    void ThirdOfFourQuarters()
    {
        gClassHeader.lastTermIndex = LAYOUT_QUARTERS;
        gCurrentTerm = 2;
    }
};

std::string Field(HWND dialog, int id)
{
    return WindowText(GetDlgItem(dialog, id));
}

// Global comments: the current term's two texts, the copy box cleared; OK in the third of
// four quarters with the box checked writes the third and fourth terms only, as one undo
// step.
TEST_F(CommentsDialogTest, GlobalCommentsCopiedIntoLaterTermsAndUndone)
{
    ThirdOfFourQuarters();
    for (int t = 0; t < MAX_TERMS; t++) {
        snprintf(gGlobalCommentBefore[t], 256, "before %d", t);
        snprintf(gGlobalCommentAfter[t], 256, "after %d", t);
    }
    char beforeTexts[MAX_TERMS][256];
    memcpy(beforeTexts, gGlobalCommentBefore, sizeof beforeTexts);
    Command(IDM_EDIT_GLOBAL_COMMENTS, {[](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), "Global Comments");
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        EXPECT_EQ(Field(dialog, IDC_GLOBAL_BEFORE), "before 2");
        EXPECT_EQ(Field(dialog, IDC_GLOBAL_AFTER), "after 2");
        EXPECT_FALSE(IsChecked(dialog, IDC_GLOBAL_COPY));
        EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_GLOBAL_BEFORE));
        TypeInto(dialog, IDC_GLOBAL_BEFORE, "Well done.");
        TypeInto(dialog, IDC_GLOBAL_AFTER, "See me.");
        ClickButton(dialog, IDC_GLOBAL_COPY);
        ClickButton(dialog, IDOK);
    }});
    EXPECT_STREQ(gGlobalCommentBefore[0], "before 0");
    EXPECT_STREQ(gGlobalCommentBefore[1], "before 1");
    EXPECT_STREQ(gGlobalCommentBefore[2], "Well done.");
    EXPECT_STREQ(gGlobalCommentBefore[3], "Well done.");
    EXPECT_STREQ(gGlobalCommentBefore[4], "before 4");
    EXPECT_STREQ(gGlobalCommentAfter[1], "after 1");
    EXPECT_STREQ(gGlobalCommentAfter[3], "See me.");
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(gUndo.kind, UNDO_GLOBAL_COMMENTS);
    Undo();
    EXPECT_EQ(memcmp(beforeTexts, gGlobalCommentBefore, sizeof beforeTexts), 0);
    EXPECT_STREQ(gGlobalCommentAfter[2], "after 2");

    // Cancel stores nothing.
    gClassModified = 0;
    Command(IDM_EDIT_GLOBAL_COMMENTS, {[](HWND dialog) {
        TypeInto(dialog, IDC_GLOBAL_BEFORE, "Lost");
        ClickButton(dialog, IDCANCEL);
    }});
    EXPECT_STREQ(gGlobalCommentBefore[2], "before 2");
    EXPECT_EQ(gClassModified, 0u);
}

// Every comment field stops at 254 characters; what is stored ends there.
TEST_F(CommentsDialogTest, CommentFieldsStopAt254Characters)
{
    std::string typed(300, 'x');
    Command(IDM_EDIT_GLOBAL_COMMENTS, {[&typed](HWND dialog) {
        TypeInto(dialog, IDC_GLOBAL_AFTER, typed.c_str());
        EXPECT_EQ(Field(dialog, IDC_GLOBAL_AFTER).size(), 254u);
        ClickButton(dialog, IDOK);
    }});
    EXPECT_EQ(strlen(gGlobalCommentAfter[0]), 254u);
    Command(IDM_EDIT_STUDENT_COMMENTS, {[&typed](HWND dialog) {
        TypeInto(dialog, IDC_COMMENT_TEXT, typed.c_str());
        EXPECT_EQ(Field(dialog, IDC_COMMENT_TEXT).size(), 254u);
        ClickButton(dialog, IDOK);
    }});
    EXPECT_EQ(strlen(gStudentComments[0][0]), 254u);
}

// The student shown first: the selected row, else the first student; a selected row without
// a student (past the last) shows the first too, so nothing is written to an empty slot.
TEST_F(CommentsDialogTest, StudentCommentsOpenOnAListedStudent)
{
    struct Case {
        ViewMode view;
        int selected;
        int shown;
    };
    const Case cases[] = {{VIEW_GRADEBOOK, -1, 0}, {VIEW_GRADEBOOK, 2, 2},
                          {VIEW_ATTENDANCE, 3, 3},  {VIEW_GRADEBOOK, 7, 0},
                          {VIEW_ATTENDANCE, 4, 0},  {VIEW_SEATING_CHART, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.view) + " row " + std::to_string(c.selected));
        gViewMode = c.view;
        gSelectedStudent = c.selected;
        Command(IDM_EDIT_STUDENT_COMMENTS, {[&c](HWND dialog) {
            EXPECT_EQ(WindowText(dialog), "Student Comments");
            EXPECT_EQ(ListSelection(dialog, IDC_COMMENT_STUDENT), c.shown);
            EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_COMMENT_STUDENT, CB_GETCOUNT, 0, 0), 4);
            TypeInto(dialog, IDC_COMMENT_TEXT, "Shown first");
            ClickButton(dialog, IDOK);
        }});
        EXPECT_EQ(gSelectedStudent, c.selected);
        EXPECT_STREQ(gStudentComments[c.shown][0], "Shown first");
        for (int s = 4; s < MAX_STUDENTS; s++)
            ASSERT_EQ(gStudentComments[s][0][0], 0) << s;
        gStudentComments[c.shown][0][0] = 0;
    }
}

// Switching students stores what was typed for the one shown before; Esc then keeps it and
// the class stays modified; one Undo restores every comment as it was.
TEST_F(CommentsDialogTest, SwitchingStoresAndEscapeKeeps)
{
    CopyStringSafe(gStudentComments[1][0], "Old comment");
    Command(IDM_EDIT_STUDENT_COMMENTS, {[](HWND dialog) {
        TypeInto(dialog, IDC_COMMENT_TEXT, "First typed");
        ChooseListEntry(dialog, IDC_COMMENT_STUDENT, 1);
        EXPECT_EQ(Field(dialog, IDC_COMMENT_TEXT), "Old comment");
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_COMMENT_TEXT));
        TypeInto(dialog, IDC_COMMENT_TEXT, "Second typed");
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_STREQ(gStudentComments[0][0], "First typed");
    EXPECT_STREQ(gStudentComments[1][0], "Old comment");
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(gUndo.kind, UNDO_STUDENT_COMMENTS);
    Undo();
    EXPECT_STREQ(gStudentComments[0][0], "");
    EXPECT_STREQ(gStudentComments[1][0], "Old comment");
}

// Done stores the comment shown and the report switch; with the copy box checked in the
// third of four quarters the comment goes to the third and fourth terms only.
TEST_F(CommentsDialogTest, DoneStoresTheCommentAndTheReportSwitch)
{
    ThirdOfFourQuarters();
    gReportOptions = 0;
    for (int t = 0; t < MAX_TERMS; t++)
        snprintf(gStudentComments[2][t], 256, "term %d", t);
    gSelectedStudent = 2;
    Command(IDM_EDIT_STUDENT_COMMENTS, {[](HWND dialog) {
        EXPECT_FALSE(IsChecked(dialog, IDC_COMMENT_SHOW));
        EXPECT_FALSE(IsChecked(dialog, IDC_COMMENT_COPY));
        EXPECT_EQ(Field(dialog, IDC_COMMENT_TEXT), "term 2");
        EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_COMMENT_TEXT));
        EXPECT_EQ(Field(dialog, IDOK), "Done");
        TypeInto(dialog, IDC_COMMENT_TEXT, "Copied on");
        ClickButton(dialog, IDC_COMMENT_COPY);
        ClickButton(dialog, IDC_COMMENT_SHOW);
        ClickButton(dialog, IDOK);
    }});
    EXPECT_STREQ(gStudentComments[2][1], "term 1");
    EXPECT_STREQ(gStudentComments[2][2], "Copied on");
    EXPECT_STREQ(gStudentComments[2][3], "Copied on");
    EXPECT_STREQ(gStudentComments[2][4], "term 4");
    EXPECT_EQ(gReportOptions, REPORT_STUDENT_COMMENTS);

    Command(IDM_EDIT_STUDENT_COMMENTS, {[](HWND dialog) {
        EXPECT_TRUE(IsChecked(dialog, IDC_COMMENT_SHOW));
        ClickButton(dialog, IDC_COMMENT_SHOW);
        ClickButton(dialog, IDOK);
    }});
    EXPECT_EQ(gReportOptions, 0u);
}

// In the student report views the dialog opens on the student of the page at the top, and a
// switch scrolls the window to the chosen student's first page: in Student Scores; in Student
// Summary on pages whose wide margins leave every student's blocks several pages; and in
// Student Attendance on such pages, where the second student's list of every day of the term
// takes him two pages, everyone else's one.
TEST_F(CommentsDialogTest, StudentReportViewsFollowTheChosenStudent)
{
    uint32_t first = 0, last = 0;
    ASSERT_TRUE(GetTermDaySlots(gCurrentTerm, &first, &last));
    for (uint32_t day = first; day <= last; day++)
        gAttendance[1][day] = 0;
    gReportOptions |= REPORT_GRADES_SUMMARY | REPORT_SIGNATURE_LINE;
    gPageGeometry.top = gPageGeometry.bottom = 4375;
    auto studentAtTop = [] {
        std::vector<std::string> names = StudentNamesIn(RecordReportPage(ReportPageAtTop()));
        return names.size() == 1 ? names[0] : std::string();
    };
    for (ViewMode view : {VIEW_STUDENT_SCORES, VIEW_STUDENT_SUMMARY, VIEW_STUDENT_ATTENDANCE}) {
        SCOPED_TRACE("view " + std::to_string(view));
        ShowReportView(window_, view);
        if (view == VIEW_STUDENT_SUMMARY) {
            ASSERT_GE(GetLastReportPage() + 1, 2 * CountStudents());
        } else if (view == VIEW_STUDENT_ATTENDANCE) {
            ASSERT_EQ(GetLastReportPage() + 1, CountStudents() + 1);
        }
        ASSERT_EQ(StudentOfReportPageAtTop(), 0);
        Command(IDM_EDIT_STUDENT_COMMENTS, {[&](HWND dialog) {
            EXPECT_EQ(ListSelection(dialog, IDC_COMMENT_STUDENT), 0);
            ChooseListEntry(dialog, IDC_COMMENT_STUDENT, 3);
            EXPECT_EQ(StudentOfReportPageAtTop(), 3);
            EXPECT_EQ(studentAtTop(), gStudents[3].name);
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_POS;
            GetScrollInfo(window_, SB_VERT, &info);
            EXPECT_EQ(info.nPos, gScrollState.firstRow);
            ChooseListEntry(dialog, IDC_COMMENT_STUDENT, 1);
            EXPECT_EQ(StudentOfReportPageAtTop(), 1);
            EXPECT_EQ(studentAtTop(), gStudents[1].name);
            ClickButton(dialog, IDOK);
        }});
        Command(IDM_EDIT_STUDENT_COMMENTS, {[](HWND dialog) {
            EXPECT_EQ(ListSelection(dialog, IDC_COMMENT_STUDENT), 1);
            ClickButton(dialog, IDOK);
        }});
    }
    gViewMode = VIEW_GRADEBOOK;
}

// Footnotes: the eight texts, at most 21 characters typed; OK stores them trimmed as one
// undo step, and marks the class modified even without a change.
TEST_F(CommentsDialogTest, FootnotesStoredTrimmedAndUndone)
{
    char before[MAX_FOOTNOTES][22];
    memcpy(before, gFootnotes, sizeof before);
    Command(IDM_EDIT_FOOTNOTES, {[](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), "Edit Footnotes");
        EXPECT_EQ(Field(dialog, IDC_FOOTNOTE), "Late");
        EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_FOOTNOTE));
        EXPECT_EQ(Field(dialog, IDC_FOOTNOTE_LABEL + 7), "8.");
        TypeInto(dialog, IDC_FOOTNOTE + 1, "   Missing work  ");
        TypeInto(dialog, IDC_FOOTNOTE + 7, "abcdefghijklmnopqrstuvwxyz");
        EXPECT_EQ(Field(dialog, IDC_FOOTNOTE + 7), "abcdefghijklmnopqrstu");
        ClickButton(dialog, IDOK);
    }});
    EXPECT_STREQ(gFootnotes[0], "Late");
    EXPECT_STREQ(gFootnotes[1], "Missing work");
    EXPECT_STREQ(gFootnotes[7], "abcdefghijklmnopqrstu");
    EXPECT_EQ(gUndo.kind, UNDO_FOOTNOTES);
    Undo();
    EXPECT_EQ(memcmp(before, gFootnotes, sizeof before), 0);

    gClassModified = 0;
    ClearUndo();
    Command(IDM_EDIT_FOOTNOTES, {[](HWND dialog) { ClickButton(dialog, IDOK); }});
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(gUndo.kind, UNDO_FOOTNOTES);

    gClassModified = 0;
    Command(IDM_EDIT_FOOTNOTES, {[](HWND dialog) {
        TypeInto(dialog, IDC_FOOTNOTE, "Gone");
        ClickButton(dialog, IDCANCEL);
    }});
    EXPECT_STREQ(gFootnotes[0], "Late");
    EXPECT_EQ(gClassModified, 0u);
}

TEST_F(CommentsDialogTest, PopupHelpOfTheDialogs)
{
    struct Case {
        int command;
        int control;
        std::vector<HelpTopicMap> topics;
    };
    std::vector<HelpTopicMap> footnotes;
    for (int i = 0; i < 8; i++)
        footnotes.push_back({static_cast<uint32_t>(530 + i), 720});
    footnotes.push_back({538, 720});
    footnotes.push_back({539, 720});
    for (int i = 0; i < 8; i++)
        footnotes.push_back({static_cast<uint32_t>(540 + i), 720});
    footnotes.insert(footnotes.end(), {{IDOK, 721}, {IDCANCEL, 722}, {0, 0}});
    const Case cases[] = {
        {IDM_EDIT_GLOBAL_COMMENTS, IDC_GLOBAL_COPY,
         {{510, 700}, {511, 700}, {515, 701}, {516, 701}, {517, 702}, {1, 703}, {2, 704},
          {0, 0}}},
        {IDM_EDIT_STUDENT_COMMENTS, IDC_COMMENT_TEXT,
         {{520, 710}, {521, 711}, {522, 712}, {523, 713}, {1, 714}, {0, 0}}},
        {IDM_EDIT_FOOTNOTES, IDC_FOOTNOTE + 3, footnotes},
    };
    for (const Case& c : cases) {
        Command(c.command, {[&c](HWND dialog) {
            TestUiSeams().Reset();
            HWND control = AskHelpOver(dialog, c.control);
            ASSERT_EQ(TestUiSeams().helpCalls.size(), 2u);
            EXPECT_EQ(TestUiSeams().helpCalls[0].caller, control);
            EXPECT_EQ(TestUiSeams().helpCalls[1].caller, control);
            ExpectHelpTopics(TestUiSeams().helpCalls[0].data, c.topics);
            ExpectHelpTopics(TestUiSeams().helpCalls[1].data, c.topics);
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }});
    }
}

// About: the picture at the top left in its own size and three lines centred across it,
// the version first, at the dialog font's line height at zoom 4; the dialog's client area
// holds the picture, and Esc closes it.
TEST_F(CommentsDialogTest, AboutDrawsThePictureAndTheVersion)
{
    PaintRecording drawn = RecordPaint([](HDC dc) { DrawAboutPicture(dc); });
    ASSERT_EQ(drawn.copies.size(), 1u);
    EXPECT_EQ(drawn.copies[0].left, 0);
    EXPECT_EQ(drawn.copies[0].top, 0);
    EXPECT_EQ(drawn.copies[0].right, 360);
    EXPECT_EQ(drawn.copies[0].bottom, 220);
    ASSERT_EQ(drawn.texts.size(), 3u);
    EXPECT_EQ(drawn.texts[0].text, "Version 6.7");
    int line = gGridLayout.lineHeight * 4 / gGridLayout.zoomLevel;
    for (int i = 0; i < 3; i++) {
        const RecordedText& text = drawn.texts[i];
        EXPECT_NEAR(text.x + text.width / 2.0, 180, 1.0) << text.text;
        EXPECT_EQ(text.y, 110 - line + i * line) << text.text;
        EXPECT_EQ(text.font.face, "Arial Bold") << text.text;
        EXPECT_EQ(text.font.weight, FW_BOLD) << text.text;
    }

    Command(IDM_ABOUT, {[](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), "About Tallowbrook");
        RECT client;
        GetClientRect(dialog, &client);
        EXPECT_GE(client.right, 360);
        EXPECT_GE(client.bottom, 220);
        EXPECT_EQ(GetWindow(dialog, GW_CHILD), nullptr);
        // Any other command leaves it open.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindowVisible(dialog));
        SendMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }});
}

}  // namespace
