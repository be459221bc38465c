// The system's export platform, except that every write to an export file fails as on a full
// disk: the file is still created and closed for real.
#pragma once

#include "app/exchange/export_platform.h"

class FullDiskPlatform : public ExportPlatform {
public:
    explicit FullDiskPlatform(ExportPlatform& real) : real_(real) {}
    ExportFileHandle CreateExportFile(const char* path, uint32_t* error) override;
    bool WriteExportFile(ExportFileHandle file, const void* bytes, uint32_t count,
                         uint32_t* error) override;
    void FinishExportFile(ExportFileHandle file) override;
    void CloseExportFile(ExportFileHandle file) override;
    size_t ReadExportFile(const char* path, char* bytes, size_t size) override;
    bool GetRandomBytes(void* bytes, size_t count) override;
    bool DigestSha256(const void* bytes, uint32_t count, uint8_t digest[SHA256_DIGEST_SIZE],
                      uint32_t* error) override;
    void ShowArrowCursor() override;
    ExportFileHandle OpenImportFile(const char* path, uint32_t* error) override;
    bool ReadImportFile(ExportFileHandle file, void* bytes, uint32_t count, uint32_t* read,
                        uint32_t* error) override;
    void ConvertUtf8ToClassText(const char* utf8, size_t length, char* text,
                                size_t size) override;
    void ShowWaitCursor() override;

private:
    ExportPlatform& real_;
};
