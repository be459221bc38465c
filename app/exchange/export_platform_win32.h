// The export platform of the Windows tree: export files through CreateFileA and WriteFile,
// random bytes from the system's RtlGenRandom, SHA-256 from its AES cryptographic provider.
#pragma once

#include "app/exchange/export_platform.h"

// The process's one Win32 implementation.
ExportPlatform* Win32ExportPlatform();
