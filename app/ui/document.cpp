#include "app/ui/document.h"

#include <shlobj.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "app/exchange/credentials_win32.h"
#include "app/exchange/exchange_services_win32.h"
#include "app/model/calendar.h"
#include "app/model/class_file_win32.h"
#include "app/model/class_tables.h"
#include "app/model/document_names.h"
#include "app/model/grade_engine.h"
#include "app/model/recent_lists.h"
#include "app/model/recent_lists_win32.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/page_setup_win32.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/main_window.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "app/ui/view_commands.h"
#include "app/window_base/ui_seams.h"

OPENFILENAMEA gClassFileDialog;

namespace {

// The record size that every system version's file dialogs accept.
const DWORD CLASS_DIALOG_SIZE = offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);
#ifndef _WIN64
static_assert(CLASS_DIALOG_SIZE == 76, "OPENFILENAME up to the template");
#endif

const char CLASS_FILE_FILTER[] = "Tallowbrook Classes (*.tbk)\0*.tbk\0";
const char CLASS_EXTENSION[] = ".tbk";
const char TEXT_IMPORT_EXTENSION[] = ".tbq";
const char UNTITLED_WINDOW_TITLE[] = "Untitled - Tallowbrook";

// The shared opening of the commands: the grid selection cleared, the open cell edit ended.
// False when the typed text was refused and the command stops.
bool BeginCommand(HWND window)
{
    ClearRowColumnSelection(window);
    return CommitCellEdit(window, END_STORE) == 0;
}

// The opening of the commands that replace the class: the shared opening and the save prompt.
bool BeginReplacingClass(HWND window)
{
    return BeginCommand(window) && ConfirmSaveChanges(window) == 0;
}

void FindDocumentsFolder(HWND window)
{
    gDocumentsFolder[0] = 0;
    LPITEMIDLIST items = nullptr;
    if (SHGetSpecialFolderLocation(window, CSIDL_PERSONAL, &items) != S_OK)
        return;
    char folder[MAX_PATH] = "";
    if (SHGetPathFromIDListA(items, folder))
        CopyStringSafe(gDocumentsFolder, folder);
    CoTaskMemFree(items);
}

// The name of gClassPath's file as the file system spells it; the name in the path when the
// file is not there.
void TakeFileNameFromSystem()
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(gClassPath, &found);
    if (search == INVALID_HANDLE_VALUE) {
        CopyStringSafe(gClassFileTitle, FileNameOfPath(gClassPath));
        return;
    }
    CopyStringSafe(gClassFileTitle, found.cFileName);
    FindClose(search);
}

// Runs the Open or Save As dialog on copies of the class's path and file name, so that a
// cancelled dialog changes neither. True with the chosen path and name.
bool RunClassDialog(HWND window, bool save, char (&path)[sizeof gClassPath],
                    char (&name)[sizeof gClassFileTitle])
{
    CopyStringSafe(path, gClassPath);
    CopyStringSafe(name, gClassFileTitle);
    OPENFILENAMEA& dialog = gClassFileDialog;
    dialog.hwndOwner = window;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrFileTitle = name;
    dialog.nMaxFileTitle = sizeof name;
    dialog.lpstrInitialDir = gDocumentsFolder;
    dialog.Flags = save ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_LONGNAMES
                        : OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    BOOL chosen = save ? CurrentUiSeams().ShowSaveFileDialog(&dialog)
                       : CurrentUiSeams().ShowOpenFileDialog(&dialog);
    dialog.lpstrFile = gClassPath;
    dialog.lpstrFileTitle = gClassFileTitle;
    if (!chosen || path[0] == 0)
        return false;
    if (name[0] == 0)
        CopyStringSafe(name, FileNameOfPath(path));
    return true;
}

// Reads the class at gClassPath in its long form; false when the reader refused it (its
// message shown).
bool ReadClassAtPath(HWND window)
{
    GetLongPath(gClassPath);
    return ReadClassFile(window) == 0;
}

