// The menu resource, the accelerator table, the menu state as each menu opens and the
// routes of the command table.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/exchange/exchange_services_win32.h"
#include "app/model/calendar.h"
#include "app/model/recent_lists.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/resources/resource.h"
#include "app/reports/page_setup_win32.h"
#include "app/ui/cell_editor.h"
#include "app/ui/main_window.h"
#include "app/ui/menu_commands.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "app/window_base/ui_seams.h"
#include "tests/common/class_fill.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/fake_window_services.h"
#include "tests/ui/window_test.h"

namespace {

// An id of 0 with null text marks a separator; Items reports separators as "-".
struct MenuItem {
    int id;            // 0 for a separator
    const char* text;  // null for a separator
};

// The menu resource as the program defines it, menu by menu.
const std::vector<std::vector<MenuItem>> MENU_RESOURCE = {
    {{10, "&New\tCtrl+N"}, {11, "&Open...\tCtrl+O"}, {12, "&Save\tCtrl+S"},
     {13, "Save &As..."}, {14, "Sa&ve to SchoolSpeak..."}, {0, nullptr}, {15, "&Import..."},
     {0, nullptr}, {16, "Export to T&ext..."}, {17, "Export to &Web..."}, {0, nullptr},
     {18, "Export to C&alvex..."}, {19, "Export to SchoolSpea&k..."},
     {20, "Export to Online &Grades..."}, {21, "Export to School &Center..."},
     {22, "Export to School&Fusion..."}, {24, "Export to &TeacherWeb\xAE..."},
     {23, "Export to &Lessonvault..."}, {0, nullptr}, {25, "Emai&l Student Scores"},
     {26, "Email Student Summa&ry"}, {27, "Email Student Attendance"},
     {28, "Email &Missing Assignments"}, {0, nullptr}, {29, "Enable HotS&ync"}, {0, nullptr},
     {30, "&Print...\tCtrl+P"}, {31, "Page Set&up..."}},
    {{40, "&Undo\tCtrl+Z"}, {0, nullptr}, {41, "Cu&t\tCtrl+X"}, {42, "&Copy\tCtrl+C"},
     {43, "&Paste\tCtrl+V"}, {44, "D&elete\tDel"}, {0, nullptr}, {45, "Fill &Down\tCtrl+D"},
     {46, "Fill &Across\tCtrl+A"}, {0, nullptr}, {47, "Cur&ve Assignment..."}, {0, nullptr},
     {48, "Sort Students by &ID"}, {49, "Sort Students by &Name"},
     {50, "Sort Students by &Grade"}, {0, nullptr}, {51, "S&ort Assignments by Date"},
     {52, "Sort Assignments by Na&me"}, {53, "Sort Assignments by Categor&y"}, {0, nullptr},
     {54, "Edit Email Server..."}, {55, "Edit Emai&l Addresses..."}, {0, nullptr},
     {56, "Edit &Footnotes..."}, {57, "Edit Glo&bal Comments..."},
     {58, "Edit &Student Comments..."}, {0, nullptr}, {59, "Generate &Random IDs"}},
    {{70, "&Gradebook Options..."}, {71, "Gradebook &Password..."}, {0, nullptr},
     {72, "Show &ID"}, {73, "Show &Name"}, {74, "Show Name an&d ID"}, {0, nullptr},
     {75, "&Hide Non-Class Days"}, {0, nullptr}, {76, "&1st Term\tCtrl+1"},
     {77, "&2nd Term\tCtrl+2"}, {78, "&3rd Term\tCtrl+3"}, {79, "&4th Term\tCtrl+4"},
     {80, "&5th Term\tCtrl+5"}, {81, "&6th Term\tCtrl+6"}},
    {{90, "&Gradebook\tCtrl+G"}, {91, "&Attendance\tCtrl+T"}, {92, "S&eating Chart\tCtrl+E"},
     {0, nullptr}, {93, "&Class Grades"}, {94, "Class Summary"}, {95, "Attendance &Totals"},
     {96, "Attendance Su&mmary"}, {0, nullptr}, {97, "&Student Scores"},
     {98, "Student Summar&y"}, {99, "Student Atten&dance"}, {0, nullptr},
     {100, "Assi&gnment Scores"}, {101, "&Missing Assignments"}, {0, nullptr},
     {102, "Zoom Smal&l\tCtrl+7"}, {103, "Zoom Medi&um\tCtrl+8"}, {104, "Zoom &Large\tCtrl+9"},
     {0, nullptr}, {105, "Ass&ign Seats..."}, {106, "&Report Options..."},
     {107, "Multi&ple Class Report..."}},
    {{120, "Tallowbrook &Help"}, {121, "Tallowbrook &Users Guide"}, {0, nullptr},
     {122, "&About Tallowbrook"}},
};

// These are positions on the menu bar, in the order of the titles File, Edit, Gradebook, Reports
// and Help.
const int FILE_MENU = 0;
const int EDIT_MENU = 1;
const int GRADEBOOK_MENU = 2;
const int REPORTS_MENU = 3;
const int HELP_MENU = 4;

// MF_BYCOMMAND finds the id in the given menu or any of its submenus. A missing id gives "".
std::string ItemText(HMENU menu, int id)
{
    char text[300] = {};
    GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// GetMenuState returns -1 for a missing id, and the EXPECT reports it. Since -1 has the gray bits
// set, a missing id also reads as disabled.
bool IsEnabled(HMENU menu, int id)
{
    UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    EXPECT_NE(state, static_cast<UINT>(-1)) << "no item " << id;
    return (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

bool IsChecked(HMENU menu, int id)
{
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The ids in first..last that are enabled.
std::set<int> EnabledIn(HMENU menu, int first, int last)
{
    std::set<int> enabled;
    for (int id = first; id <= last; id++) {
        if (GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1) &&
            IsEnabled(menu, id))
            enabled.insert(id);
    }
    return enabled;
}

// Both ends are included, so Range(10, 24) holds 15 ids.
std::set<int> Range(int first, int last)
{
    std::set<int> ids;
    for (int id = first; id <= last; id++)
        ids.insert(id);
    return ids;
}

// a is taken by value, so nested Unions build a case's set without changing the sets they start
// from.
std::set<int> Union(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Every item of a menu by position: (id, text), id 0 and "" for separators.
std::vector<std::pair<int, std::string>> Items(HMENU menu)
{
    std::vector<std::pair<int, std::string>> items;
    // The text is read by position. The id and separator flag come from GetMenuItemInfoA, because
    // a separator has no text to distinguish it.
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        char text[300] = {};
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        GetMenuItemInfoA(menu, i, TRUE, &info);
        bool separator = (info.fType & MFT_SEPARATOR) != 0;
        items.push_back({static_cast<int>(info.wID), separator ? "-" : text});
    }
    return items;
}

class MenuTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // HotSync is off before creation, so the File menu's item reads "Enable HotSync" until a
        // test turns it on.
        gHotSyncEnabled = 0;
        CreateWindowUnderTest();
        // Start-up read the prefix's own recent list; the tests set their own.
        gRecentFiles = RecentFileList{};
        gRecentMenuCount = 0;
    }

    // The submenu is returned without WM_INITMENUPOPUP, so its state is whatever the last Open
    // left.
    HMENU SubMenu(int index) { return GetSubMenu(GetMenu(window_), index); }

    // Opens a menu as the system does: WM_INITMENUPOPUP before it shows.
    HMENU Open(int index)
    {
        HMENU menu = SubMenu(index);
        // lParam's low word is the menu's position on the bar, and its high word 0 says it is not
        // the system menu.
        SendMessageA(window_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), index);
        return menu;
    }

    void SetRecentFiles(const std::vector<std::string>& paths)
    {
        // The list is cleared first, so entries from a longer earlier list are not left behind the
        // new count.
        gRecentFiles = RecentFileList{};
        for (size_t i = 0; i < paths.size(); i++) {
            gRecentFiles.entries[i].date = Noon(2026, 10, 1);
            CopyStringSafe(gRecentFiles.entries[i].path, paths[i].c_str());
        }
        // The count is set after the entries are filled; paths must not exceed the entries array.
        gRecentFiles.count = static_cast<uint32_t>(paths.size());
    }
};

TEST_F(MenuTest, ResourceHoldsEveryItemInOrder)
{
    HMENU bar = GetMenu(window_);
    for (int m = 0; m < 5; m++) {
        HMENU menu = GetSubMenu(bar, m);
        const std::vector<MenuItem>& expected = MENU_RESOURCE[m];
        std::vector<std::pair<int, std::string>> items = Items(menu);
        ASSERT_EQ(items.size(), expected.size()) << "menu " << m;
        for (size_t i = 0; i < expected.size(); i++) {
            EXPECT_EQ(items[i].first, expected[i].id) << "menu " << m << " item " << i;
            EXPECT_EQ(items[i].second, expected[i].text ? expected[i].text : "-")
                << "menu " << m << " item " << i;
        }
    }
    // The checks the resource starts with, before a menu is first opened.
    EXPECT_TRUE(IsChecked(bar, 73));
    EXPECT_TRUE(IsChecked(bar, 76));
    EXPECT_TRUE(IsChecked(bar, 90));
    EXPECT_FALSE(IsChecked(bar, 72));
}

TEST_F(MenuTest, AcceleratorTableHoldsTheTwentyThreeShortcuts)
{
    HACCEL table = LoadAcceleratorsA(gAppInstance, "Tallowbrook");
    ASSERT_NE(table, nullptr);
    ACCEL entries[40];
    int count = CopyAcceleratorTableA(table, entries, 40);
    // 6 term digits, 3 zoom digits and 14 letters make 23 entries.
    ASSERT_EQ(count, 23);

    typedef std::tuple<int, int, int> Entry;   // flags, key, command
    std::set<Entry> expected;
    // The digits are virtual keys with Ctrl. The letters carry no FVIRTKEY and are matched as the
    // control characters they type: 'A' - '@' is 1.
    const BYTE digit = FVIRTKEY | FCONTROL | FNOINVERT;
    for (int n = 0; n < 6; n++)
        expected.insert(Entry(digit, '1' + n, 76 + n));
    for (int n = 0; n < 3; n++)
        expected.insert(Entry(digit, '7' + n, 102 + n));
    const std::pair<char, int> letters[] = {{'A', 46}, {'C', 42}, {'D', 45}, {'E', 92},
                                            {'G', 90}, {'N', 10}, {'O', 11}, {'P', 30},
                                            {'Q', 36}, {'S', 12}, {'T', 91}, {'V', 43},
                                            {'X', 41}, {'Z', 40}};
    for (const auto& letter : letters)
        expected.insert(Entry(FNOINVERT, letter.first - '@', letter.second));

    std::set<Entry> actual;
    for (int i = 0; i < count; i++) {
        // The last entry carries the end-of-table bit, which is no flag of its own.
        actual.insert(Entry(entries[i].fVirt & ~0x80, entries[i].key, entries[i].cmd));
    }
    EXPECT_EQ(actual, expected);
}

TEST_F(MenuTest, FileMenuEndsWithExitWhenThereAreNoRecentFiles)
{
    HMENU menu = Open(FILE_MENU);
    std::vector<std::pair<int, std::string>> items = Items(menu);
    size_t base = MENU_RESOURCE[FILE_MENU].size();
    ASSERT_EQ(items.size(), base + 2);
    // Opening the menu appends separator 35 and Exit 36 below the resource's items.
    EXPECT_EQ(items[base], std::make_pair(35, std::string("-")));
    EXPECT_EQ(items[base + 1], std::make_pair(36, std::string("E&xit\tCtrl+Q")));
    EXPECT_EQ(gRecentMenuCount, 0u);

    // Opening it again rebuilds the foot instead of adding a second one.
    Open(FILE_MENU);
    EXPECT_EQ(static_cast<size_t>(GetMenuItemCount(menu)), base + 2);
}

TEST_F(MenuTest, FileMenuListsRecentFilesByNameBetweenSeparators)
{
    SetRecentFiles({"C:\\Classes\\Math 3.tbk", "D:\\Biology.tbk", "Art.tbk"});
    HMENU menu = Open(FILE_MENU);
    std::vector<std::pair<int, std::string>> items = Items(menu);
    size_t base = MENU_RESOURCE[FILE_MENU].size();
    std::vector<std::pair<int, std::string>> foot(items.begin() + base, items.end());
    // Only file names are shown, with folders dropped, numbered from 1 with ids from 150.
    // Separators 32 and 33 and Clear (34) surround the list.
    std::vector<std::pair<int, std::string>> expected = {
        {32, "-"},   {150, "1 Math 3.tbk"}, {151, "2 Biology.tbk"}, {152, "3 Art.tbk"},
        {33, "-"},   {34, "Clear Recent Files"}, {35, "-"},   {36, "E&xit\tCtrl+Q"}};
    EXPECT_EQ(foot, expected);
    // gRecentMenuCount records how many file items the last open added.
    EXPECT_EQ(gRecentMenuCount, 3u);

    // One file fewer: the rebuild removes exactly the items it added.
    SetRecentFiles({"C:\\Classes\\Math 3.tbk"});
    Open(FILE_MENU);
    items = Items(menu);
    foot.assign(items.begin() + base, items.end());
    expected = {{32, "-"}, {150, "1 Math 3.tbk"}, {33, "-"}, {34, "Clear Recent Files"},
                {35, "-"}, {36, "E&xit\tCtrl+Q"}};
    EXPECT_EQ(foot, expected);

    SetRecentFiles({});
    Open(FILE_MENU);
    // An empty list removes separators 32 and 33 and Clear 34 too, leaving only the Exit foot.
    EXPECT_EQ(static_cast<size_t>(GetMenuItemCount(menu)), base + 2);
}

TEST_F(MenuTest, FileMenuStateFollowsTheViewStudentsAndHotSync)
{
    HMENU menu = Open(FILE_MENU);
    // With no students the e-mail commands 25 to 28 are the only ones grayed in 10 to 31.
    std::set<int> always = Union(Range(10, 24), Range(29, 31));
    EXPECT_EQ(EnabledIn(menu, 10, 31), always);
    EXPECT_EQ(ItemText(menu, 29), "Enable HotSync");

    AddStudents(1);
    gHotSyncEnabled = 1;
    Open(FILE_MENU);
    // One student and HotSync on enable every id from 10 to 31.
    EXPECT_EQ(EnabledIn(menu, 10, 31), Range(10, 31));
    EXPECT_EQ(ItemText(menu, 29), "Disable HotSync");

    // The multiple-class report exports to the web and nothing else.
    gViewMode = VIEW_MULTIPLE_CLASS_REPORT;
    Open(FILE_MENU);
    std::set<int> report = {10, 11, 17, 30, 31};
    // Only New, Open, Export to Web, Print and Page Setup remain enabled.
    EXPECT_EQ(EnabledIn(menu, 10, 31), report);
    // The item reads "Enable HotSync" in this view, even though gHotSyncEnabled is still 1.
    EXPECT_EQ(ItemText(menu, 29), "Enable HotSync");
}

// Each case sets a view, class size, display flags and selection, and gives the Edit ids that are
// then enabled.
struct EditCase {
    const char* name;
    ViewMode view;
    int students;
    int assignments;
    uint16_t displayFlags;
    int selectedStudent;
    int selectedAssignment;
    std::set<int> enabled;   // among 41 to 59
};

TEST_F(MenuTest, EditMenuStateByViewAndSelection)
{
    // These ids are Cut, Copy and Delete, which need a selected row or column.
    const std::set<int> transfer = {41, 42, 44};
    const std::set<int> studentSorts = Range(48, 50);
    const std::set<int> assignmentSorts = Range(51, 53);
    const std::set<int> withStudents = {54, 55, 56, 57, 58};
    // 59 (Generate Random IDs) needs IDs shown. 47 (Curve) needs a gradebook column selected or
    // the assignment scores view.
    const EditCase cases[] = {
        {"empty gradebook", VIEW_GRADEBOOK, 0, 0, DISPLAY_SHOW_NAME, -1, -1, {54, 56}},
        {"gradebook", VIEW_GRADEBOOK, 3, 2, DISPLAY_SHOW_NAME, -1, -1,
         Union(Union(withStudents, studentSorts), assignmentSorts)},
        {"gradebook with IDs", VIEW_GRADEBOOK, 3, 0, DISPLAY_SHOW_NAME | DISPLAY_SHOW_ID, -1,
         -1, Union(Union(withStudents, studentSorts), {59})},
        {"row selected", VIEW_GRADEBOOK, 3, 0, DISPLAY_SHOW_NAME, 1, -1,
         Union(Union(withStudents, studentSorts), transfer)},
        {"column selected", VIEW_GRADEBOOK, 3, 1, DISPLAY_SHOW_NAME, -1, 0,
         Union(Union(Union(withStudents, studentSorts), assignmentSorts),
               Union(transfer, {47}))},
        {"attendance column", VIEW_ATTENDANCE, 3, 1, DISPLAY_SHOW_NAME, -1, 0,
         Union(withStudents, studentSorts)},
        {"seating chart", VIEW_SEATING_CHART, 3, 1, DISPLAY_SHOW_ID, -1, -1, withStudents},
        {"student scores", VIEW_STUDENT_SCORES, 3, 1, DISPLAY_SHOW_NAME, -1, -1,
         Union(withStudents, assignmentSorts)},
        {"assignment scores", VIEW_ASSIGNMENT_SCORES, 3, 1, DISPLAY_SHOW_NAME, -1, -1,
         Union(Union(withStudents, studentSorts), {47})},
        {"class grades", VIEW_CLASS_GRADES, 3, 1, DISPLAY_SHOW_NAME, -1, -1,
         Union(withStudents, studentSorts)},
        // The footnotes are the class's, which the report only read.
        {"multiple-class report", VIEW_MULTIPLE_CLASS_REPORT, 3, 1, DISPLAY_SHOW_NAME, -1, -1,
         {}},
    };
    // Nothing of the program's on the clipboard: Paste waits for a row or column there.
    ASSERT_TRUE(OpenClipboard(window_));
    EmptyClipboard();
    CloseClipboard();
    for (const EditCase& c : cases) {
        // Each case starts from a new class, so students and assignments from the previous case do
        // not count.
        ResetToNewClass();
        AddStudents(c.students);
        for (int a = 0; a < c.assignments; a++)
            CopyStringSafe(gAssignments[gCurrentTerm][a].name, "Quiz");
        gClassHeader.displayFlags =
            static_cast<uint16_t>((gClassHeader.displayFlags & ~0x60) | c.displayFlags);
        gViewMode = c.view;
        gSelectedStudent = c.selectedStudent;
        gSelectedAssignment = c.selectedAssignment;
        HMENU menu = Open(EDIT_MENU);
        EXPECT_EQ(EnabledIn(menu, 41, 59), c.enabled) << c.name;
    }
    // A student on the clipboard: Paste with a row selected, not with a column.
    gViewMode = VIEW_GRADEBOOK;
    gSelectedStudent = 1;
    // Copying with row 1 selected puts a student on the clipboard. Paste then depends on what is
    // selected.
    SendMessageA(window_, WM_COMMAND, IDM_COPY, 0);
    EXPECT_EQ(EnabledIn(Open(EDIT_MENU), 43, 43), std::set<int>{43});
    gSelectedStudent = -1;
    gSelectedAssignment = 0;
    EXPECT_EQ(EnabledIn(Open(EDIT_MENU), 43, 43), std::set<int>{});
    // The selection is cleared, so later tests start without one.
    gSelectedStudent = gSelectedAssignment = -1;
}

TEST_F(MenuTest, EditMenuNamesTheUndoStepAndGraysItWhenThereIsNone)
{
    HMENU menu = Open(EDIT_MENU);
    EXPECT_EQ(ItemText(menu, 40), "Can't Undo\tCtrl+Z");
    EXPECT_FALSE(IsEnabled(menu, 40));
    // Any undo kind other than none enables the item; only its enabled state is checked here.
    gUndo.kind = UNDO_PASTE_STUDENT;
    Open(EDIT_MENU);
    EXPECT_TRUE(IsEnabled(menu, 40));
}

TEST_F(MenuTest, EditMenuFollowsTheOpenCellEditor)
{
    AddStudents(2);
    // Paste follows the clipboard, which an earlier test of the program may have filled.
    ASSERT_TRUE(OpenClipboard(window_));
    EmptyClipboard();
    CloseClipboard();
    HWND editor = CreateWindowExA(0, "EDIT", "85.5", WS_CHILD | WS_VISIBLE, 0, 0, 60, 20,
                                  window_, nullptr, gAppInstance, nullptr);
    gCellEdit.editorWindow = editor;
    gCellEdit.row = 1;
    gCellEdit.column = 0;

    // The selection covers "85", the first two characters, so Cut, Copy and Delete work on editor
    // text. Fill Down and Across stay enabled because the editor sits on row 1.
    SendMessageA(editor, EM_SETSEL, 0, 2);
    HMENU menu = Open(EDIT_MENU);
    EXPECT_EQ(EnabledIn(menu, 41, 46), (std::set<int>{41, 42, 44, 45, 46}));

    // Nothing selected in the editor: nothing to cut, copy or delete.
    SendMessageA(editor, EM_SETSEL, 2, 2);
    Open(EDIT_MENU);
    EXPECT_EQ(EnabledIn(menu, 41, 46), (std::set<int>{45, 46}));

    // An editor on a heading field has no cell to fill from.
    gCellEdit.row = -1;
    Open(EDIT_MENU);
    EXPECT_EQ(EnabledIn(menu, 45, 46), std::set<int>());

    // Text on the clipboard can be pasted into the editor.
    ASSERT_TRUE(OpenClipboard(window_));
    EmptyClipboard();
    // Four bytes are allocated and "12" is copied with its terminator (3 bytes). After
    // SetClipboardData the clipboard owns the memory, so it is not freed here.
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 4);
    memcpy(GlobalLock(text), "12", 3);
    GlobalUnlock(text);
    SetClipboardData(CF_TEXT, text);
    CloseClipboard();
    Open(EDIT_MENU);
    EXPECT_TRUE(IsEnabled(menu, 43));

