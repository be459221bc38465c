/*
 * Gives every window test the same starting state and the helpers that drive the window from
 * outside. The window class is registered once for the whole process. Each test then starts with
 * the fake platform and UI seams reset, no "Zoom" value, no cell edit, no undo step and no
 * recorded main window. CreateWindowUnderTest must run after a test has written what start-up
 * should read. TearDown destroys whatever window is left and drains the messages its closing
 * posted, so nothing reaches the next test.
 */
#include "tests/ui/window_test.h"

#include <cstring>

#include "app/model/calendar.h"
#include "app/model/text_utils.h"
#include "app/ui/cell_editor.h"
#include "app/ui/main_window.h"
#include "app/ui/undo.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/fake_ui_seams.h"

namespace {
const char SETTINGS_KEY[] = "Software\\Tallowbrook";
}

void WindowTest::SetUpTestSuite()
{
    // Every fixture derived from WindowTest runs its own SetUpTestSuite, but the window class can
    // be registered only once per process, so this flag makes later calls return at once.
    static bool registered = false;
    if (registered)
        return;
    gAppInstance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(RegisterMainWindowClass());
    registered = true;
}

void WindowTest::SetUp()
{
    TestPlatform().Reset();
    TestUiSeams().Reset();
    // Without this, a "Zoom" value written by an earlier test would change how the next window
    // starts.
    DeleteZoomValue();
    gCellEdit = CellEditState{};
    ClearUndo();
    gMainWindow = nullptr;
}

void WindowTest::TearDown()
{
    DestroyWindowUnderTest();
    gCellEdit = CellEditState{};
}

void WindowTest::CreateWindowUnderTest()
{
    gAppInstance = GetModuleHandleA(nullptr);
    window_ = CreateMainWindow();
    ASSERT_NE(window_, nullptr);
    CreateTooltipWindow();
    PumpMessages();
}

void WindowTest::DestroyWindowUnderTest()
{
    // A test may already have closed the window itself; IsWindow avoids destroying a handle that
    // is gone.
    if (window_ != nullptr && IsWindow(window_))
        DestroyWindow(window_);
    window_ = nullptr;
    PumpMessages();
}

bool PumpMessages(int* quitCode)
{
    bool running = true;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is not dispatched; the loop goes on, so messages queued behind it are still
        // handled and the next test's pump does not see it.
        if (message.message == WM_QUIT) {
            running = false;
            if (quitCode != nullptr)
                *quitCode = static_cast<int>(message.wParam);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return running;
}

void DeleteZoomValue()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, "Zoom");
    RegCloseKey(key);
}

void WriteZoomValue(DWORD type, const void* data, DWORD size)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Zoom", 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void WriteZoomText(const char* text)
{
    // The size counts the terminator: "150" gives 4 bytes.
    WriteZoomValue(REG_SZ, text, static_cast<DWORD>(strlen(text) + 1));
}

void SetShiftState(bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit marks a key as down; every other key keeps the state just read.
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}
