// The printer's page set-up (Windows tree only): one page set-up and one print structure
// kept for the run, sharing the printer's DEVMODE and DEVNAMES handles, the class's settings
// pushed into them before a printer dialog and read back after it, and File > Page Setup.
#pragma once

#include <windows.h>
#include <cderr.h>
#include <commdlg.h>
#include <winspool.h>

#ifndef _WIN64
static_assert(sizeof(PAGESETUPDLGA) == 84, "PAGESETUPDLGA structure size");
static_assert(sizeof(PRINTDLGA) == 66, "PRINTDLGA structure size");
#endif

extern PAGESETUPDLGA gPageSetupDlg;
extern PRINTDLGA gPrintDlg;

// Whether the system has a default printer. Under Wine, PageSetupDlgA with no printer shows a
// modal "No default printer defined." box where Windows fails silently with
// PDERR_NODEFAULTPRN, so every page set-up call asks this first.
bool HasDefaultPrinter();

// At window creation: the default printer's page set-up, asked of the page-setup dialog
// through the window's seams without showing it.
void InitPageSetup(HWND window);

// After a class has been opened: its settings to the printer, and the page geometry.
void ApplyClassPageSettings(HWND window);

// The class's settings into the printer state, and the printer state into the class's
// settings (marking the class modified when they differ).
void WritePrinterPageSettings(HGLOBAL devMode, HGLOBAL devNames);
void ReadPrinterPageSettings(HGLOBAL devMode, HGLOBAL devNames);

// File > Page Setup, its dialog shown through the window's seams (app/window_base/ui_seams.h); the
// window's services end the open cell edit first and lay a report view out again after.
void ShowPageSetup(HWND window);

// A common dialog's failure: a fixed text with the dialog's error code (CommDlgExtendedError)
// in a box with the caption given and the stop icon.
void ShowCommonDialogError(HWND window, DWORD code, const char* caption);
