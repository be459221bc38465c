// File utilities over UTF-16 paths: path parts, file-name checks, unique names, renaming,
// deletion, known folders, locale comparison and the library's file error codes. They return
// false or a negative file error code and never throw (except std::bad_alloc).
#pragma once

#include "mail/core/buffers.h"

// The library's file error codes: negative 16-bit values, 0 for success.
enum FileErrorCode : int {
    FILE_OK = 0,
    FILE_ERR_BAD_NAME = -50,          // a bad name or folder; also a file name too long
    FILE_ERR_NOT_FOUND = -53,         // file, path or network path not found
    FILE_ERR_SHARING = -57,
    FILE_ERR_ACCESS_DENIED = -58,
    FILE_ERR_LOCKED = -59,
    FILE_ERR_CURRENT_DIRECTORY = -61,
    FILE_ERR_WRITE_PROTECTED = -62,
    FILE_ERR_DISK_FULL = -63,
    FILE_ERR_INVALID_DRIVE = -66,
    FILE_ERR_NOT_READY = -67,
    FILE_ERR_FOLDER_INDEX = -71,      // a known-folder index out of range
    FILE_ERR_ABORTED = -72,
    FILE_ERR_EXISTS = -75,
    FILE_ERR_TEMP_PATH_TOO_LONG = -77,
    FILE_ERR_NO_MORE_FILES = -79,
    FILE_ERR_OTHER = -99,
};

// Known folders, by index (GetKnownFolderPath).
enum KnownFolder : int {
    KNOWN_FOLDER_DESKTOP_DIRECTORY = 0,
    KNOWN_FOLDER_TEMPORARY = 1,
    KNOWN_FOLDER_DOCUMENTS = 2,
    KNOWN_FOLDER_PROFILE = 3,
    KNOWN_FOLDER_APPLICATION_DATA = 4,
    KNOWN_FOLDER_STARTUP = 5,
    KNOWN_FOLDER_WINDOWS = 6,
    KNOWN_FOLDER_FONTS = 7,
    KNOWN_FOLDER_PROGRAM_FILES = 8,
    KNOWN_FOLDER_SYSTEM_DRIVE = 9,  // the root of the system folder's drive
    KNOWN_FOLDER_START_MENU = 10,
    KNOWN_FOLDER_PROGRAMS = 11,
    KNOWN_FOLDER_COMMON_START_MENU = 12,
    KNOWN_FOLDER_COMMON_PROGRAMS = 13,
    KNOWN_FOLDER_DESKTOP = 14,
};

// ---- path texts (both trees)

// The text before the last "\"; false when there is none.
bool GetFolderPart(const mbyte_string& path, mbyte_string& folder);
// The text after the last "\"; false when there is none.
bool GetFileNamePart(const mbyte_string& path, mbyte_string& name);
// Drops one trailing "\", then the folder part; 0 or FILE_ERR_BAD_NAME.
int GetParentFolder(const mbyte_string& path, mbyte_string& parent);
// The text up to and including the first "\"; false when there is none.
bool GetDriveRoot(const mbyte_string& path, mbyte_string& root);
// The folder, a "\" when the folder is not empty and does not end in one, and the name.
void JoinPath(const mbyte_string& folder, const mbyte_string& name, mbyte_string& path);
// Not empty, every character allowed in long file names, not ending in a blank or a full
// stop (so neither "." nor ".."), and not a reserved device name before its first full stop
// and the blanks before it ("con", "nul.txt", "nul.tar.gz", "nul .txt", "conout$").
bool IsValidFileName(const mbyte_string& name);
// The file error code of a system error code.
int MapSystemErrorToFileError(unsigned long systemError);

// ---- the file system (Windows tree)

// DeleteFileW; on failure false and the mapped code.
bool DeleteFileWithStatus(const mbyte_string& path, int& code);
// base "(n)" suffix for n from 0 up to 1023: the first of them that can be created as a new
// file (CREATE_NEW, so no other caller can take the same name meanwhile); the empty file is
// left in place for the caller. False after 1,024 tries or another error.
bool MakeUniqueFileName(const mbyte_string& base, const mbyte_string& suffix, mbyte_string& path);
// The same in the temporary folder, the base being the name joined to it.
bool MakeUniqueTempFileName(const mbyte_string& name, const mbyte_string& suffix, mbyte_string& path);
// Renames the file within its folder; 0, FILE_ERR_BAD_NAME for a new name that is not a
// valid file name or a path without a folder, else the mapped code of the failure.
int RenameFile(const mbyte_string& path, const mbyte_string& newName);
// The folder by KnownFolder index, ending in "\"; created when missing when asked.
int GetKnownFolderPath(int index, mbyte_string& path, bool create);
// CompareStringW with the system locale: 0 equal, -1 less, 1 greater; `equalIgnoringWidth`,
// when given, tells whether the texts are equal when character width is ignored as well.
int CompareStringsLocale(const mbyte_string& a, const mbyte_string& b, bool* equalIgnoringWidth);
// The same without regard to case.
int CompareStringsNoCase(const mbyte_string& a, const mbyte_string& b, bool* equalIgnoringWidth);
