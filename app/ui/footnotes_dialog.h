// Edit > Edit Footnotes: the FOOTNOTES dialog over the texts of the eight footnotes a score
// cell can carry, and the command around it.
#pragma once

#include <windows.h>

#include "app/window_base/dialog_helpers.h"

extern const HelpTopicMap FOOTNOTES_HELP_TOPICS[];

// Command 56: the dialog; OK stores the eight texts trimmed, as one undo step.
void EditFootnotes(HWND window);

INT_PTR CALLBACK FootnotesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
