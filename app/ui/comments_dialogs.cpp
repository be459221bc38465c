/*
 * Runs two comment dialogs: one for the per-term comments printed before and after every student's
 * comment, and one for each student's own comment per term. Each dialog procedure hands a static
 * DialogForm of help topics and init, OK and command handlers to HandleDialogMessage. Comments
 * live in per-term arrays of 256-byte texts. A store reads the current term's text from its field
 * and, with the copy box checked, repeats it into every later term. The student dialog stores the
 * shown text whenever another student is picked, so its undo step is saved before it opens; the
 * global dialog saves its step on OK.
 */
#include "app/ui/comments_dialogs.h"

#include <cstring>

#include "app/exchange/email_settings_dialogs_win32.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/report_stats.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "app/window_base/window_services.h"

uint32_t gCommentStudent;

// Each control id is paired with a help topic, a label sharing its field's topic; the {0, 0} entry
// ends the table.
const HelpTopicMap GLOBAL_HELP_TOPICS[] = {
    {IDC_GLOBAL_BEFORE_LABEL, 700}, {IDC_GLOBAL_BEFORE, 700}, {IDC_GLOBAL_AFTER_LABEL, 701},
    {IDC_GLOBAL_AFTER, 701},        {IDC_GLOBAL_COPY, 702},   {IDOK, 703},
    {IDCANCEL, 704},                {0, 0}};

const HelpTopicMap STUDENT_HELP_TOPICS[] = {
    {IDC_COMMENT_STUDENT, 710}, {IDC_COMMENT_TEXT, 711}, {IDC_COMMENT_SHOW, 712},
    {IDC_COMMENT_COPY, 713},    {IDOK, 714},             {0, 0}};

namespace {

// A comment is a char[256] whose last byte stays 0; the fields take 254 characters.
const int COMMENT_FIELD_LIMIT = 254;
typedef char CommentText[256];

void ShowComment(HWND dialog, int id, const CommentText& comment)
{
    SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, COMMENT_FIELD_LIMIT, 0);
    char shown[COMMENT_FIELD_LIMIT + 1];
    CopyStringSafe(shown, comment);
    SetDlgItemTextA(dialog, id, shown);
}

void ReadComment(HWND dialog, int id, CommentText& comment)
{
    // A buffer size of 255 lets GetDlgItemTextA write at most 254 characters and the terminator;
    // zeroing the last byte keeps the 256-byte rule whatever the field returned.
    GetDlgItemTextA(dialog, id, comment, COMMENT_FIELD_LIMIT + 1);
    comment[sizeof comment - 1] = 0;
}

// The comment of the current term read from the field; with the copy box checked also into
// every later term of the school year.
void StoreTermComments(HWND dialog, int field, int copyBox, CommentText* perTerm)
{
    int term = CurrentTerm();
    ReadComment(dialog, field, perTerm[term]);
    if (!IsDlgItemChecked(dialog, copyBox))
        return;
    // Example: in term 1 of a year whose last term index is 3, terms 2 and 3 receive all 256
    // bytes; earlier terms keep their own text.
    for (int later = term + 1; later <= LastTermIndex(); later++)
        memcpy(perTerm[later], perTerm[term], sizeof perTerm[term]);
}

void InitGlobalDialog(HWND dialog, LPARAM)
{
    int term = CurrentTerm();
    SetDlgItemCheck(dialog, IDC_GLOBAL_COPY, BST_UNCHECKED);
    ShowComment(dialog, IDC_GLOBAL_BEFORE, gGlobalCommentBefore[term]);
    ShowComment(dialog, IDC_GLOBAL_AFTER, gGlobalCommentAfter[term]);
    FocusDlgItemSelectAll(dialog, IDC_GLOBAL_BEFORE);
}

void ReadGlobalComments(HWND dialog)
{
    // The class is marked modified without comparing texts, so every OK counts as a change.
    gClassModified = 1;
    StoreTermComments(dialog, IDC_GLOBAL_BEFORE, IDC_GLOBAL_COPY, gGlobalCommentBefore);
    StoreTermComments(dialog, IDC_GLOBAL_AFTER, IDC_GLOBAL_COPY, gGlobalCommentAfter);
}

bool OnGlobalOk(HWND dialog)
{
    SaveUndoGlobalComments();
    ReadGlobalComments(dialog);
    return true;
}

void FillStudentCommentList(HWND dialog)
{
    // The list stops at the first empty name, so each combo index is also the student's slot.
    for (int s = 0; s < MAX_STUDENTS && gStudents[s].name[0] != 0; s++)
        AddDlgComboString(dialog, IDC_COMMENT_STUDENT, gStudents[s].name);
    SetDlgComboSel(dialog, IDC_COMMENT_STUDENT, static_cast<int>(gCommentStudent));
}

