// The class file on disk (Windows tree only): the buffered, verified writer and the reader,
// around the byte codec of class_file.h, and the file error box.
#pragma once

#include <windows.h>

#include <cstdint>

const uint32_t FILE_WRITE_BUFFER_SIZE = 16384;

// The writer's one buffer: blocks are copied in and written out each time it fills.
struct FileWriteBuffer {
    uint8_t bytes[FILE_WRITE_BUFFER_SIZE];
    uint32_t fill;
};
extern FileWriteBuffer gFileWriteBuffer;

// Modes of the file error box.
const int FILE_ERROR_OPENING = 0;
const int FILE_ERROR_SAVING = 1;

// The system's text for the error behind "Windows reported the following error:", when
// saving followed by the advice to use Save As; captioned "Open" (mode 0), "Save" (mode 1) or
// nothing; stop icon. Returns the message box result.
int ShowFileErrorMessage(HWND owner, DWORD errorCode, int mode);

// Appends count bytes to gFileWriteBuffer, writing it to file each time it fills. 1 done;
// 0 failed (message shown, file closed). A count of 0 returns 1 at once.
int WriteFileBlock(HWND owner, HANDLE file, const void* first, uint32_t count);

// Saves the class to gClassPath through a FileSave (file_save.h): written to the file's twin,
// put on the disk and verified, and only then moved over the class file, so a failed or
// cut-off save leaves the old file as it was. 0 saved and verified; 1 failed (message shown).
int WriteClassFile(HWND owner);

// Reads gClassPath into the class tables, putting the path first in the recent files (also
// when the file is then refused). Clears gClassModified first. 0 loaded; 1 failed (message
// shown).
int ReadClassFile(HWND owner);
