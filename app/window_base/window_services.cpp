/*
 * Defines the globals that the layers under the window share, and the slot of WindowServices. The
 * slot starts with NoWindowServices, whose answers mean no window: nothing to end, select, lay out
 * or save for undo.
 */
#include "app/window_base/window_services.h"

#include "app/model/seam_slot.h"

HINSTANCE gAppInstance;
HWND gMainWindow;
char gHelpFilePath[256];
uint32_t gHelpFileError;

namespace {

// Before the window exists there is nothing to end, select, lay out or save.
class NoWindowServices : public WindowServices {
public:
    int CommitCellEdit(HWND) override { return 0; }
    void ClearSelection(HWND) override {}
    void UpdateLayout(HWND) override {}
    void Repaint(HWND) override {}
    void SaveUndoOptions() override {}
    void SaveUndoEmailSettings() override {}
    const EmailSettings* UndoEmailSettings() override { return nullptr; }
    void ClearUndo() override {}
    // 1 reports the class as not saved, since there is no window to save it from.
    int SaveClass(HWND) override { return 1; }
    int SaveClassAs(HWND) override { return 1; }
    // -1 is the value for no selection.
    int SelectedStudent() override { return -1; }
    int SelectedColumn() override { return -1; }
    int64_t ReportScrollTop() override { return 0; }
};

NoWindowServices gNoWindow;
SeamSlot<WindowServices> gWindowServices(&gNoWindow, "window services");

}  // namespace

WindowServices& CurrentWindowServices()
{
    return gWindowServices.Current();
}

WindowServices* SetCurrentWindowServices(WindowServices* services)
{
    return gWindowServices.Install(services);
}