// What every replacement of the class (New, an open, a text file named at start-up) starts
// the window with: no undo step, the grid's full extent from the top left, and the gradebook
// of the given term with its categories.
void ResetDocumentView(int term)
{
    ClearUndo();
    gLastRow = MAX_STUDENTS - 1;
    gLastColumn = MAX_ASSIGNMENTS - 1;
    gViewMode = VIEW_GRADEBOOK;
    gCurrentTerm = static_cast<int16_t>(term);
    CopyCategoriesFromPreviousTerm(gCurrentTerm);
    ResetScrollPosition();
}

// The end of New and of the start-up import: the class untitled, laid out and shown.
void ShowUntitledClass(HWND window)
{
    MakeClassUntitled();
    UpdateViewLayout(window);
    UpdateScrollBarsAndRepaint(window);
    SetWindowTextA(window, UNTITLED_WINDOW_TITLE);
}

// The teacher is told of the students a class file holds without a name, once, as the class
// opens: they are listed under the stand-in name, which goes into the file only when the
// teacher saves the class.
void ShowUnnamedStudentsMessage(HWND window, int count)
{
    char text[512];
    if (count == 1) {
        snprintf(text, sizeof text,
                 "A student in this class has scores or other data but no name. The student is "
                 "listed as \"%s\", followed by the student's ID when there is one, so that "
                 "nothing is lost. Type the student's name in the gradebook; the name is "
                 "written to the class file when you save the class.",
                 STAND_IN_NAME);
    } else {
        snprintf(text, sizeof text,
                 "%i students in this class have scores or other data but no name. Each is "
                 "listed as \"%s\", followed by the student's ID when there is one, so that "
                 "nothing is lost. Type their names in the gradebook; the names are written to "
                 "the class file when you save the class.",
                 count, STAND_IN_NAME);
    }
    CurrentPlatform().ShowMessageBox(window, text, "Open", MSGBOX_ICONINFORMATION);
}

// What every open does after a successful read.
void FinishOpening(HWND window)
{
    // A file may hold a student after an empty slot, or one without a name: every student in
    // it counts.
    const int unnamed = SettleStudentSlots();
    RecountScoresAndGrades();
    gClassModified = 0;
    ResetDocumentView(SavedTermOfClass());
    MoveEmailPasswordToStore();
    MoveServicePasswordToStore();
    ScrollToTodayColumn(1);

    ApplyClassPageSettings(window);

    SetTitleFromFileName(window);
    UpdateViewLayout(window);
    UpdateGridColumnLimit(window);
    RepaintWindow(window);

    // The class shown differs from its file until it is saved.
    if (unnamed > 0) {
        gClassModified = 1;
        ShowUnnamedStudentsMessage(window, unnamed);
    }
    CheckHotSyncRegistration(window);
    OfferMoveToTodaysTerm(window);
}

// Reads gClassPath: the opening steps after a good read, a new class after a refused one.
// True when the class was opened.
bool OpenNamedClass(HWND window)
{
    if (!ReadClassAtPath(window)) {
        NewClass(window);
        return false;
    }
    FinishOpening(window);
    return true;
}

// Removes the recent-file entry of the path, wherever it stands in the list now.
void RemoveRecentPath(const char* path)
{
    int count = MinInt(static_cast<int>(gRecentFiles.count), MAX_RECENT_FILES);
    for (int i = 0; i < count; i++) {
        if (strcmp(gRecentFiles.entries[i].path, path) == 0) {
            RemoveRecentFile(i);
            return;
        }
    }
}

// A text file named on the command line becomes a new untitled class.
void ImportNamedTextFile(HWND window)
{
    if (!BeginReplacingClass(window))
        return;
    char path[sizeof gClassPath];
    CopyStringSafe(path, gClassPath);
    ResetToNewClass();
    ResetDocumentView(FindTermOfToday());
    ImportTextFileByPath(window, path);
    ShowUntitledClass(window);
}

}  // namespace

void SetTitleFromFileName(HWND window)
{
    char title[300];
    MakeWindowTitle(gClassFileTitle, title, sizeof title);
    SetWindowTextA(window, title);
}

