#include "app/ui/multiple_class_command.h"

#include <commdlg.h>

#include <cstring>

#include "app/exchange/credentials_win32.h"
#include "app/model/class_file_win32.h"
#include "app/model/class_tables.h"
#include "app/model/document_names.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/multiple_class_report.h"
#include "app/reports/page_setup_win32.h"
#include "app/reports/report_classes_win32.h"
#include "app/ui/cell_editor.h"
#include "app/ui/document.h"
#include "app/ui/grid_layout.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "app/window_base/ui_seams.h"

namespace {

const char DIALOG_TITLE[] = "Multiple Class Report";
const char WINDOW_TITLE[] = "Multiple Class Report - Tallowbrook";

// Room for the folder and the names of as many files as the report takes.
const DWORD FILE_LIST_SIZE = (MAX_REPORT_CLASSES + 1) * REPORT_PATH_SIZE;
char gFileList[FILE_LIST_SIZE];

// The class file dialog with several files to choose; its record is restored afterwards for
// Open and Save As. False when cancelled.
bool ChooseClassFiles(HWND window)
{
    OPENFILENAMEA& dialog = gClassFileDialog;
    OPENFILENAMEA kept = dialog;
    // One chosen path is not always followed by the empty name that ends a list.
    memset(gFileList, 0, sizeof gFileList);
    dialog.hwndOwner = window;
    dialog.lpstrFile = gFileList;
    dialog.nMaxFile = FILE_LIST_SIZE;
    dialog.lpstrFileTitle = nullptr;
    dialog.nMaxFileTitle = 0;
    dialog.lpstrTitle = DIALOG_TITLE;
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    BOOL chosen = CurrentUiSeams().ShowOpenFileDialog(&dialog);
    dialog = kept;
    return chosen && gFileList[0] != 0;
}

// The chosen files into the report's list: a folder followed by names, each ended by a zero
// and the list by an empty name, or one whole path alone.
void ListChosenFiles(HWND window)
{
    const char* first = gFileList;
    const char* name = first + strlen(first) + 1;
    if (*name == 0) {
        AddReportClassPath(window, first);
        return;
    }
    for (; *name != 0; name += strlen(name) + 1) {
        char path[REPORT_PATH_SIZE];
        CopyStringSafe(path, first);
        size_t length = strlen(path);
        bool fits = length + 1 < sizeof path;
        if (fits && length > 0 && path[length - 1] != '\\')
            fits = AppendStringSafe(path, "\\");
        // A path cut to fit would name another file.
        if (!fits || !AppendStringSafe(path, name)) {
            ShowFileErrorMessage(window, ERROR_FILENAME_EXCED_RANGE, FILE_ERROR_OPENING);
            continue;
        }
        AddReportClassPath(window, path);
    }
}

}  // namespace

int OpenMultipleClassReport(HWND window)
{
    ClearRowColumnSelection(window);
    int result = CommitCellEdit(window, END_STORE);
    if (result != 0)
        return result;
    result = ConfirmSaveChanges(window);
    if (result != 0)
        return result;
    if (!ChooseClassFiles(window))
        return 1;

    gDocumentsFolder[0] = 0;
    ClearUndo();
    ResetScrollPosition();
    ResetMultipleClassReport();
    gTooManyClassesShown = 0;
    gReportClassCount = 0;
    gViewMode = VIEW_MULTIPLE_CLASS_REPORT;
    UpdateViewLayout(window);
    InvalidateRect(window, nullptr, TRUE);
    SetWindowTextA(window, WINDOW_TITLE);
    ListChosenFiles(window);
    LoadReportClasses(window);
    return 0;
}

bool LoadReportClasses(HWND window)
{
    bool lastRead = ReadAndMergeReportClasses(window);
    UpdateViewLayout(window);
    UpdateScrollBars(window);
    InvalidateRect(window, nullptr, TRUE);
    gClassModified = 0;
    if (!lastRead)
        MakeClassUntitled();
    return lastRead;
}

void LeaveMultipleClassReport(HWND window)
{
    // The class the report read last may be one it left out for its other term layout.
    if (gCurrentTerm > gClassHeader.lastTermIndex)
        gCurrentTerm = SavedTermOfClass();
    // as on every road into a term
    CopyCategoriesFromPreviousTerm(gCurrentTerm);
    // as an open does, before HotSync looks at the id: a password the file still holds
    // goes to the store, which gives a class without an id one
    MoveEmailPasswordToStore();
    MoveServicePasswordToStore();
    RecountScoresAndGrades();
    ApplyClassPageSettings(window);
    SetTitleFromFileName(window);
}
