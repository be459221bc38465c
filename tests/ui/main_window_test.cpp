// Start-up, the window procedure's own messages and the "Zoom" registry value.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <cstring>
#include <string>

#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/export_writer.h"
#include "app/model/calendar.h"
#include "app/model/class_password.h"
#include "app/model/view_mode.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/keyboard.h"
#include "app/ui/main_window.h"
#include "app/ui/selection.h"
#include "app/window_base/dialog_helpers.h"
#include "app/window_base/ui_seams.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

// Reads at most 255 characters of the title into a zeroed buffer, so a failed read gives "" rather
// than stack bytes.
std::string WindowText(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// At most 63 characters of the class name are read; a failed call leaves the zeroed buffer, so the
// result is "".
std::string ClassName(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The raw "Zoom" value as the registry holds it.
bool ReadZoomValue(DWORD* type, std::string* bytes)
{
    // Returns false when either the key or the value is missing. A caller can then tell a value
    // that was never saved from one that holds bytes.
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tallowbrook", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    char data[64];
    // RegQueryValueExA takes the buffer size in and writes back the count of bytes it stored. A
    // value longer than these 64 bytes makes the query fail, so false comes back.
    DWORD size = sizeof data;
    LONG result = RegQueryValueExA(key, "Zoom", nullptr, type, reinterpret_cast<BYTE*>(data),
                                   &size);
    // The key is closed before the result is checked, so the handle is released on the failing
    // path too.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return false;
    // Assigned by byte count, not as a C string, so a stored terminating zero stays in bytes; the
    // save tests compare against "6\0" of length 2.
    bytes->assign(data, size);
    return true;
}

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, StartsUntitledMaximisedWithItsClassMenuAndIcon)
{
    CreateWindowUnderTest();
    EXPECT_EQ(gMainWindow, window_);
    EXPECT_EQ(WindowText(window_), "Untitled - Tallowbrook");
    EXPECT_EQ(ClassName(window_), "Tallowbrook");
    // IsZoomed reports a maximised window.
    EXPECT_TRUE(IsZoomed(window_));
    LONG style = GetWindowLongA(window_, GWL_STYLE);
    // Masking with the wanted bits checks that all of them are set, while any other style bits are
    // allowed.
    EXPECT_EQ(style & (WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL),
              WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL);
    EXPECT_EQ(GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, WS_EX_ACCEPTFILES);

    HMENU bar = GetMenu(window_);
    ASSERT_NE(bar, nullptr);
    const char* titles[] = {"&File", "&Edit", "&Gradebook", "&Reports", "&Help"};
    // An ASSERT here keeps the loop below from reading titles for positions the bar lacks.
    ASSERT_EQ(GetMenuItemCount(bar), 5);
    for (int i = 0; i < 5; i++) {
        char text[32] = {};
        GetMenuStringA(bar, i, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, titles[i]);
    }

    EXPECT_NE(GetClassLongPtrA(window_, GCLP_HICON), 0u);
    // No class cursor means the window must choose its cursor itself on WM_SETCURSOR, which
    // ArrowCursorOnlyInTheClientArea checks.
    EXPECT_EQ(GetClassLongPtrA(window_, GCLP_HCURSOR), 0u);
    EXPECT_EQ(GetClassLongPtrA(window_, GCLP_HBRBACKGROUND),
              reinterpret_cast<ULONG_PTR>(GetStockObject(WHITE_BRUSH)));
}

TEST_F(MainWindowTest, CreationBringsEveryPartToItsStartState)
{
    // Every global is set away from its start value before creation. Each expectation below then
    // proves that creation resets it, rather than relying on zero-initialised storage.
    gSelectedStudent = 4;
    gDropTargetColumn = 2;
    gViewMode = VIEW_CLASS_SUMMARY;
    gClassModified = 1;
    gShiftDown = 1;
    // Nine digits plus the terminator fill ten bytes; creation must clear the first byte.
    memcpy(gLastPasswordHash, "537219012", 10);
    CreateWindowUnderTest();

    EXPECT_EQ(gNewAssignmentDate, Noon(2026, 10, 14));
    EXPECT_EQ(gLastPasswordHash[0], 0);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(gShiftDown, 0u);
    // 249 is the last zero-based row of the 250 student slots.
    EXPECT_EQ(gLastRow, 249u);
    EXPECT_EQ(gLastColumn, 149u);
    EXPECT_EQ(gViewMode, VIEW_GRADEBOOK);
    // The term is computed from today's date, so the expectation follows the clock instead of a
    // fixed index.
    EXPECT_EQ(gCurrentTerm, FindTermOfToday());
    EXPECT_EQ(gSelectedStudent, -1);
    EXPECT_EQ(gSelectedAssignment, -1);
    EXPECT_EQ(gDropTargetRow, -1);
    EXPECT_EQ(gDropTargetColumn, -1);
    EXPECT_EQ(gScrollState.firstRow, 0);
    EXPECT_EQ(gScrollState.firstColumn, 0);
    EXPECT_EQ(gPageSettings.scale, 100);
    EXPECT_EQ(gPageSettings.left, 1000u);
    EXPECT_EQ(gPageSettings.bottom, 1000u);
    EXPECT_STREQ(gStudents[0].name, "");
    EXPECT_STREQ(gClassHeader.school, "school");

    // The four cursors come from the program's resources, each its own shape.
    HCURSOR cursors[] = {gPickCursor, gHandCursor, gDragCursor, gCopyCursor};
    // Each cursor is compared with every earlier one (j < i), so any two equal handles fail once.
    for (int i = 0; i < 4; i++) {
        ASSERT_NE(cursors[i], nullptr) << i;
        for (int j = 0; j < i; j++)
            EXPECT_NE(cursors[i], cursors[j]);
    }
    EXPECT_NE(gGridLayout.reportFont, nullptr);
}

TEST_F(MainWindowTest, HelpFileIsTheProgramPathWithTheChmExtension)
{
    CreateWindowUnderTest();
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string expected(program);
    // Overwrites the last three characters, so this expectation holds while the test program's own
    // path ends in a three-letter extension.
    expected.replace(expected.size() - 3, 3, "chm");
    EXPECT_EQ(std::string(gHelpFilePath), expected);

    // HTML Help was initialised with the cookie's address.
    ASSERT_FALSE(TestUiSeams().helpCalls.empty());
    // The first recorded help call must be the initialisation, so creation initialises help before
    // anything can display it.
    const FakeUiSeams::HelpCall& init = TestUiSeams().helpCalls[0];
    EXPECT_EQ(init.command, HH_INITIALIZE_COMMAND);
    // The cookie's address is passed so that HTML Help can write the cookie into gHtmlHelpCookie.
    EXPECT_EQ(init.data, reinterpret_cast<DWORD_PTR>(&gHtmlHelpCookie));
}

// A program path that leaves no room for the help file's path gives none, and every road to
// help (F1, the Help menu, a dialog's pop-up help) shows the system's message for why
// instead of opening help without a file. The neighbour: the longest path that fits.
TEST_F(MainWindowTest, WithoutRoomForTheHelpFilesPathHelpSaysWhy)
{
    // "C:\\" (3) plus sizeof gHelpFilePath - 10 letters plus "\\t.exe" (6) gives sizeof - 1
    // characters. For a 260-byte buffer that is 3 + 250 + 6 = 259, which fills it exactly with the
    // terminator.
    const std::string fits = "C:\\" + std::string(sizeof gHelpFilePath - 10, 'p') + "\\t.exe";
    ASSERT_EQ(fits.size(), sizeof gHelpFilePath - 1);
    char system[256] = "";
    // The expected text comes from the system itself, so the check holds whatever language the
    // system's messages are in.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   ERROR_FILENAME_EXCED_RANGE, 0, system, sizeof system, nullptr);
    // Guards against an empty message, which would match a message box whose text was never set.
    ASSERT_NE(system[0], 0);
    // The three paths are: the exact fit, one character too long, and far too long.
    const std::string programs[] = {fits, fits + "e", "C:\\" + std::string(300, 'p') + "\\t.exe"};
    for (const std::string& program : programs) {
        SCOPED_TRACE(program.size());
        // The platform fake is reset each round, so message boxes and the path from the previous
        // program do not carry over.
        TestPlatform().Reset();
        TestPlatform().programPath = program;
        CreateWindowUnderTest();
        // Only the exact fit may produce a path; both longer programs are refused.
        const bool refused = program != fits;
        EXPECT_EQ(std::string(gHelpFilePath),
                  refused ? "" : program.substr(0, program.size() - 3) + "chm");
        // Help calls are reset after creation, so the initialisation call is not counted among the
        // three roads to help.
        TestUiSeams().Reset();
        // WM_HELP is answered only while the window is in front, as
        // F1OpensTheMainHelpOnlyWhenTheWindowIsInFront shows.
        ASSERT_TRUE(SetForegroundWindow(window_));
        HELPINFO help = {};
        help.cbSize = sizeof help;
        SendMessageA(window_, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_HELP, 0), 0);
        EXPECT_TRUE(ShowDialogPopupHelp(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_),
                                        MAKELPARAM(10, 10), nullptr));
        const auto& boxes = TestPlatform().messageBoxes;
        if (refused) {
            EXPECT_TRUE(TestUiSeams().helpCalls.empty());
            // Three boxes are expected, one for each road: F1, the menu command and the pop-up
            // help.
            ASSERT_EQ(boxes.size(), 3u);
            for (const FakePlatform::MessageBoxCall& box : boxes) {
                EXPECT_EQ(box.text, system);
                EXPECT_EQ(box.caption, "Tallowbrook Help");
                EXPECT_EQ(box.flags, MSGBOX_ICONSTOP);
                EXPECT_EQ(box.owner, window_);
            }
        } else {
            EXPECT_TRUE(boxes.empty());
            ASSERT_EQ(TestUiSeams().helpCalls.size(), 3u);
            for (const FakeUiSeams::HelpCall& call : TestUiSeams().helpCalls)
                EXPECT_EQ(call.file, std::string(gHelpFilePath));
        }
        // The window is destroyed before the next round, so each CreateWindowUnderTest starts from
        // a fresh window.
        DestroyWindowUnderTest();
    }
}

