// Fixture of the window tests: the real main window, created as the program creates it
// (registered class, resources of this test program, tooltip) with the clock pinned to
// 2026-10-14 and no "Zoom" value in the registry unless a test writes one first.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/model/class_tables.h"
#include "tests/model/test_dates.h"

// The sizes of the system records the program passes, as each architecture lays them out:
// the older record forms every system version accepts, and the print dialog's record.
#ifdef _WIN64
const UINT OLD_OPEN_FILE_NAME_SIZE = 136;
const UINT OLD_TOOL_INFO_SIZE = 64;
const UINT PRINT_DIALOG_SIZE = 120;
#else
const UINT OLD_OPEN_FILE_NAME_SIZE = 76;
const UINT OLD_TOOL_INFO_SIZE = 44;
const UINT PRINT_DIALOG_SIZE = 66;
#endif

class WindowTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Creates the main window (after the test has set what start-up should read).
    void CreateWindowUnderTest();
    // Destroys the window if it is still there and removes what its closing posted.
    void DestroyWindowUnderTest();

    HWND window_ = nullptr;
};

// Registry helpers for HKEY_CURRENT_USER "Software\Tallowbrook".
void DeleteZoomValue();
void WriteZoomValue(DWORD type, const void* data, DWORD size);
void WriteZoomText(const char* text);   // REG_SZ with its terminator

// Handles every message waiting for this thread; false when WM_QUIT was among them.
bool PumpMessages(int* quitCode = nullptr);

// Shift up or down in the thread's keyboard state, where the program reads it.
void SetShiftState(bool down);