void ShowStudentComment(HWND dialog)
{
    ShowComment(dialog, IDC_COMMENT_TEXT, gStudentComments[gCommentStudent][CurrentTerm()]);
    FocusDlgItemSelectAll(dialog, IDC_COMMENT_TEXT);
}

void InitStudentComment(HWND dialog, LPARAM)
{
    FillStudentCommentList(dialog);
    SetDlgItemCheck(dialog, IDC_COMMENT_SHOW,
                    (gReportOptions & REPORT_STUDENT_COMMENTS) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemCheck(dialog, IDC_COMMENT_COPY, BST_UNCHECKED);
    ShowStudentComment(dialog);
}

void StoreStudentComment(HWND dialog)
{
    gClassModified = 1;
    StoreTermComments(dialog, IDC_COMMENT_TEXT, IDC_COMMENT_COPY,
                      gStudentComments[gCommentStudent]);
}

void OnCommentStudentChanged(HWND dialog)
{
    int chosen = GetDlgComboSel(dialog, IDC_COMMENT_STUDENT);
    // A negative result means nothing is selected; picking the shown student again stores nothing.
    if (chosen < 0 || static_cast<uint32_t>(chosen) == gCommentStudent)
        return;
    // The previous student's text, with the copy box applied, is stored before the switch;
    // otherwise it would be lost when the next comment is shown.
    StoreStudentComment(dialog);
    gCommentStudent = static_cast<uint32_t>(chosen);
    ShowStudentComment(dialog);
    // The main window follows the dialog to the newly chosen student's first report page.
    ScrollToStudentPage(GetParent(dialog));
}

bool ReadStudentComment(HWND dialog)
{
    StoreStudentComment(dialog);
    // The show box sets or clears the report flag for printing student comments; the cast keeps
    // the cleared mask in the 16-bit options.
    if (IsDlgItemChecked(dialog, IDC_COMMENT_SHOW))
        gReportOptions |= REPORT_STUDENT_COMMENTS;
    else
        gReportOptions &= static_cast<uint16_t>(~REPORT_STUDENT_COMMENTS);
    return true;
}

void OnStudentCommand(HWND dialog, WPARAM command)
{
    if (LOWORD(command) == IDC_COMMENT_STUDENT && HIWORD(command) == CBN_SELCHANGE)
        OnCommentStudentChanged(dialog);
}

}  // namespace

INT_PTR CALLBACK GlobalDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The form is static, built once and reused for every message the dialog receives.
    static const DialogForm FORM = {GLOBAL_HELP_TOPICS, InitGlobalDialog, OnGlobalOk, nullptr};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK StudentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the student form has a command handler, for the student list's selection changes.
    static const DialogForm FORM = {STUDENT_HELP_TOPICS, InitStudentComment, ReadStudentComment,
                                    OnStudentCommand};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

void EditGlobalComments(HWND window)
{
    // Any row or column selection is dropped and an open cell edit is stored first; a refused edit
    // keeps the dialog from opening.
    ClearRowColumnSelection(window);
    if (CommitCellEdit(window, END_STORE) != 0)
        return;
    // The window is repainted only when the dialog ended with 1.
    if (DialogBoxParamA(gAppInstance, "GLOBAL", window, GlobalDlgProc, 0) == 1)
        RepaintWindow(window);
}

void EditStudentComments(HWND window)
{
    // The grid's selection stays: it names the student.
    if (CommitCellEdit(window, END_STORE) != 0 || CountStudents() == 0)
        return;
    // The starting student comes from FirstEmailsStudent, which is why the grid's selection is
    // left in place above.
    gCommentStudent = static_cast<uint32_t>(FirstEmailsStudent());
    // Saved before the dialog opens because switching students stores text while it is open; a
    // later Cancel does not undo those stores.
    SaveUndoStudentComments();
    if (DialogBoxParamA(gAppInstance, "STUDENT", window, StudentDlgProc, 0) == 1)
        RepaintWindow(window);
}

void ScrollToStudentPage(HWND window)
{
    int first = FirstReportPageOfStudent(static_cast<int>(gCommentStudent));
    // A student without a page, or a zero step, leaves the scroll as it was; the step check also
    // keeps the division below from dividing by zero.
    if (first < 0 || gScrollState.verticalStep <= 0)
        return;
    // Example: pages 1000 high, first page 2 and a step of 30 give top 2000 and row 66, whose top
    // at 1980 lies on page 1; the increment makes it 67, at 2010. The 64-bit product keeps large
    // page numbers from overflowing.
    int64_t top = static_cast<int64_t>(gGridLayout.pageHeight) * first;
    int64_t row = top / gScrollState.verticalStep;
    // One line further, so that the top of the window lies inside the student's first page.
    if (row > 0)
        row++;
    gScrollState.firstRow = static_cast<int32_t>(row);
    UpdateScrollBarsAndRepaint(window);
}
