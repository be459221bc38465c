/*
 * Creates and runs the program's main window. It registers the class with its menu, creates the
 * window maximised, adds a tracking tooltip, and runs the message loop with the accelerator table.
 * MainWndProc hands each window message to the keyboard, mouse, scrolling, menu, painting and
 * document handlers. On WM_CREATE it runs InitMainWindow, which sets the globals for an empty
 * class, works out the help file path, loads the saved lists and zoom level, and initialises the
 * other subsystems. The zoom level is kept per user in the registry as decimal text.
 */
#include "app/ui/main_window.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/exchange/exchange_services_win32.h"
#include "app/model/calendar.h"
#include "app/model/class_password.h"
#include "app/model/platform.h"
#include "app/model/recent_lists_win32.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup.h"
#include "app/reports/page_setup_win32.h"
#include "app/ui/cell_editor.h"
#include "app/ui/context_menus.h"
#include "app/ui/document.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/keyboard.h"
#include "app/ui/menu_commands.h"
#include "app/ui/mouse.h"
#include "app/ui/options_sheet.h"
#include "app/ui/password_dialog.h"
#include "app/ui/scrolling.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "app/window_base/dialog_helpers.h"
#include "app/window_base/ui_seams.h"

// Stays ZOOM_SMALL until LoadZoomSetting reads a valid stored value.
uint32_t gZoomLevel = ZOOM_SMALL;
HWND gTooltipWindow;
TOOLINFOA gTooltipInfo;
char gCommandLine[1024];
DWORD gHtmlHelpCookie;
HCURSOR gPickCursor;
HCURSOR gHandCursor;
HCURSOR gDragCursor;
HCURSOR gCopyCursor;

// This name is also passed as the menu resource name when the class is registered.
const char MAIN_WINDOW_CLASS[] = "Tallowbrook";

namespace {

const char SETTINGS_KEY[] = "Software\\Tallowbrook";
const char ZOOM_VALUE[] = "Zoom";
const char UNTITLED_TITLE[] = "Untitled - Tallowbrook";

// The size of TOOLINFO that the tooltip control of every system version accepts.
const UINT TOOLINFO_SIZE = offsetof(TOOLINFOA, lParam) + sizeof(LPARAM);
#ifndef _WIN64
// Checked only in 32-bit builds; in 64-bit builds the pointer-sized fields make the structure
// larger.
static_assert(TOOLINFO_SIZE == 44, "TOOLINFO up to lParam");
#endif

bool IsValidZoom(uint32_t zoom)
{
    return zoom >= ZOOM_SMALL && zoom <= ZOOM_LARGE;
}

}  // namespace

bool RegisterMainWindowClass()
{
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = gAppInstance;
    windowClass.hIcon = LoadIconA(gAppInstance, "DocIcon");
    windowClass.hCursor = nullptr;   // WM_SETCURSOR sets the arrow
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = MAIN_WINDOW_CLASS;
    windowClass.lpszClassName = MAIN_WINDOW_CLASS;
    return RegisterClassA(&windowClass) != 0;
}

HWND CreateMainWindow()
{
    gMainWindow = CreateWindowExA(0, MAIN_WINDOW_CLASS, UNTITLED_TITLE,
                                  WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  gAppInstance, nullptr);
    if (gMainWindow == nullptr)
        return nullptr;
    // SW_MAXIMIZE overrides the CW_USEDEFAULT size the window was created with.
    ShowWindow(gMainWindow, SW_MAXIMIZE);
    UpdateWindow(gMainWindow);
    return gMainWindow;
}

void CreateTooltipWindow()
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    // The common controls must be initialised before a window of TOOLTIPS_CLASSA can be created.
    InitCommonControlsEx(&controls);
    gTooltipWindow = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, gMainWindow,
                                     nullptr, gAppInstance, nullptr);
    memset(&gTooltipInfo, 0, sizeof gTooltipInfo);
    gTooltipInfo.cbSize = TOOLINFO_SIZE;
    // A tracking tooltip is not shown by hovering. It appears and moves only through tracking
    // messages sent to gTooltipWindow.
    gTooltipInfo.uFlags = TTF_TRACK;
    gTooltipInfo.hwnd = gMainWindow;
    gTooltipInfo.uId = 0;
    gTooltipInfo.hinst = gAppInstance;
    // gTooltipInfo stays global, so later tooltip messages can pass the same tool description
    // (window plus uId 0).
    SendMessageA(gTooltipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&gTooltipInfo));
}

