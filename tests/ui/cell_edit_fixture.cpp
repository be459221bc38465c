/*
 * Test fixture helpers that drive a cell editor control with Win32 messages. SetUp opens the
 * algebra fixture class in a fresh window. The helpers then read or set the editor's text and
 * selection, send typed characters and key presses, and report the open field from the shared
 * gCellEdit state. ShowView cancels any open edit before switching gViewMode and rebuilding the
 * layout.
 */
#include "tests/ui/cell_edit_fixture.h"

#include <cstdio>

#include "app/resources/resource.h"
#include "app/ui/grid_layout.h"
#include "tests/ui/class_fixture.h"

void CellEditTest::SetUp()
{
    WindowTest::SetUp();
    SetShiftState(false);
    CreateWindowUnderTest();
    OpenFixtureClass(window_, ALGEBRA_CLASS);
}

void CellEditTest::TearDown()
{
    SetShiftState(false);
    WindowTest::TearDown();
}

void CellEditTest::ShowView(ViewMode view)
{
    // The open edit is cancelled first, so that it does not outlive the layout being rebuilt.
    CommitCellEdit(window_, END_CANCEL);
    gViewMode = view;
    ResetScrollPosition();
    UpdateViewLayout(window_);
    UpdateGridColumnLimit(window_);
}

std::string CellEditTest::EditorText() const
{
    // Text longer than 255 characters is cut off.
    char text[256] = "";
    GetWindowTextA(Editor(), text, sizeof text);
    return text;
}

void CellEditTest::SetEditorText(const char* text)
{
    SetWindowTextA(Editor(), text);
    // Selecting 0 to -1 selects all of the text, so the next typed characters replace it.
    SendMessageA(Editor(), EM_SETSEL, 0, -1);
}

void CellEditTest::Type(const char* characters)
{
    for (const char* c = characters; *c != 0; c++)
        SendMessageA(Editor(), WM_CHAR, static_cast<unsigned char>(*c), 1);
}

void CellEditTest::Press(WPARAM key)
{
    HWND editor = Editor();
    // An lParam of 1 is a repeat count of one. The key-up uses 0xC0000001, which also sets the
    // previous-state and transition bits.
    SendMessageA(editor, WM_KEYDOWN, key, 1);
    // The key went to a control that the commit may have destroyed.
    if (IsWindow(editor))
        SendMessageA(editor, WM_KEYUP, key, 0xC0000001);
}

void CellEditTest::End(Ending ending)
{
    bool shift = ending == SHIFT_ENTER || ending == SHIFT_TAB;
    // KEYS is indexed by the Ending value, so its order must follow that enum. The shift endings
    // reuse the plain key.
    const WPARAM KEYS[] = {VK_RETURN, VK_RETURN, VK_TAB, VK_TAB, VK_ESCAPE, VK_UP, VK_DOWN};
    if (shift)
        SetShiftState(true);
    Press(KEYS[ending]);
    if (shift)
        SetShiftState(false);
}

DWORD CellEditTest::SelectionStart() const
{
    DWORD start = 0, end = 0;
    SendMessageA(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return start;
}

DWORD CellEditTest::SelectionEnd() const
{
    DWORD start = 0, end = 0;
    SendMessageA(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return end;
}

std::string CellEditTest::UndoMenuText()
{
    HMENU edit = GetSubMenu(GetMenu(window_), 1);
    // Sending WM_INITMENUPOPUP lets the window set the Undo item's text before it is read.
    SendMessageA(window_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
    char text[64] = "";
    GetMenuStringA(edit, IDM_UNDO, text, sizeof text, MF_BYCOMMAND);
    return text;
}

std::string FieldAt(CellEditKind kind, int row, int column)
{
    char text[64];
    snprintf(text, sizeof text, "kind %d row %d column %d", static_cast<int>(kind), row, column);
    return text;
}

std::string OpenField()
{
    // When no editor window is open, the result is "none" rather than a field.
    if (gCellEdit.editorWindow == nullptr)
        return "none";
    return FieldAt(gCellEdit.kind, gCellEdit.row, gCellEdit.column);
}