    // The editor state is cleared before the editor is destroyed, so no stale handle stays in
    // gCellEdit.
    gCellEdit = CellEditState{};
    DestroyWindow(editor);
}

TEST_F(MenuTest, GradebookMenuChecksTheDisplayAndNamesTheTerms)
{
    struct Case {
        uint16_t flags;
        // 72 is Show ID, 73 Show Name and 74 Show Name and ID. Flags 0 check none of them.
        int checked;   // 0: none
    };
    const Case cases[] = {{DISPLAY_SHOW_ID, 72}, {DISPLAY_SHOW_NAME, 73},
                          {DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME, 74}, {0, 0}};
    HMENU menu = SubMenu(GRADEBOOK_MENU);
    for (const Case& c : cases) {
        gClassHeader.displayFlags =
            static_cast<uint16_t>((gClassHeader.displayFlags & ~0x60) | c.flags);
        Open(GRADEBOOK_MENU);
        for (int id = 72; id <= 74; id++)
            EXPECT_EQ(IsChecked(menu, id), id == c.checked) << c.flags << " " << id;
    }
    EXPECT_EQ(ItemText(menu, 75), "Hide Non-Class Days");
    // Hiding non-class days turns item 75 into its opposite, "Show Non-Class Days".
    gClassHeader.displayFlags |= DISPLAY_HIDE_NONCLASS_DAYS;
    Open(GRADEBOOK_MENU);
    EXPECT_EQ(ItemText(menu, 75), "Show Non-Class Days");
    EXPECT_EQ(EnabledIn(menu, 70, 75), Range(70, 75));

    // Four quarters, the second current: terms beyond the last are grayed but keep their
    // names and shortcuts.
    gClassHeader.lastTermIndex = LAYOUT_QUARTERS;
    SetDefaultTermNames(LAYOUT_QUARTERS);
    gCurrentTerm = 1;
    Open(GRADEBOOK_MENU);
    const char* texts[] = {"&1st Quarter\tCtrl+1", "&2nd Quarter\tCtrl+2",
                           "&3rd Quarter\tCtrl+3", "&4th Quarter\tCtrl+4",
                           "&5th Term\tCtrl+5",    "&6th Term\tCtrl+6"};
    for (int n = 0; n < 6; n++) {
        EXPECT_EQ(ItemText(menu, 76 + n), texts[n]);
        EXPECT_EQ(IsChecked(menu, 76 + n), n == 1) << n;
        EXPECT_EQ(IsEnabled(menu, 76 + n), n <= 3) << n;
    }

    gViewMode = VIEW_MULTIPLE_CLASS_REPORT;
    Open(GRADEBOOK_MENU);
    // The multiple-class report grays every item from 70 to 75.
    EXPECT_EQ(EnabledIn(menu, 70, 75), std::set<int>());
}