TEST(HelpFilePathTest, ReplacesTheExtensionOfTheFileName)
{
    struct Case {
        const char* program;
        const char* help;   // null: refused
    };
    const Case cases[] = {
        {"C:\\Program Files\\Tallowbrook\\Tallowbrook.exe",
         "C:\\Program Files\\Tallowbrook\\Tallowbrook.chm"},
        {"C:\\Apps\\tb.EXE", "C:\\Apps\\tb.chm"},
        // A longer or missing extension, and a dot in a folder name, are not three letters
        // to overwrite.
        {"C:\\Apps\\gradebook.binary", "C:\\Apps\\gradebook.chm"},
        {"C:\\My.Apps\\Tallowbrook", "C:\\My.Apps\\Tallowbrook.chm"},
        {"C:\\Apps\\a.b.exe", "C:\\Apps\\a.b.chm"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Pre-filled with "junk". A refusal must therefore write "" itself rather than leave the
        // buffer untouched.
        char help[256] = "junk";
        bool made = MakeHelpFilePath(c.program, help, sizeof help);
        EXPECT_EQ(made, c.help != nullptr) << c.program;
        EXPECT_STREQ(help, c.help != nullptr ? c.help : "") << c.program;
    }
    // The result must fit its buffer with the terminator.
    char small[16];
    // "C:\\Apps\\t.chm" is 13 characters and so needs 14 bytes. 13 is refused and 14 is the
    // smallest size that succeeds.
    EXPECT_FALSE(MakeHelpFilePath("C:\\Apps\\t.exe", small, 13));
    EXPECT_STREQ(small, "");
    EXPECT_TRUE(MakeHelpFilePath("C:\\Apps\\t.exe", small, 14));
    EXPECT_STREQ(small, "C:\\Apps\\t.chm");
}

TEST_F(MainWindowTest, TooltipIsATrackingToolOwnedByTheMainWindow)
{
    CreateWindowUnderTest();
    ASSERT_NE(gTooltipWindow, nullptr);
    EXPECT_EQ(ClassName(gTooltipWindow), "tooltips_class32");
    EXPECT_EQ(GetWindow(gTooltipWindow, GW_OWNER), window_);
    // cbSize holds the constant OLD_TOOL_INFO_SIZE, not the size of the TOOLINFO declared by the
    // current headers.
    EXPECT_EQ(gTooltipInfo.cbSize, OLD_TOOL_INFO_SIZE);
    // TTF_TRACK alone makes a tracking tooltip, which shows only where and when the program places
    // it.
    EXPECT_EQ(gTooltipInfo.uFlags, static_cast<UINT>(TTF_TRACK));
    EXPECT_EQ(gTooltipInfo.hwnd, window_);
    // Exactly one tool is registered with the tooltip window.
    EXPECT_EQ(SendMessageA(gTooltipWindow, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(MainWindowTest, ExportStateStartsWithNamesOnlyAndTheSharedDialogRecord)
{
    // Every byte is set to 0xFF first. The memcmp below then needs creation to clear the whole
    // struct, padding included, before it sets studentNames.
    memset(&gExportSelection, 0xFF, sizeof gExportSelection);
    gTextExportFormat = 2;
    gHtmlExportMode = 1;
    CreateWindowUnderTest();
    ExportSelection namesOnly = {};
    namesOnly.studentNames = 1;
    EXPECT_EQ(memcmp(&gExportSelection, &namesOnly, sizeof namesOnly), 0);
    EXPECT_EQ(gTextExportFormat, 0u);
    EXPECT_EQ(gHtmlExportMode, 0u);

    EXPECT_EQ(gExportFileDialog.lStructSize, OLD_OPEN_FILE_NAME_SIZE);
    EXPECT_EQ(gExportFileDialog.hwndOwner, window_);
    ASSERT_NE(gExportFileDialog.lpstrFilter, nullptr);
    EXPECT_STREQ(gExportFileDialog.lpstrFilter, "Text files (*.txt)");
    // The filter is a list of pairs: a description, then its pattern. The pattern begins just past
    // the description's terminator.
    EXPECT_STREQ(gExportFileDialog.lpstrFilter + strlen(gExportFileDialog.lpstrFilter) + 1,
                 "*.txt");
    EXPECT_EQ(gExportFileDialog.nFilterIndex, 0u);
    EXPECT_EQ(gExportFileDialog.lpstrFile, nullptr);
    EXPECT_EQ(gExportFileDialog.nMaxFile, 256u);
    EXPECT_EQ(gExportFileDialog.nMaxFileTitle, 64u);
    EXPECT_EQ(gExportFileDialog.Flags, 0u);
    EXPECT_STREQ(gExportFileDialog.lpstrDefExt, "txt");
}

TEST_F(MainWindowTest, ShellVersionProbeAgreesWithTheShell)
{
    // 7 is neither answer, so the expectation proves creation overwrote it with 0 or 1.
    gUseNewFolderBrowser = 7;
    CreateWindowUnderTest();
    HMODULE shell = GetModuleHandleA("shell32.dll");
    ASSERT_NE(shell, nullptr);
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void*>(GetProcAddress(shell, "DllGetVersion")));
    ASSERT_NE(getVersion, nullptr);
    DLLVERSIONINFO version = {};
    version.cbSize = sizeof version;
    // A non-negative HRESULT is success; otherwise version holds nothing to compare.
    ASSERT_GE(getVersion(&version), 0);
    // A shell of major version 5 or later expects 1, and any earlier shell expects 0.
    EXPECT_EQ(gUseNewFolderBrowser, version.dwMajorVersion >= 5 ? 1u : 0u);
}

TEST_F(MainWindowTest, ZoomValueFromTheRegistry)
{
    struct Case {
        const char* text;   // null: no value at all
        uint32_t zoom;
    };
    const Case cases[] = {
        {nullptr, 4}, {"4", 4}, {"5", 5}, {"6", 6},
        // Levels outside 4 to 6 would scale by nothing or divide by zero later.
        {"0", 4}, {"3", 4}, {"7", 4}, {"4294967295", 4}, {"", 4}, {"large", 4},
    };
    for (const Case& c : cases) {
        // Deleting the value first keeps text from the previous case out of this one.
        DeleteZoomValue();
        if (c.text != nullptr)
            WriteZoomText(c.text);
        // 99 is outside the range a load may produce, so a load that left the level alone would
        // show.
        gZoomLevel = 99;
        LoadZoomSetting();
        EXPECT_EQ(gZoomLevel, c.zoom) << (c.text ? c.text : "(missing)");
    }
}

TEST_F(MainWindowTest, ZoomValueWithoutTerminatorOrTooLongIsReadSafely)
{
    // Stored without its terminating zero: the text still ends inside the buffer.
    WriteZoomValue(REG_SZ, "6", 1);
    // The value is a single byte "6" without a zero, so the loader must end the text itself.
    // Otherwise it would read beyond what was stored.
    LoadZoomSetting();
    EXPECT_EQ(gZoomLevel, 6u);

    // More than the buffer holds: not read at all.
    std::string longText(300, '5');
    // 301 bytes with the terminator. The loader does not read this value, and the level falls back
    // to 4.
    WriteZoomValue(REG_SZ, longText.c_str(), static_cast<DWORD>(longText.size() + 1));
    gZoomLevel = 99;
    LoadZoomSetting();
    EXPECT_EQ(gZoomLevel, 4u);
}

TEST_F(MainWindowTest, ZoomIsSavedAsTextWithItsTerminator)
{
    gZoomLevel = 6;
    SaveZoomSetting();
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(ReadZoomValue(&type, &bytes));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Saved as REG_SZ of two bytes: the digit and its terminating zero.
    EXPECT_EQ(bytes, std::string("6\0", 2));
    // Setting 4 before the load makes the round trip visible, since only the saved 6 can turn it
    // back.
    gZoomLevel = 4;
    LoadZoomSetting();
    EXPECT_EQ(gZoomLevel, 6u);
}

TEST_F(MainWindowTest, StartsAtTheSavedZoom)
{
    WriteZoomText("6");
    CreateWindowUnderTest();
    EXPECT_EQ(gZoomLevel, 6u);
    // The grid layout takes the loaded level at creation, not only gZoomLevel.
    EXPECT_EQ(gGridLayout.zoomLevel, 6);
}

TEST_F(MainWindowTest, CloseSavesTheZoomAndEndsTheMessageLoop)
{
    CreateWindowUnderTest();
    gZoomLevel = 5;
    SendMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window_));
    int quitCode = -1;
    // PumpMessages returns false once it meets WM_QUIT and hands back its exit code, here 0.
    EXPECT_FALSE(PumpMessages(&quitCode));
    EXPECT_EQ(quitCode, 0);
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(ReadZoomValue(&type, &bytes));
    // The level changed after creation reaches the registry, so closing saved the current value.
    EXPECT_EQ(bytes, std::string("5\0", 2));
}

TEST_F(MainWindowTest, ExitAcceleratorClosesTheWindow)
{
    CreateWindowUnderTest();
    HACCEL accelerators = LoadAcceleratorsA(gAppInstance, MAIN_WINDOW_CLASS);
    ASSERT_NE(accelerators, nullptr);
    // Ctrl+Q arrives as the control character it types.
    MSG message = {window_, WM_CHAR, 'Q' - '@', 0, 0, {0, 0}};
    EXPECT_NE(TranslateAcceleratorA(window_, accelerators, &message), 0);
    EXPECT_FALSE(IsWindow(window_));
}

TEST_F(MainWindowTest, ArrowCursorOnlyInTheClientArea)
{
    CreateWindowUnderTest();
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR sizing = LoadCursorA(nullptr, IDC_SIZEWE);
    // The cursor is cleared first, so the arrow can only come from the window's own WM_SETCURSOR
    // handling.
    SetCursor(nullptr);
    SendMessageA(window_, WM_SETCURSOR, reinterpret_cast<WPARAM>(window_),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), arrow);
    // The frame keeps the system's sizing cursor.
    SendMessageA(window_, WM_SETCURSOR, reinterpret_cast<WPARAM>(window_),
                 MAKELPARAM(HTLEFT, WM_MOUSEMOVE));
    // For HTLEFT the default handling picks the horizontal sizing cursor.
    EXPECT_EQ(GetCursor(), sizing);
}

