// The system's export platform, except that one step of saving every export file fails as on
// a full disk: each write, or the flush that puts the file on the disk (as a network drive's
// delayed write does), or the close. The files are still created and closed for real.
#pragma once

#include "app/exchange/export_platform.h"

class FullDiskPlatform : public ExportPlatform, public SaveFileSystem {
public:
    enum FailingStep { FAIL_WRITE, FAIL_FLUSH, FAIL_CLOSE };

    explicit FullDiskPlatform(ExportPlatform& real, FailingStep failing = FAIL_WRITE)
        : real_(real), failing_(failing)
    {
    }
    SaveFileSystem& ExportFiles() override;
    size_t ReadExportFile(const char* path, char* bytes, size_t size) override;
    bool GetRandomBytes(void* bytes, size_t count) override;
    bool DigestSha256(const void* bytes, uint32_t count, uint8_t digest[SHA256_DIGEST_SIZE],
                      uint32_t* error) override;
    void ShowArrowCursor() override;
    ImportFileHandle OpenImportFile(const char* path, uint32_t* error) override;
    bool ReadImportFile(ImportFileHandle file, void* bytes, uint32_t count, uint32_t* read,
                        uint32_t* error) override;
    bool RewindImportFile(ImportFileHandle file, uint32_t* error) override;
    void CloseImportFile(ImportFileHandle file) override;
    void ConvertUtf8ToClassText(const char* utf8, size_t length, char* text,
                                size_t size) override;
    void ShowWaitCursor() override;

    uint32_t CreateFileForSaving(const char* path, SaveFileHandle* file) override;
    uint32_t WriteSavedBytes(SaveFileHandle file, const void* bytes, uint32_t count) override;
    uint32_t FlushSavedFile(SaveFileHandle file) override;
    uint32_t CloseSavedFile(SaveFileHandle file) override;
    uint32_t MoveFileOver(const char* from, const char* to) override;
    uint32_t RemoveSavedFile(const char* path) override;

private:
    uint32_t Fails(FailingStep step, uint32_t result) const;

    ExportPlatform& real_;
    FailingStep failing_;
};
