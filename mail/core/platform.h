// What the mail library's portable core asks of the machine: code-page conversion, the
// system's code pages, files opened and cut by UTF-16 path, file associations and GUIDs. The
// Windows tree answers with Win32; a program or test may install its own answers before
// the library is first used.
#pragma once

#include "mail/core/buffers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// A lock held by LockNamed; released when destroyed.
class QLNamedLock {
public:
    virtual ~QLNamedLock() {}
};

class QLPlatform {
public:
    virtual ~QLPlatform() {}

    virtual unsigned GetAnsiCodePage() = 0;
    virtual unsigned GetOemCodePage() = 0;
    virtual bool IsValidCodePage(unsigned codePage) = 0;

    // As MultiByteToWideChar: appends the units; false when nothing was converted. Lenient
    // conversion puts the code page's default character in place of undecodable bytes;
    // strict conversion fails on them instead.
    virtual bool MultiByteToUnicode(unsigned codePage, const char* bytes, std::size_t length, bool strict,
                                    mbyte_string& text) = 0;
    // As WideCharToMultiByte with the given flags: appends the bytes; false when nothing was
    // converted. usedDefault, when given, tells whether a unit had no mapping.
    virtual bool UnicodeToMultiByte(unsigned codePage, unsigned flags, const char16_t* units, std::size_t count,
                                    std::string& bytes, bool* usedDefault) = 0;

    // As _wfopen; null when the file cannot be opened.
    virtual std::FILE* OpenFile(const char16_t* path, const char* mode) = 0;
    // Writes the bytes to a file of OpenFile's; false when not all of them were written.
    virtual bool WriteToFile(std::FILE* file, const void* bytes, std::size_t count);
    // Empties the file's buffer and returns once its bytes are on the disk.
    virtual bool FlushToDisk(std::FILE* file);
    // Puts the file `from` in the place of `to` in one step, an existing `to` included, and
    // returns once the move is on the disk; on failure both files stay as they were.
    virtual bool MoveFileReplacing(const char16_t*, const char16_t*) { return false; }
    // Deletes the file; false when it cannot (a missing file included).
    virtual bool RemoveFile(const char16_t*) { return false; }
    // Holds the lock of that name, which every process of the machine shares, until the
    // returned object ends; waits while another holder has it. Names compare as given. This
    // default is shared within the process only.
    virtual std::unique_ptr<QLNamedLock> LockNamed(const mbyte_string& name);
    // Cuts the closed file at `length` bytes; false when it cannot be opened or cut.
    virtual bool TruncateFile(const char16_t*, std::uint64_t) { return false; }

    // The system's file associations and MIME database, and GUIDs. A platform without
    // them answers false.
    // The content type the shell associates with the extension of the path's file name.
    virtual bool GetAssociatedContentType(const char16_t*, mbyte_string&) { return false; }
    // The "Extension" value of HKEY_CLASSES_ROOT "MIME\Database\Content Type\<type>",
    // only when it is a string; the type is a checked MIME type.
    virtual bool GetMimeDatabaseExtension(const char*, std::string&) { return false; }
    // A new globally unique identifier: its 16 bytes in storage order.
    virtual bool CreateGuid(unsigned char (&)[16]) { return false; }
};

// The platform in force: the one installed, else the tree's built-in one.
QLPlatform& GetPlatform();
// Installs a platform for the rest of the process (null goes back to the built-in one).
// Install before the library's first use: tables built from the system's conversions are
// kept for the life of the process.
void SetPlatform(QLPlatform* platform);
QLPlatform& GetBuiltInPlatform();
