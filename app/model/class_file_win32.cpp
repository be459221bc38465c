#include "app/model/class_file_win32.h"

#include <shlobj.h>

#include <cstring>
#include <memory>

#include "app/model/class_file.h"
#include "app/model/file_save.h"
#include "app/model/platform.h"
#include "app/model/recent_lists.h"
#include "app/model/text_utils.h"

FileWriteBuffer gFileWriteBuffer;

namespace {

// The encoder's blocks go through the write buffer into the save's twin.
class FileBlockSink : public ClassFileSink {
public:
    FileBlockSink(HWND owner, FileSave* save) : owner_(owner), save_(save) {}
    bool WriteBlock(const void* bytes, uint32_t count) override
    {
        if (WriteFileBlock(owner_, save_->file, bytes, count) != 0)
            return true;
        save_->open = false;
        return false;
    }

private:
    HWND owner_;
    FileSave* save_;
};

// The file error, after dropping the save's twin (when there is one): the class file stays
// as it was.
int FailSave(HWND owner, DWORD error, FileSave* save)
{
    if (save != nullptr)
        AbandonFileSave(save);
    ShowFileErrorMessage(owner, error, FILE_ERROR_SAVING);
    return 1;
}

// Reads the version word back from the written twin: anything but 21 means the disk did not
// keep what was written.
int VerifyWrittenFile(HWND owner, FileSave* save)
{
    HANDLE file = CreateFileA(save->twin, GENERIC_READ, 0, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FailSave(owner, GetLastError(), save);
    uint8_t word[2] = {0, 0};
    DWORD read = 0;
    if (!ReadFile(file, word, sizeof word, &read, NULL)) {
        DWORD error = GetLastError();
        CloseHandle(file);
        return FailSave(owner, error, save);
    }
    CloseHandle(file);
    int version = word[1] != 0 ? word[1] : word[0];
    if (read != sizeof word || version != CLASS_FILE_VERSION) {
        AbandonFileSave(save);
        CurrentPlatform().ShowMessageBox(owner, SAVE_NOT_VERIFIED_MESSAGE, "Save Failed",
                                         MSGBOX_ICONSTOP);
        return 1;
    }
    return 0;
}

// Up to MAX_CLASS_FILE_SIZE bytes of the file: nothing behind that is part of a class. The
// buffer is not cleared first: the file's bytes are all that is read from it.
// 0, or the system error of the failing call.
DWORD ReadClassBytes(HANDLE file, std::unique_ptr<uint8_t[]>* bytes, size_t* got)
{
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return GetLastError();
    size_t size = (high != 0 || low > MAX_CLASS_FILE_SIZE) ? MAX_CLASS_FILE_SIZE : low;
    bytes->reset(new uint8_t[size > 0 ? size : 1]);
    *got = 0;
    while (*got < size) {
        DWORD read = 0;
        if (!ReadFile(file, bytes->get() + *got, static_cast<DWORD>(size - *got), &read, NULL))
            return GetLastError();
        if (read == 0)
            break;
        *got += read;
    }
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
            uint32_t error = CurrentPlatform().WriteSavedBytes(file, gFileWriteBuffer.bytes,
                                                               FILE_WRITE_BUFFER_SIZE);
            if (error != 0) {
                CurrentPlatform().CloseSavedFile(file);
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
    // The file holds these tables: one that Open would refuse never takes the old one's
    // place.
    if (!CheckClassTables()) {
        CurrentPlatform().ShowMessageBox(owner, SAVE_REFUSED_MESSAGE, "Save Failed",
                                         MSGBOX_ICONSTOP);
        return 1;
    }
    gFileWriteBuffer.fill = 0;

    FileSave save;
    uint32_t error = BeginFileSave(gClassPath, &save);
    if (error != 0)
        return FailSave(owner, error, nullptr);
    FileBlockSink sink(owner, &save);
    if (!EncodeClassFile(&sink)) {
        // The block writer has shown the error and closed the file.
        AbandonFileSave(&save);
        return 1;
    }
    error = WriteFileSave(&save, gFileWriteBuffer.bytes, gFileWriteBuffer.fill);
    if (error == 0)
        error = CloseFileSave(&save);
    if (error != 0)
        return FailSave(owner, error, &save);
    if (VerifyWrittenFile(owner, &save) != 0)
        return 1;
    error = CommitFileSave(&save);
    if (error != 0)
        return FailSave(owner, error, &save);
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

    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    DWORD error = ReadClassBytes(file, &bytes, &size);
    CloseHandle(file);
    if (error != 0) {
        ShowFileErrorMessage(owner, error, FILE_ERROR_OPENING);
        return 1;
    }
    return DecodeClassFile(owner, bytes.get(), size);
}
