// The window's services to the layers under it (window_services.h), installed when the
// main window is created.
#include "app/ui/main_window.h"

#include "app/ui/cell_editor.h"
#include "app/ui/document.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "app/window_base/window_services.h"

namespace {

// Each override forwards to the global function or state with the same role. The :: prefix calls
// the global function, not this class's member of the same name.
class MainWindowServicesImpl : public WindowServices {
public:
    // Commits any open cell editor with END_STORE and returns CommitCellEdit's result unchanged.
    int CommitCellEdit(HWND window) override { return ::CommitCellEdit(window, END_STORE); }
    void ClearSelection(HWND window) override { ClearRowColumnSelection(window); }

    void UpdateLayout(HWND window) override
    {
        // The layout is updated before the scroll bars, so the scroll ranges follow the new
        // layout.
        UpdateViewLayout(window);
        UpdateScrollBars(window);
    }

    void Repaint(HWND window) override { RepaintWindow(window); }
    void SaveUndoOptions() override { ::SaveUndoOptions(); }
    void SaveUndoEmailSettings() override { ::SaveUndoEmailSettings(); }
    const EmailSettings* UndoEmailSettings() override { return ::UndoEmailSettings(); }
    void ClearUndo() override { ::ClearUndo(); }
    int SaveClass(HWND window) override { return ::SaveClass(window); }
    int SaveClassAs(HWND window) override { return ::SaveClassAs(window); }
    int SelectedStudent() override { return gSelectedStudent; }
    int SelectedColumn() override { return gSelectedAssignment; }

    int64_t ReportScrollTop() override
    {
        // firstRow is widened before multiplying, so rows scrolled times the row step is computed
        // in 64 bits.
        return static_cast<int64_t>(gScrollState.firstRow) * gScrollState.verticalStep;
    }
};

}  // namespace

WindowServices* MainWindowServices()
{
    // A function-local static: created on the first call, and the same pointer is returned on
    // every call.
    static MainWindowServicesImpl services;
    return &services;
}