TEST_F(MenuTest, ReportsMenuChecksTheViewAndZoom)
{
    HMENU menu = SubMenu(REPORTS_MENU);
    // Levels 4, 5 and 6 check 102, 103 and 104, so level 5 checks Medium.
    gZoomLevel = 5;
    Open(REPORTS_MENU);
    EXPECT_TRUE(IsChecked(menu, 90));
    EXPECT_TRUE(IsChecked(menu, 103));
    EXPECT_FALSE(IsChecked(menu, 102));
    // No students: no report views; no assignments: no assignment scores; no seats.
    EXPECT_EQ(EnabledIn(menu, 90, 107), Union(Union(Range(90, 92), Range(102, 104)),
                                             {106, 107}));

    AddStudents(2);
    // One named assignment, in slot 3, is enough to enable Assignment Scores.
    CopyStringSafe(gAssignments[gCurrentTerm][3].name, "Essay");
    gViewMode = VIEW_SEATING_CHART;
    gZoomLevel = 6;
    Open(REPORTS_MENU);
    EXPECT_TRUE(IsChecked(menu, 92));
    EXPECT_FALSE(IsChecked(menu, 90));
    EXPECT_TRUE(IsChecked(menu, 104));
    EXPECT_FALSE(IsChecked(menu, 103));
    EXPECT_EQ(EnabledIn(menu, 90, 107), Range(90, 107));

    gViewMode = VIEW_STUDENT_SCORES;
    Open(REPORTS_MENU);
    EXPECT_TRUE(IsChecked(menu, 97));
    // With students present, Assign Seats (105) is still grayed outside the seating chart.
    EXPECT_FALSE(IsEnabled(menu, 105));

    gViewMode = VIEW_MULTIPLE_CLASS_REPORT;
    Open(REPORTS_MENU);
    EXPECT_TRUE(IsChecked(menu, 107));
    // In the report view only the zoom items, Report Options and Multiple Class Report stay
    // enabled.
    EXPECT_EQ(EnabledIn(menu, 90, 107), Union(Range(102, 104), {106, 107}));
}

