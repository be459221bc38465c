// Scripted window services for the tests of what reaches the window only through them: every
// request is recorded in order, the cell edit gives a scripted answer, and the selection and
// scroll position are set by the test. ScopedWindowServices installs a fake for one test.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/window_base/window_services.h"

class FakeWindowServices : public WindowServices {
public:
    struct Call {
        std::string what;   // "commit", "clear", "layout", "repaint", "undo options", "undo email",
                            // "undo cleared", "save", "save as"
        HWND window;        // null for the undo steps
    };

    int CommitCellEdit(HWND window) override;
    void ClearSelection(HWND window) override;
    void UpdateLayout(HWND window) override;
    void Repaint(HWND window) override;
    void SaveUndoOptions() override;
    void SaveUndoEmailSettings() override;
    const EmailSettings* UndoEmailSettings() override;
    void ClearUndo() override;
    int SaveClass(HWND window) override;
    int SaveClassAs(HWND window) override;
    int SelectedStudent() override;
    int SelectedColumn() override;
    int64_t ReportScrollTop() override;

    // The requests' names in order.
    std::vector<std::string> Names() const;

    std::vector<Call> calls;
    int commitAnswer = 0;        // non-zero: the edit refuses its text
    int selectedStudent = -1;
    int selectedColumn = -1;
    int64_t scrollTop = 0;
    // What laying out does besides being recorded (unset: nothing).
    std::function<void(HWND)> layout;
};

class ScopedWindowServices {
public:
    explicit ScopedWindowServices(WindowServices* services)
        : previous_(SetCurrentWindowServices(services))
    {
    }
    ~ScopedWindowServices() { SetCurrentWindowServices(previous_); }
    ScopedWindowServices(const ScopedWindowServices&) = delete;
    ScopedWindowServices& operator=(const ScopedWindowServices&) = delete;

private:
    WindowServices* previous_;
};
