// The main window as the layers under it (the reports and the exchange services) see it: the
// program's instance and window, which their dialogs are made from and placed over, the help
// file, and the few things they ask of the window. The window installs its services when it
// is created; until then, and in those layers' own tests unless they install others, no edit
// is open, no row is selected and nothing is laid out, repainted or saved for undo.
#pragma once

#include <windows.h>

#include <cstdint>

struct EmailSettings;

extern HINSTANCE gAppInstance;
extern HWND gMainWindow;
extern char gHelpFilePath[256];
// 0, or the system's error code for why the help file has no path (the program's own path
// unknown or too long): gHelpFilePath is then empty and help is refused with its message.
extern uint32_t gHelpFileError;

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // Ends the open cell edit, storing its text: 0 when none was open or the text was
    // stored, non-zero when it was refused (the editor stays open and the command stops).
    virtual int CommitCellEdit(HWND window) = 0;

    // Clears the selected rows and columns of the grids.
    virtual void ClearSelection(HWND window) = 0;

    // Lays the current view out again for the class and the page (sizes, margins and scroll
    // ranges), and paints the whole window again at once.
    virtual void UpdateLayout(HWND window) = 0;
    virtual void Repaint(HWND window) = 0;

    // The undo step of a change about to be made: the options, or the e-mail settings and
    // every student's addresses.
    virtual void SaveUndoOptions() = 0;
    virtual void SaveUndoEmailSettings() = 0;

    // The e-mail settings that Undo or Redo would give the class again; null when the undo
    // step holds none.
    virtual const EmailSettings* UndoEmailSettings() = 0;

    // A change that takes no undo step of its own (an import) leaves none behind: the step
    // before it would put back data the change has replaced.
    virtual void ClearUndo() = 0;

    // File > Save and File > Save As of the open class: 0 saved; non-zero when it was not
    // (cancelled, or refused with its own message).
    virtual int SaveClass(HWND window) = 0;
    virtual int SaveClassAs(HWND window) = 0;

    // The selected student row of the grids, -1 for none.
    virtual int SelectedStudent() = 0;

    // The selected column of the grids, -1 for none: an assignment slot in the gradebook, a
    // day column in the attendance grid.
    virtual int SelectedColumn() = 0;

    // How far the report view is scrolled: pixels from the top of its first page to the top
    // of the window.
    virtual int64_t ReportScrollTop() = 0;
};

// The services in force for the process.
WindowServices& CurrentWindowServices();

// Installs services as the ones in force and returns the ones they replace.
WindowServices* SetCurrentWindowServices(WindowServices* services);