TEST_F(MenuTest, HelpMenuIsNeverChanged)
{
    HMENU menu = SubMenu(HELP_MENU);
    // The items are captured before opening, and opening must leave them equal.
    std::vector<std::pair<int, std::string>> before = Items(menu);
    gViewMode = VIEW_MULTIPLE_CLASS_REPORT;
    Open(HELP_MENU);
    EXPECT_EQ(Items(menu), before);
    for (int id : {120, 121, 122})
        EXPECT_TRUE(IsEnabled(menu, id));
}

// Page Setup's first step asks the window to end the open cell edit; refusing it stops the
// command before the system's dialog opens.
TEST_F(MenuTest, PageSetupCommandReachesThePageSetup)
{
    FakeWindowServices refusing;
    // commitAnswer 1 refuses the commit, so nothing after it runs.
    refusing.commitAnswer = 1;
    ScopedWindowServices installed(&refusing);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(31, 0), 0);
    // The only call recorded is "commit", which shows the page setup stopped before any further
    // step.
    ASSERT_EQ(refusing.Names(), std::vector<std::string>{"commit"});
    EXPECT_EQ(refusing.calls[0].window, window_);
}

TEST_F(MenuTest, EveryCommandReachesItsHandlerWithoutDisturbingTheWindow)
{
    // The handlers not written yet stand in silently; what the table itself does must
    // leave the window standing, untitled and without boxes or dialogs.
    FakeWindowServices refusing;
    refusing.commitAnswer = 1;
    ScopedWindowServices installed(&refusing);
    std::vector<int> ids;
    for (const std::vector<MenuItem>& menu : MENU_RESOURCE) {
        for (const MenuItem& item : menu) {
            if (item.id != 0)
                ids.push_back(item.id);
        }
    }
    // Clear Recent Files (34) is added by opening the File menu, not by the resource, so it is
    // appended by hand.
    ids.push_back(34);
    // These ids fall on separators, gaps between menus and recent-file items while the list is
    // empty. Each must leave the window as it was.
    for (int id : {0, 1, 9, 33, 35, 60, 123, 149, 150, 157, 999})
        ids.push_back(id);
    // Commands whose handlers show their own dialogs are driven by their own tests: Open,
    // Save and Save As (document_test), Print and Report Options (printing_test,
    // window_services_test), Generate Random IDs (view_commands_test), Gradebook Options and
    // Gradebook Password (options_sheet_test, security_dialog_test), Assign Seats (the
    // seating chart's tests), the e-mail commands (email_reports_tests), the footnotes and
    // comments and About (comments_dialogs_test) and Multiple Class Report
    // (multiple_class_command_test).
    const std::set<int> ownDialogs = {11, 12, 13, 25, 26, 27, 28, 30, 54, 55, 56, 57, 58, 59,
                                      70, 71, 105, 106, 107, 122};
    for (int id : ids) {
        if (ownDialogs.count(id) != 0)
            continue;
        // The seams are reset for each id, so dialog and help counts belong to this command alone.
        TestUiSeams().Reset();
        SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        // Messages a command posts are handled before the window is checked.
        PumpMessages();
        ASSERT_TRUE(IsWindow(window_)) << id;
        char title[64] = {};
        GetWindowTextA(window_, title, sizeof title);
        EXPECT_STREQ(title, "Untitled - Tallowbrook") << id;
        EXPECT_TRUE(TestPlatform().messageBoxes.empty()) << id;
        EXPECT_EQ(TestUiSeams().popupMenus + TestUiSeams().fileDialogs +
                      TestUiSeams().printDialogs,
                  0)
            << id;
        // Of all the commands sent, only 120 (Help) may call HTML Help.
        EXPECT_EQ(TestUiSeams().helpCalls.size(), id == 120 ? 1u : 0u) << id;
    }
}

