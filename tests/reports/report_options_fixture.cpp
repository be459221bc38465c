/*
 * Gives Report Options tests a plain owner window standing in as the main window, with a portrait
 * page at full scale in an unmodified class. EditWith runs the command over that window, and
 * DestroyOwner clears the main window before destroying it.
 */
#include "tests/reports/report_options_fixture.h"

#include <gtest/gtest.h>

#include "app/model/class_tables.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_options_dialog_win32.h"
#include "tests/reports/report_view_fixture.h"

void ReportOptionsOwner::CreateOwner(const char* title)
{
    gAppInstance = GetModuleHandleA(nullptr);
    window_ = CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                              nullptr, gAppInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    gMainWindow = window_;
    // Laying out re-measures the report page for whichever view mode is current when the command
    // asks.
    services_.layout = [](HWND) { LayOutReportView(gViewMode); };
    gReportScale = 100;
    gPageSettings.scale = 100;
    gPageSettings.orientation = ORIENTATION_PORTRAIT;
    gClassModified = 0;
}

void ReportOptionsOwner::DestroyOwner()
{
    gMainWindow = nullptr;
    DestroyWindow(window_);
}

void ReportOptionsOwner::EditWith(const std::vector<DialogStep>& steps)
{
    RunDialogScript([this] { EditReportOptions(window_); }, steps);
}