void InitClassFileDialog(HWND window)
{
    FindDocumentsFolder(window);
    memset(&gClassFileDialog, 0, sizeof gClassFileDialog);
    gClassFileDialog.lStructSize = CLASS_DIALOG_SIZE;
    gClassFileDialog.hwndOwner = window;
    gClassFileDialog.lpstrFilter = CLASS_FILE_FILTER;
    gClassFileDialog.lpstrFile = gClassPath;
    gClassFileDialog.nMaxFile = sizeof gClassPath;
    gClassFileDialog.lpstrFileTitle = gClassFileTitle;
    gClassFileDialog.nMaxFileTitle = sizeof gClassFileTitle;
    gClassFileDialog.lpstrInitialDir = gDocumentsFolder;
    gClassFileDialog.lpstrDefExt = "tbk";
    gClassPath[0] = 0;
    CopyStringSafe(gClassFileTitle, "untitled");
    OpenFileByPath(window, gCommandLine);
}

int NewClass(HWND window)
{
    if (!BeginReplacingClass(window))
        return 1;
    bool leavingReport = gViewMode == VIEW_MULTIPLE_CLASS_REPORT;
    ResetToNewClass();
    gClassModified = 0;
    gHotSyncEnabled = 0;
    ResetDocumentView(SavedTermOfClass());
    // The report's own page set-up gives way to the page set-up the new class keeps, that of
    // the class the report read last, which nothing has fitted to the printer yet.
    if (leavingReport)
        ApplyClassPageSettings(window);
    ShowUntitledClass(window);
    return 0;
}

void OpenClassWithDialog(HWND window)
{
    if (!BeginReplacingClass(window))
        return;
    char path[sizeof gClassPath];
    char name[sizeof gClassFileTitle];
    if (!RunClassDialog(window, false, path, name))
        return;
    CopyStringSafe(gClassPath, path);
    CopyStringSafe(gClassFileTitle, name);
    if (OpenNamedClass(window))
        gDocumentsFolder[0] = 0;
}

void OpenRecentFile(HWND window, int entry)
{
    int count = MinInt(static_cast<int>(gRecentFiles.count), MAX_RECENT_FILES);
    if (entry < 0 || entry >= count)
        return;
    // Taken before the save prompt, whose Save As puts the saved class first in the list.
    char listed[sizeof gClassPath];
    CopyStringSafe(listed, gRecentFiles.entries[entry].path);
    if (!BeginReplacingClass(window))
        return;
    CopyStringSafe(gClassPath, listed);
    // The password prompt of the reader names the class being opened.
    CopyStringSafe(gClassFileTitle, FileNameOfPath(gClassPath));
    if (!ReadClassAtPath(window)) {
        // The reader may have put the path first in the list before refusing the file, so
        // the entry is found by its path, in its long form and as it was listed.
        RemoveRecentPath(gClassPath);
        if (strcmp(listed, gClassPath) != 0)
            RemoveRecentPath(listed);
        NewClass(window);
        return;
    }
    gDocumentsFolder[0] = 0;
    CopyStringSafe(gClassFileTitle, FileNameOfPath(gClassPath));
    FinishOpening(window);
}

void OpenDroppedFile(HWND window, HDROP drop)
{
    char path[sizeof gClassPath] = "";
    UINT length = DragQueryFileA(drop, 0, nullptr, 0);
    bool fits = length > 0 && length < sizeof path &&
                DragQueryFileA(drop, 0, path, sizeof path) == length;
    DragFinish(drop);
    SetForegroundWindow(window);
    if (length == 0 || !BeginCommand(window))
        return;
    // A path cut to fit would name another file.
    if (!fits) {
        ShowFileErrorMessage(window, ERROR_FILENAME_EXCED_RANGE, FILE_ERROR_OPENING);
        return;
    }
    // Refused before the save prompt, so that the class, which stays open, keeps its changes
    // and its modified state.
    if (!HasFileExtension(path, CLASS_EXTENSION)) {
        ShowNotAClassMessage(window, FileNameOfPath(path));
        return;
    }
    if (ConfirmSaveChanges(window) != 0)
        return;
    CopyStringSafe(gClassPath, path);
    TakeFileNameFromSystem();
    OpenNamedClass(window);
}

