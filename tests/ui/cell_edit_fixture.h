// Fixture of the cell editor tests: the real main window with tests/fixtures'
// algebra_period2.tbk open in the gradebook, and the editor driven as a person drives it:
// characters as WM_CHAR, keys as WM_KEYDOWN, Shift in the thread's keyboard state, message
// box answers queued on the test platform.
#pragma once

#include <windows.h>

#include <string>

#include "app/model/view_mode.h"
#include "app/ui/cell_editor.h"
#include "tests/ui/window_test.h"

// How a test ends an edit.
enum Ending { ENTER, SHIFT_ENTER, TAB, SHIFT_TAB, ESC, UP, DOWN };

class CellEditTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lays the window out for another view, as the view commands do.
    void ShowView(ViewMode view);

    HWND Editor() const { return gCellEdit.editorWindow; }
    std::string EditorText() const;
    // The editor's text replaced outright (no completion), all of it selected.
    void SetEditorText(const char* text);
    // Each character typed into the editor.
    void Type(const char* characters);
    // A key pressed in the editor (down and up).
    void Press(WPARAM key);
    void End(Ending ending);
    // The editor's selection, start and end.
    DWORD SelectionStart() const;
    DWORD SelectionEnd() const;
    // The Undo item of the Edit menu as the menu shows it when opened.
    std::string UndoMenuText();
};

// The field, row and column of the open editor, or "none".
std::string OpenField();
std::string FieldAt(CellEditKind kind, int row, int column);
