#include "app/model/class_file_win32.h"

#include <shlobj.h>

#include <cstring>
#include <vector>

#include "app/model/class_file.h"
#include "app/model/platform.h"
#include "app/model/recent_lists.h"
#include "app/model/text_utils.h"

FileWriteBuffer gFileWriteBuffer;

namespace {

// The encoder's blocks go through the write buffer into the open file.
class FileBlockSink : public ClassFileSink {
public:
    FileBlockSink(HWND owner, HANDLE file) : owner_(owner), file_(file) {}
    bool WriteBlock(const void* bytes, uint32_t count) override
    {
        return WriteFileBlock(owner_, file_, bytes, count) != 0;
    }

private:
    HWND owner_;
    HANDLE file_;
};

// Writes all count bytes; a short write counts as a full disk.
bool WriteAll(HANDLE file, const void* bytes, DWORD count)
{
    DWORD written = 0;
    if (!WriteFile(file, bytes, count, &written, NULL))
        return false;
    if (written != count) {
        SetLastError(ERROR_HANDLE_DISK_FULL);
        return false;
    }
    return true;
}

// The folder of a path with its trailing separator; "." for a bare file name.
void GetFolderOfPath(const char* path, char (&folder)[MAX_PATH])
{
    CopyStringSafe(folder, path);
    char* end = nullptr;
    for (char* p = folder; *p != 0; p++) {
        if (*p == '\\' || *p == '/' || *p == ':')
            end = p + 1;
    }
    if (end == nullptr)
        CopyStringSafe(folder, ".");
    else
        *end = 0;
}

int FailSave(HWND owner, DWORD error, const char* tempPath)
{
    if (tempPath != nullptr)
        DeleteFileA(tempPath);
    ShowFileErrorMessage(owner, error, FILE_ERROR_SAVING);
    return 1;
}

// Reads the version word back from the written file: anything but 21 means the disk did not
// keep what was written.
int VerifyWrittenFile(HWND owner, const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FailSave(owner, GetLastError(), path);
    uint8_t word[2] = {0, 0};
    DWORD read = 0;
    if (!ReadFile(file, word, sizeof word, &read, NULL)) {
        DWORD error = GetLastError();
        CloseHandle(file);
        return FailSave(owner, error, path);
    }
    CloseHandle(file);
    int version = word[1] != 0 ? word[1] : word[0];
    if (read != sizeof word || version != CLASS_FILE_VERSION) {
        DeleteFileA(path);
        CurrentPlatform().ShowMessageBox(owner, SAVE_NOT_VERIFIED_MESSAGE, "Save Failed",
                                         MSGBOX_ICONSTOP);
        return 1;
    }
    return 0;
}

// Up to MAX_CLASS_FILE_SIZE bytes of the file: nothing behind that is part of a class.
// 0, or the system error of the failing call.
DWORD ReadClassBytes(HANDLE file, std::vector<uint8_t>* bytes)
{
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return GetLastError();
    size_t size = (high != 0 || low > MAX_CLASS_FILE_SIZE) ? MAX_CLASS_FILE_SIZE : low;
    bytes->resize(size);
    size_t got = 0;
    while (got < size) {
        DWORD read = 0;
        if (!ReadFile(file, bytes->data() + got, static_cast<DWORD>(size - got), &read, NULL))
            return GetLastError();
        if (read == 0)
            break;
        got += read;
    }
    bytes->resize(got);
    return 0;
}

}  // namespace

int ShowFileErrorMessage(HWND owner, DWORD errorCode, int mode)
{
    char systemText[256] = "";
    CurrentPlatform().GetErrorText(errorCode, systemText, sizeof systemText);
    char text[640];
    CopyStringSafe(text, "Windows reported the following error: \n\n");
    AppendStringSafe(text, systemText);
    if (mode == FILE_ERROR_SAVING) {
        AppendStringSafe(text, "\n\n");
        AppendStringSafe(text, "Your changes have NOT been saved. You can use the ");
        AppendStringSafe(text, "Save As command in the File menu to save this class in ");
        AppendStringSafe(text, "another location.");
    }
    const char* caption = "";
    if (mode == FILE_ERROR_OPENING)
        caption = "Open";
    else if (mode == FILE_ERROR_SAVING)
        caption = "Save";
    return CurrentPlatform().ShowMessageBox(owner, text, caption, MSGBOX_ICONSTOP);
}

int WriteFileBlock(HWND owner, HANDLE file, const void* first, uint32_t count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(first);
    while (count > 0) {
        uint32_t room = FILE_WRITE_BUFFER_SIZE - gFileWriteBuffer.fill;
        uint32_t part = count < room ? count : room;
        memcpy(gFileWriteBuffer.bytes + gFileWriteBuffer.fill, bytes, part);
        gFileWriteBuffer.fill += part;
        bytes += part;
        count -= part;
        if (gFileWriteBuffer.fill == FILE_WRITE_BUFFER_SIZE) {
            if (!WriteAll(file, gFileWriteBuffer.bytes, FILE_WRITE_BUFFER_SIZE)) {
                DWORD error = GetLastError();
                CloseHandle(file);
                ShowFileErrorMessage(owner, error, FILE_ERROR_SAVING);
                return 0;
            }
            gFileWriteBuffer.fill = 0;
        }
    }
    return 1;
}

int WriteClassFile(HWND owner)
{
    StampClassForSaving();
    gFileWriteBuffer.fill = 0;

    char folder[MAX_PATH];
    GetFolderOfPath(gClassPath, folder);
    char tempPath[MAX_PATH];
    if (GetTempFileNameA(folder, "tbk", 0, tempPath) == 0)
        return FailSave(owner, GetLastError(), nullptr);
    HANDLE file = CreateFileA(tempPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FailSave(owner, GetLastError(), tempPath);

    FileBlockSink sink(owner, file);
    if (!EncodeClassFile(&sink)) {
        // The block writer has shown the error and closed the file.
        DeleteFileA(tempPath);
        return 1;
    }
    if (!WriteAll(file, gFileWriteBuffer.bytes, gFileWriteBuffer.fill) ||
        !FlushFileBuffers(file) || !SetEndOfFile(file)) {
        DWORD error = GetLastError();
        CloseHandle(file);
        return FailSave(owner, error, tempPath);
    }
    if (!CloseHandle(file))
        return FailSave(owner, GetLastError(), tempPath);

    if (VerifyWrittenFile(owner, tempPath) != 0)
        return 1;
    if (!MoveFileExA(tempPath, gClassPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return FailSave(owner, GetLastError(), tempPath);
    return 0;
}

int ReadClassFile(HWND owner)
{
    gClassModified = 0;
    HANDLE file = CreateFileA(gClassPath, GENERIC_READ, 0, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        ShowFileErrorMessage(owner, GetLastError(), FILE_ERROR_OPENING);
        return 1;
    }
    // Listed before the version is looked at, so a file that is then refused is listed too.
    AddRecentFile(gClassPath);
    SHAddToRecentDocs(SHARD_PATHA, gClassPath);

    std::vector<uint8_t> bytes;
    DWORD error = ReadClassBytes(file, &bytes);
    CloseHandle(file);
    if (error != 0) {
        ShowFileErrorMessage(owner, error, FILE_ERROR_OPENING);
        return 1;
    }
    return DecodeClassFile(owner, bytes.data(), bytes.size());
}