void OpenFileByPath(HWND window, const char* commandLine)
{
    if (!CopyCommandLinePath(commandLine, gClassPath, sizeof gClassPath)) {
        ShowFileErrorMessage(window, ERROR_FILENAME_EXCED_RANGE, FILE_ERROR_OPENING);
        NewClass(window);
        return;
    }
    if (gClassPath[0] == 0)
        return;
    TakeFileNameFromSystem();
    if (HasFileExtension(gClassPath, TEXT_IMPORT_EXTENSION)) {
        ImportNamedTextFile(window);
    } else if (HasFileExtension(gClassPath, CLASS_EXTENSION)) {
        OpenNamedClass(window);
    } else {
        ShowNotAClassMessage(window, gClassFileTitle);
        NewClass(window);
    }
}

void MakeClassUntitled()
{
    CopyStringSafe(gClassFileTitle, UNTITLED_FILE_TITLE);
    gClassPath[0] = 0;
}

int ShowNotAClassMessage(HWND window, const char* fileName)
{
    char text[600];
    MakeNotAClassMessage(fileName, text, sizeof text);
    return CurrentPlatform().ShowMessageBox(window, text, "Open", MSGBOX_ICONSTOP);
}

int ConfirmSaveChanges(HWND window)
{
    // The multiple-class report only read the class the tables hold.
    if (gClassModified == 0 || gViewMode == VIEW_MULTIPLE_CLASS_REPORT)
        return 0;
    char text[400];
    MakeSavePromptText(gClassFileTitle, text, sizeof text);
    int answer = CurrentPlatform().ShowMessageBox(window, text, "Save",
                                                  MSGBOX_YESNOCANCEL | MSGBOX_ICONEXCLAMATION);
    if (answer == ANSWER_NO)
        return 0;   // the command goes on and replaces or closes the class
    if (answer == ANSWER_YES)
        return SaveClass(window) == 0 ? 0 : 1;
    return 1;
}

int SaveClass(HWND window)
{
    if (!BeginCommand(window))
        return 1;
    if (gClassPath[0] == 0)
        return SaveClassAs(window);
    int result = WriteClassFile(window);
    if (result == 0) {
        gClassModified = 0;
        DeleteEmailPasswordsOfOtherLogins(UndoEmailSettings());
        RegisterSavedHotSyncClass(window, false);
    }
    return result;
}

int SaveClassAs(HWND window)
{
    if (!BeginCommand(window))
        return 1;
    WarnBeforeHotSyncCopy(window);
    char path[sizeof gClassPath];
    char name[sizeof gClassFileTitle];
    if (!RunClassDialog(window, true, path, name))
        return 1;

    // A failed save leaves the class named and identified as before.
    char oldPath[sizeof gClassPath];
    CopyStringSafe(oldPath, gClassPath);
    uint32_t oldUniqueId = gClassHeader.classUniqueId;
    CopyStringSafe(gClassPath, path);
    gClassHeader.classUniqueId = GetNow();
    if (WriteClassFile(window) != 0) {
        CopyStringSafe(gClassPath, oldPath);
        gClassHeader.classUniqueId = oldUniqueId;
        return 1;
    }
    CopyClassPasswords(oldUniqueId, gClassHeader.classUniqueId, UndoEmailSettings());
    RegisterSavedHotSyncClass(window, true);
    CopyStringSafe(gClassFileTitle, name);
    AddRecentFile(gClassPath);
    gClassModified = 0;
    gDocumentsFolder[0] = 0;
    SetTitleFromFileName(window);
    RepaintWindow(window);
    return 0;
}

int ExitApplication(HWND window)
{
    if (!AgreeToEndSession(window))
        return 1;
    SaveProgramSettings();
    CurrentUiSeams().CallHtmlHelp(nullptr, nullptr, HH_UNINITIALIZE_COMMAND, gHtmlHelpCookie);
    DestroyWindow(window);
    return 0;
}

bool AgreeToEndSession(HWND window)
{
    return CommitCellEdit(window, END_STORE) == 0 && ConfirmSaveChanges(window) == 0;
}

void SaveProgramSettings()
{
    SaveZoomSetting();
    SaveRecentFiles();
    SaveRecentAssignments();
}
