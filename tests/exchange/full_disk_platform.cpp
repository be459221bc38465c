#include "tests/exchange/full_disk_platform.h"

#include <windows.h>

ExportFileHandle FullDiskPlatform::CreateExportFile(const char* path, uint32_t* error)
{
    return real_.CreateExportFile(path, error);
}

bool FullDiskPlatform::WriteExportFile(ExportFileHandle, const void*, uint32_t, uint32_t* error)
{
    *error = ERROR_DISK_FULL;
    return false;
}

void FullDiskPlatform::FinishExportFile(ExportFileHandle file)
{
    real_.FinishExportFile(file);
}

void FullDiskPlatform::CloseExportFile(ExportFileHandle file)
{
    real_.CloseExportFile(file);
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

ExportFileHandle FullDiskPlatform::OpenImportFile(const char* path, uint32_t* error)
{
    return real_.OpenImportFile(path, error);
}

bool FullDiskPlatform::ReadImportFile(ExportFileHandle file, void* bytes, uint32_t count,
                                      uint32_t* read, uint32_t* error)
{
    return real_.ReadImportFile(file, bytes, count, read, error);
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
