// The Win32 implementation of the model's platform interface (Windows tree only).
#pragma once

#include "app/model/platform.h"

// The process's one Win32 platform: GetLocalTime, GetLocaleInfoA, MessageBoxA,
// FormatMessageA, GetModuleFileNameA, and CreateFileA, WriteFile, FlushFileBuffers and
// MoveFileExA for saving.
Platform* Win32Platform();