TEST_F(MenuTest, HelpCommandOpensTheHelpFileAtItsFirstTopic)
{
    TestUiSeams().Reset();
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(120, 0), 0);
    ASSERT_EQ(TestUiSeams().helpCalls.size(), 1u);
    const FakeUiSeams::HelpCall& call = TestUiSeams().helpCalls[0];
    EXPECT_EQ(call.caller, window_);
    EXPECT_EQ(call.file, std::string(gHelpFilePath));
    EXPECT_EQ(call.command, HH_DISPLAY_TOPIC_COMMAND);
    EXPECT_EQ(call.data, 0u);
}

TEST_F(MenuTest, AttendanceTotalsTalliesTheCodesFirst)
{
    AddStudents(1);
    int term = gCurrentTerm;
    Date1904 yearStart = gTermDates[0].start;
    // The day index counts whole days from the year's first term start to the current term's
    // start. A term beginning 63 days later gives firstDay 63.
    uint32_t firstDay = (gTermDates[term].start - yearStart) / SECONDS_PER_DAY;
    gAttendance[0][firstDay] = 2;       // "T", a tardy
    gAttendance[0][firstDay + 1] = 2;
    // The tallies are cleared, so a count of 2 can only come from command 95 tallying the two
    // codes.
    memset(gAttendanceTallies, 0, sizeof gAttendanceTallies);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(95, 0), 0);
    EXPECT_EQ(gAttendanceTallies[0][term][2], 2u);
}

TEST_F(MenuTest, ExitCommandClosesTheWindow)
{
    // 36 is Exit, the same command the Ctrl+Q accelerator sends.
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(36, 0), 0);
    EXPECT_FALSE(IsWindow(window_));
}

}  // namespace
