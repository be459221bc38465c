/*
 * Stands in for the window services: each request is appended to calls under a fixed name in
 * arrival order, and Names() lists those names so a test can compare whole sequences. Answers come
 * from fields the test sets, and undo requests are logged with a null window.
 */
#include "tests/ui/fake_window_services.h"

int FakeWindowServices::CommitCellEdit(HWND window)
{
    calls.push_back({"commit", window});
    return commitAnswer;
}

void FakeWindowServices::ClearSelection(HWND window)
{
    calls.push_back({"clear", window});
}

void FakeWindowServices::UpdateLayout(HWND window)
{
    calls.push_back({"layout", window});
    // Recorded before the callback runs, so any requests the callback makes appear after "layout".
    if (layout)
        layout(window);
}

void FakeWindowServices::Repaint(HWND window)
{
    calls.push_back({"repaint", window});
}

void FakeWindowServices::SaveUndoOptions()
{
    calls.push_back({"undo options", nullptr});
}

void FakeWindowServices::SaveUndoEmailSettings()
{
    calls.push_back({"undo email", nullptr});
}

const EmailSettings* FakeWindowServices::UndoEmailSettings()
{
    // Not recorded, and gives no saved settings.
    return nullptr;
}

void FakeWindowServices::ClearUndo()
{
    calls.push_back({"undo cleared", nullptr});
}

int FakeWindowServices::SaveClass(HWND window)
{
    calls.push_back({"save", window});
    return 1;
}

int FakeWindowServices::SaveClassAs(HWND window)
{
    calls.push_back({"save as", window});
    return 1;
}

int FakeWindowServices::SelectedStudent()
{
    return selectedStudent;
}

int FakeWindowServices::SelectedColumn()
{
    return selectedColumn;
}

int64_t FakeWindowServices::ReportScrollTop()
{
    return scrollTop;
}

std::vector<std::string> FakeWindowServices::Names() const
{
    std::vector<std::string> names;
    for (const Call& call : calls)
        names.push_back(call.what);
    return names;
}
