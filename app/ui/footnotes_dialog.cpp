/*
 * Edits the class's footnote texts in a modal dialog: EditFootnotes ends the open cell edit and
 * clears the row or column selection, then runs FootnotesDlgProc, which hands every message to
 * HandleDialogMessage with this file's help topics, starter and OK handler. The starter fills one
 * edit box per footnote from gFootnotes; OK records an undo step and then writes the boxes back.
 */
#include "app/ui/footnotes_dialog.h"

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_paint.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "app/window_base/window_services.h"

const HelpTopicMap FOOTNOTES_HELP_TOPICS[] = {
    {IDC_FOOTNOTE + 0, 720},       {IDC_FOOTNOTE + 1, 720},       {IDC_FOOTNOTE + 2, 720},
    {IDC_FOOTNOTE + 3, 720},       {IDC_FOOTNOTE + 4, 720},       {IDC_FOOTNOTE + 5, 720},
    {IDC_FOOTNOTE + 6, 720},       {IDC_FOOTNOTE + 7, 720},       {IDC_FOOTNOTE_HEADING, 720},
    {IDC_FOOTNOTE_HEADING_2, 720}, {IDC_FOOTNOTE_LABEL + 0, 720}, {IDC_FOOTNOTE_LABEL + 1, 720},
    {IDC_FOOTNOTE_LABEL + 2, 720}, {IDC_FOOTNOTE_LABEL + 3, 720}, {IDC_FOOTNOTE_LABEL + 4, 720},
    {IDC_FOOTNOTE_LABEL + 5, 720}, {IDC_FOOTNOTE_LABEL + 6, 720}, {IDC_FOOTNOTE_LABEL + 7, 720},
    {IDOK, 721},                   {IDCANCEL, 722},               {0, 0}};

namespace {

// One less than a footnote's buffer size, so that EM_LIMITTEXT's character count leaves room for
// the terminating null.
const int FOOTNOTE_LIMIT = sizeof gFootnotes[0] - 1;

void InitFootnotesDialog(HWND dialog, LPARAM)
{
    for (int i = 0; i < MAX_FOOTNOTES; i++) {
        SendDlgItemMessageA(dialog, IDC_FOOTNOTE + i, EM_LIMITTEXT, FOOTNOTE_LIMIT, 0);
        SetDlgItemTextA(dialog, IDC_FOOTNOTE + i, gFootnotes[i]);
    }
    FocusDlgItemSelectAll(dialog, IDC_FOOTNOTE);
}

void ReadFootnotes(HWND dialog)
{
    // The class is marked modified on every OK, whether or not any text changed.
    gClassModified = 1;
    for (int i = 0; i < MAX_FOOTNOTES; i++) {
        char text[sizeof gFootnotes[0]] = "";
        GetDlgItemTextA(dialog, IDC_FOOTNOTE + i, text, sizeof text);
        TrimWhiteSpace(text);
        CopyStringSafe(gFootnotes[i], text);
    }
}

bool OnFootnotesOk(HWND dialog)
{
    // The undo step is taken before the read, so it holds the texts as they were.
    SaveUndoFootnotes();
    ReadFootnotes(dialog);
    return true;
}

}  // namespace

INT_PTR CALLBACK FootnotesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DialogForm FORM = {FOOTNOTES_HELP_TOPICS, InitFootnotesDialog, OnFootnotesOk,
                                    nullptr};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

void EditFootnotes(HWND window)
{
    // The footnotes belong to a class, and the multiple-class report has none of its own.
    if (gViewMode == VIEW_MULTIPLE_CLASS_REPORT)
        return;
    ClearRowColumnSelection(window);
    if (CommitCellEdit(window, END_STORE) != 0)
        return;
    // Only a dialog result of 1, the value of IDOK, repaints the window.
    if (DialogBoxParamA(gAppInstance, "FOOTNOTES", window, FootnotesDlgProc, 0) == 1)
        RepaintWindow(window);
}