TEST_F(MainWindowTest, F1OpensTheMainHelpOnlyWhenTheWindowIsInFront)
{
    CreateWindowUnderTest();
    HELPINFO help = {};
    help.cbSize = sizeof help;
    ASSERT_TRUE(SetForegroundWindow(window_));
    TestUiSeams().Reset();
    SendMessageA(window_, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    ASSERT_EQ(TestUiSeams().helpCalls.size(), 1u);
    const FakeUiSeams::HelpCall& call = TestUiSeams().helpCalls[0];
    EXPECT_EQ(call.caller, window_);
    EXPECT_EQ(call.file, std::string(gHelpFilePath));
    EXPECT_EQ(call.command, HH_DISPLAY_TOPIC_COMMAND);
    // Data 0 with HH_DISPLAY_TOPIC opens the help file at its default topic.
    EXPECT_EQ(call.data, 0u);

    // A dialog in front answers F1 itself.
    HWND front = CreateWindowExA(0, "STATIC", "front", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 window_, nullptr, gAppInstance, nullptr);
    ASSERT_TRUE(SetForegroundWindow(front));
    ASSERT_EQ(GetForegroundWindow(), front);
    TestUiSeams().Reset();
    SendMessageA(window_, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    EXPECT_TRUE(TestUiSeams().helpCalls.empty());
    DestroyWindow(front);
}

TEST_F(MainWindowTest, ActivationGivesTheFocusToAnOpenCellEditor)
{
    CreateWindowUnderTest();
    HWND editor = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, window_,
                                  nullptr, gAppInstance, nullptr);
    SetFocus(window_);
    gCellEdit.editorWindow = editor;
    SendMessageA(window_, WM_ACTIVATE, WA_ACTIVE, 0);
    // Activation passes the focus to the open editor.
    EXPECT_EQ(GetFocus(), editor);

    SetFocus(window_);
    SendMessageA(window_, WM_ACTIVATE, WA_INACTIVE, 0);
    // Deactivation leaves the focus where it was.
    EXPECT_EQ(GetFocus(), window_);
    // Cleared so the global does not keep the handle of a child that is destroyed with the window.
    gCellEdit.editorWindow = nullptr;
}

TEST_F(MainWindowTest, MinimumSizeHoldsFiveColumnsAndSevenRows)
{
    CreateWindowUnderTest();
    const int flagSets[] = {DISPLAY_SHOW_NAME, DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME, 0};
    for (int flags : flagSets) {
        // Bits 0x60 are cleared and the case's flags set, so each case sees only its own display
        // choice.
        gClassHeader.displayFlags =
            static_cast<uint16_t>((gClassHeader.displayFlags & ~0x60) | flags);
        // The layout is recomputed for the new flags before the size query, since the left column
        // width depends on them.
        UpdateViewLayout(window_);
        const GridLayout& g = gGridLayout;
        MINMAXINFO info = {};
        SendMessageA(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        // With columnWidth 60, leftColumnWidth 150 and averageCharWidth 7, the minimum width is
        // 300 + 150 + 49 = 499.
        EXPECT_EQ(info.ptMinTrackSize.x,
                  5 * g.columnWidth + g.leftColumnWidth + 7 * g.averageCharWidth);
        EXPECT_EQ(info.ptMinTrackSize.y, 7 * g.rowHeight + g.headerHeight + 3 * g.descent);
    }
}

}  // namespace
