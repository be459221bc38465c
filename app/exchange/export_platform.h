// The one interface through which the export writers reach the machine: export files (and
// the start of one already there), the text import's file, the system's random source and its
// SHA-256, and the mouse cursor. Message boxes and the system's texts for error codes go
// through the class model's platform (app/model/platform.h). The Windows tree installs the
// Win32 implementation by default; tests install a scripted fake.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/model/platform.h"

// An open file of the text import: the system's file handle, opaque to portable code; null
// for none.
typedef void* ImportFileHandle;

const size_t SHA256_DIGEST_SIZE = 32;

class ExportPlatform {
public:
    virtual ~ExportPlatform() = default;

    // The file calls every export file is saved through: the file's twin is created, written,
    // put on the disk and moved over the file (app/model/file_save.h).
    virtual SaveFileSystem& ExportFiles() = 0;

    // Reads the start of an existing file into bytes (at most size - 1 of them, then a
    // zero) and gives their count; 0 when the file is missing or cannot be read.
    virtual size_t ReadExportFile(const char* path, char* bytes, size_t size) = 0;

    // Fills bytes from the system's cryptographic random source; false when it fails.
    virtual bool GetRandomBytes(void* bytes, size_t count) = 0;

    // The SHA-256 digest of count bytes from the system's hash provider. False when the
    // provider fails, with the system's error code in *error.
    virtual bool DigestSha256(const void* bytes, uint32_t count,
                              uint8_t digest[SHA256_DIGEST_SIZE], uint32_t* error) = 0;

    // Puts the arrow cursor back after a writer that showed the wait cursor stopped.
    virtual void ShowArrowCursor() = 0;

    // ---- The text import's side ----

    // Opens path for reading without sharing. Null on failure, with the system's error code
    // in *error. Closed with CloseImportFile.
    virtual ImportFileHandle OpenImportFile(const char* path, uint32_t* error) = 0;

    // Reads up to count bytes at the file's position; *read is 0 at the end of the file.
    // False on failure, with the system's error code in *error.
    virtual bool ReadImportFile(ImportFileHandle file, void* bytes, uint32_t count,
                                uint32_t* read, uint32_t* error) = 0;

    // Puts the file's position back at its first byte. False on failure, with the system's
    // error code in *error.
    virtual bool RewindImportFile(ImportFileHandle file, uint32_t* error) = 0;

    virtual void CloseImportFile(ImportFileHandle file) = 0;

    // UTF-8 bytes to the class's code page, "?" for a character it lacks, into text (size
    // bytes with the terminator, cut to fit).
    virtual void ConvertUtf8ToClassText(const char* utf8, size_t length, char* text,
                                        size_t size) = 0;

    virtual void ShowWaitCursor() = 0;
};

// The implementation in force for the process.
ExportPlatform& CurrentExportPlatform();

// Installs platform as the one in force and returns the one it replaces.
ExportPlatform* SetCurrentExportPlatform(ExportPlatform* platform);
