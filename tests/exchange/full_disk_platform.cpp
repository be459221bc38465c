/*
 * Wraps a real export platform and forwards each call to it, except that one chosen saving step
 * reports ERROR_DISK_FULL. ExportFiles returns the wrapper itself, so saves go through the
 * overrides below, which pass on to the real platform's save file system. real_ is held by
 * reference and must outlive the wrapper.
 */
#include "tests/exchange/full_disk_platform.h"

#include <windows.h>

uint32_t FullDiskPlatform::Fails(FailingStep step, uint32_t result) const
{
    // Replaces whatever the real call returned: under FAIL_CLOSE, a real close answering 0 still
    // reports ERROR_DISK_FULL.
    return step == failing_ ? ERROR_DISK_FULL : result;
}

SaveFileSystem& FullDiskPlatform::ExportFiles()
{
    return *this;
}

uint32_t FullDiskPlatform::CreateFileForSaving(const char* path, SaveFileHandle* file)
{
    // Creating, moving and removing are never made to fail.
    return real_.ExportFiles().CreateFileForSaving(path, file);
}

uint32_t FullDiskPlatform::WriteSavedBytes(SaveFileHandle file, const void* bytes, uint32_t count)
{
    // Unlike flush and close, a failing write never reaches the real file, so nothing is written
    // to it.
    if (failing_ == FAIL_WRITE)
        return ERROR_DISK_FULL;
    return real_.ExportFiles().WriteSavedBytes(file, bytes, count);
}

uint32_t FullDiskPlatform::FlushSavedFile(SaveFileHandle file)
{
    // The real flush still runs before its result is replaced.
    return Fails(FAIL_FLUSH, real_.ExportFiles().FlushSavedFile(file));
}

uint32_t FullDiskPlatform::CloseSavedFile(SaveFileHandle file)
{
    // Closing still happens for real, so the handle is released even when the close is reported as
    // failed.
    return Fails(FAIL_CLOSE, real_.ExportFiles().CloseSavedFile(file));
}

uint32_t FullDiskPlatform::MoveFileOver(const char* from, const char* to)
{
    return real_.ExportFiles().MoveFileOver(from, to);
}

uint32_t FullDiskPlatform::RemoveSavedFile(const char* path)
{
    return real_.ExportFiles().RemoveSavedFile(path);
}

size_t FullDiskPlatform::ReadExportFile(const char* path, char* bytes, size_t size)
{
    return real_.ReadExportFile(path, bytes, size);
}

bool FullDiskPlatform::GetRandomBytes(void* bytes, size_t count)
{
    return real_.GetRandomBytes(bytes, count);
}

bool FullDiskPlatform::DigestSha256(const void* bytes, uint32_t count,
                                    uint8_t digest[SHA256_DIGEST_SIZE], uint32_t* error)
{
    return real_.DigestSha256(bytes, count, digest, error);
}

void FullDiskPlatform::ShowArrowCursor()
{
    real_.ShowArrowCursor();
}

ImportFileHandle FullDiskPlatform::OpenImportFile(const char* path, uint32_t* error)
{
    return real_.OpenImportFile(path, error);
}

bool FullDiskPlatform::ReadImportFile(ImportFileHandle file, void* bytes, uint32_t count,
                                      uint32_t* read, uint32_t* error)
{
    return real_.ReadImportFile(file, bytes, count, read, error);
}

bool FullDiskPlatform::RewindImportFile(ImportFileHandle file, uint32_t* error)
{
    return real_.RewindImportFile(file, error);
}

void FullDiskPlatform::CloseImportFile(ImportFileHandle file)
{
    real_.CloseImportFile(file);
}

void FullDiskPlatform::ConvertUtf8ToClassText(const char* utf8, size_t length, char* text,
                                              size_t size)
{
    real_.ConvertUtf8ToClassText(utf8, length, text, size);
}

void FullDiskPlatform::ShowWaitCursor()
{
    real_.ShowWaitCursor();
}