int RunMessageLoop(HACCEL accelerators)
{
    MSG message;
    // Comparing with 1 ends the loop on WM_QUIT (0) and also on an error (-1), rather than looping
    // on a failed call.
    while (GetMessageA(&message, nullptr, 0, 0) == 1) {
        // Accelerators are translated for gMainWindow whatever window the message was aimed at.
        // Shortcuts therefore reach the menu commands even while a cell editor has the focus.
        if (!TranslateAcceleratorA(gMainWindow, accelerators, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // After WM_QUIT, wParam holds the code given to PostQuitMessage, which is 0 from WM_DESTROY.
    return static_cast<int>(message.wParam);
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // Stored before InitMainWindow runs, because that function loads the cursors and icons
        // through gAppInstance.
        gAppInstance = create->hInstance;
        InitMainWindow(window, create);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        HandleSize(window, lParam);
        return 0;
    case WM_ACTIVATE:
        HandleActivate(window, wParam);
        return 0;
    case WM_PAINT:
        PaintMainWindow(window);
        return 0;
    case WM_CLOSE:
        // Not passed to DefWindowProcA, so the window is destroyed only if ExitApplication
        // destroys it.
        ExitApplication(window);
        return 0;
    case WM_QUERYENDSESSION:
        // Logging off or shutting down ends the process without WM_CLOSE.
        return AgreeToEndSession(window) ? TRUE : FALSE;
    case WM_ENDSESSION:
        // A nonzero wParam means the session really is ending. Otherwise the end was cancelled and
        // nothing is saved.
        if (wParam)
            SaveProgramSettings();
        return 0;
    case WM_SETCURSOR:
        // Only the client area gets the arrow; the frame keeps its sizing cursors.
        if (LOWORD(lParam) != HTCLIENT)
            break;
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return 0;
    case WM_GETMINMAXINFO:
        HandleGetMinMaxInfo(window, reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_HELP:
        // With a dialog in front, its own pop-up help answers F1.
        if (GetForegroundWindow() == window)
            ShowProgramHelp(window, HH_DISPLAY_TOPIC_COMMAND, 0);
        return 0;
    case WM_KEYDOWN:
        HandleKeyDown(window, wParam);
        return 0;
    case WM_KEYUP:
        HandleKeyUp(window, wParam);
        return 0;
    case WM_COMMAND:
        DispatchMenuCommand(window, lParam, wParam);
        return 0;
    case WM_HSCROLL:
        HandleHScroll(window, wParam);
        return 0;
    case WM_VSCROLL:
        HandleVScroll(window, wParam);
        return 0;
    case WM_INITMENUPOPUP:
        UpdateMenuState(window, reinterpret_cast<HMENU>(wParam), lParam);
        return 0;
    case WM_MOUSEMOVE:
        HandleMouseMove(window, lParam, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        HandleLeftButtonDown(window, lParam, wParam);
        return 0;
    case WM_RBUTTONDOWN:
        HandleRightButtonDown(window, lParam, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        HandleMouseWheel(window, wParam);
        return 0;
    case WM_DROPFILES:
        // Files arrive here because InitMainWindow calls DragAcceptFiles on this window.
        OpenDroppedFile(window, reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    // Reached by every message not handled above and by the WM_SETCURSOR cases that break.
    return DefWindowProcA(window, message, wParam, lParam);
}

bool MakeHelpFilePath(const char* programPath, char* helpPath, size_t size)
{
    // With size 0 nothing is written, not even the terminator.
    if (size == 0)
        return false;
    helpPath[0] = 0;
    const char* folderEnd = strrchr(programPath, '\\');
    const char* dot = strrchr(programPath, '.');
    size_t stemLength = strlen(programPath);
    // A dot counts as the extension only when it comes after the last backslash. For
    // "C:\App\gb.exe" (13 chars) the dot is at index 9, so the stem is 9 and "C:\App\gb.chm" needs
    // 9 + 5 = 14 bytes. "C:\a.b\prog" keeps its whole stem.
    if (dot != nullptr && (folderEnd == nullptr || dot > folderEnd))
        stemLength = static_cast<size_t>(dot - programPath);
    // sizeof ".chm" is 5 and includes the terminator. A path that is only an extension, such as
    // ".exe", gives a stem of 0 and is refused.
    if (stemLength == 0 || stemLength + sizeof ".chm" > size)
        return false;
    memcpy(helpPath, programPath, stemLength);
    memcpy(helpPath + stemLength, ".chm", sizeof ".chm");
    return true;
}

void InitMainWindow(HWND window, const CREATESTRUCTA*)
{
    CalendarTime today;
    GetLocalDateAtNoon(&today);
    // Today's date at noon becomes the starting date for new assignments.
    SystemTimeToDate1904(today, &gNewAssignmentDate);

    memset(gLastPasswordHash, 0, sizeof gLastPasswordHash);
    // Protected classes ask for their password in the PASSWORD dialog.
    gPasswordPrompt = PromptForPassword;

    // A path that does not fit gives no help file rather than a wrong one.
    char programPath[sizeof gHelpFilePath];
    // A nonzero code from GetProgramPath is kept as the help error and leaves gHelpFilePath empty
    // below.
    gHelpFileError = CurrentPlatform().GetProgramPath(programPath, sizeof programPath);
    if (gHelpFileError == 0 && !MakeHelpFilePath(programPath, gHelpFilePath, sizeof gHelpFilePath))
        gHelpFileError = PATH_TOO_LONG_ERROR;
    if (gHelpFileError != 0)
        gHelpFilePath[0] = 0;
    // Goes through the UI seam; the cookie HTML Help fills in is kept in gHtmlHelpCookie.
    CurrentUiSeams().CallHtmlHelp(nullptr, nullptr, HH_INITIALIZE_COMMAND,
                                  reinterpret_cast<DWORD_PTR>(&gHtmlHelpCookie));

    ResetToNewClass();
    ClearUndo();

    // Cleared after ResetToNewClass and ClearUndo, so the window starts with the class unmodified
    // whatever the reset did.
    gClassModified = 0;
    gShiftDown = 0;
    gLastRow = MAX_STUDENTS - 1;
    gLastColumn = MAX_ASSIGNMENTS - 1;

    // The current term is set before CopyCategoriesFromPreviousTerm, which is given it.
    gCurrentTerm = static_cast<int16_t>(FindTermOfToday());
    gViewMode = VIEW_GRADEBOOK;
    // -1 means no row or column selected; the keyboard and menu code test these indices against 0.
    gSelectedStudent = gSelectedAssignment = -1;
    gDropTargetRow = gDropTargetColumn = -1;
    CopyCategoriesFromPreviousTerm(gCurrentTerm);

    // Read before CreateScreenFonts, because the screen fonts are sized from the zoom level.
    LoadZoomSetting();
    ResetScrollPosition();

    gPageSettings.scale = 100;
    gPageGeometry.paperWidth = 8500;
    gPageGeometry.paperHeight = 11000;
    gPageSettings.left = gPageSettings.top = gPageSettings.right = gPageSettings.bottom = 1000;

    gPickCursor = LoadCursorA(gAppInstance, "PickCursor");
    gHandCursor = LoadCursorA(gAppInstance, "HandCursor");
    gDragCursor = LoadCursorA(gAppInstance, "DragCursor");
    gCopyCursor = LoadCursorA(gAppInstance, "CopyCursor");

    LoadRecentFiles(window);
    LoadRecentAssignments(window);
    CreateScreenFonts(window);
    InitImportOptions(window);
    InitExportState(window);
    LoadHotSyncLibraries();
    InitOptionsPages(window);
    // From here on, the reports and the exchange reach the window through the services object.
    SetCurrentWindowServices(MainWindowServices());
    InitPageSetup(window);
    InitClassFileDialog(window);
    RegisterClipboardFormats();
    ReadLocaleDateSettings();
    DragAcceptFiles(window, TRUE);
    // Seeded once per run from the tick count.
    srand(GetTickCount());
}

void HandleActivate(HWND, WPARAM wParam)
{
    // A nonzero wParam means the window became active. The focus then goes back to a cell editor
    // left open, rather than to the main window.
    if (wParam != 0 && gCellEdit.editorWindow != nullptr)
        SetFocus(gCellEdit.editorWindow);
}

void HandleSize(HWND window, LPARAM lParam)
{
    // The new client size is recorded before the scroll bars and the cell editor's position are
    // recomputed from it.
    gScrollState.clientWidth = LOWORD(lParam);
    gScrollState.clientHeight = HIWORD(lParam);
    UpdateScrollBars(window);
    RepositionCellEditor();
}

void HandleGetMinMaxInfo(HWND, MINMAXINFO* info)
{
    const GridLayout& g = gGridLayout;
    // Enough width for five assignment columns, the name column and seven average characters.
    // Enough height for seven rows, the header and three descents.
    info->ptMinTrackSize.x = 5 * g.columnWidth + g.leftColumnWidth + 7 * g.averageCharWidth;
    info->ptMinTrackSize.y = 7 * g.rowHeight + g.headerHeight + 3 * g.descent;
}

void LoadZoomSetting()
{
    // Set first, so a missing key, a failed read or a bad value all leave ZOOM_SMALL.
    gZoomLevel = ZOOM_SMALL;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    // The buffer starts zeroed and keeps its last byte, so a value stored without its
    // terminator still reads as a terminated text.
    char text[256] = {};
    DWORD size = sizeof text - 1;
    unsigned zoom = 0;
    if (RegQueryValueExA(key, ZOOM_VALUE, nullptr, nullptr, reinterpret_cast<BYTE*>(text),
                         &size) == ERROR_SUCCESS &&
        sscanf(text, "%u", &zoom) == 1 && IsValidZoom(zoom))
        gZoomLevel = zoom;
    RegCloseKey(key);
}

void SaveZoomSetting()
{
    char text[16];
    snprintf(text, sizeof text, "%u", static_cast<unsigned>(gZoomLevel));
    HKEY key;
    // Creates the key if it is missing. If that fails, the zoom is not saved and no error is
    // shown.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, ZOOM_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(strlen(text) + 1));
    RegCloseKey(key);
}
