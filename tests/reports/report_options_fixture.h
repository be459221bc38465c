// What the tests of the two Report Options dialogs share: a plain window standing for the
// main window as the dialogs' owner, the window's services scripted (laying the view out
// measures the report page as the window does), and Reports > Report Options run over it.
#pragma once

#include <windows.h>

#include <vector>

#include "app/window_base/window_services.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_window_services.h"

class ReportOptionsOwner {
protected:
    // The owner window, and a portrait page at full scale in an unmodified class.
    void CreateOwner(const char* title);
    void DestroyOwner();
    // Reports > Report Options, its dialog driven by steps.
    void EditWith(const std::vector<DialogStep>& steps);

    HWND window_ = nullptr;
    FakeWindowServices services_;
    ScopedWindowServices installed_{&services_};
};
