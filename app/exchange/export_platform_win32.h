// The export platform of the Windows tree: export files saved through the class model's Win32
// platform, the import's file through CreateFileA and ReadFile, random bytes from the
// system's RtlGenRandom, SHA-256 from its AES cryptographic provider.
#pragma once

#include "app/exchange/export_platform.h"

// The process's one Win32 implementation.
ExportPlatform* Win32ExportPlatform();
