// HotSync registration of classes for the handheld companion application: the conduit
// registered with the handheld desktop's conduit manager (condmgr.dll) and HotSync manager
// (HSAPI.dll), both loaded at start-up when present, and the list of enabled classes under
// the program's registry key, one REG_SZ value per class named by its unique id in decimal
// with the class file's path. The menu command, the start-up load and the check after an
// open are declared with the window's other exchange commands (exchange_services_win32.h).
// Windows tree only.
#pragma once

#include <windows.h>

#include <cstddef>

// HKEY_CURRENT_USER key of the program's settings and the HotSync class values.
extern const char PROGRAM_REGISTRY_KEY[];
// The handheld application's creator, under which the conduit is installed.
extern const char HOTSYNC_CREATOR[];

// Limits of the handheld application.
const DWORD MAX_HOTSYNC_CLASSES = 16;
const int MAX_HOTSYNC_STUDENTS = 50;

// Installs the conduit when the conduit manager is loaded: false, with why it failed in
// reason (size bytes), when a step failed; the steps after it are not tried. A conduit the
// manager has already (its "already installed" answer) is set up as a new one is.
// *installed tells whether this call put the conduit in.
bool InstallHotSyncConduit(bool* installed, char* reason, size_t size);
void RemoveHotSyncConduit();
void RegisterClassForHotSync();
void UnregisterClassForHotSync();
DWORD CountHotSyncClasses();
