// A scripted export platform: files live in memory by path, each write call is recorded, and
// each step of saving an export file, the random source and the hash fail when a test says
// so. Digests come
// from the system's provider in the Windows tree and from OpenSSL in the host tree.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/exchange/export_platform.h"

class FakeExportPlatform : public ExportPlatform, public SaveFileSystem {
public:
    struct File {
        std::string bytes;
        size_t position = 0;
        bool open = false;
        int flushes = 0;
    };

    // Back to no files, no failures, no calls recorded.
    void Reset();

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
    // UTF-8 to Latin-1, "?" for a character beyond it or a broken sequence.
    void ConvertUtf8ToClassText(const char* utf8, size_t length, char* text,
                                size_t size) override;
    void ShowWaitCursor() override;

    // The export files, in memory: a move puts the twin's bytes in the file's place.
    uint32_t CreateFileForSaving(const char* path, SaveFileHandle* file) override;
    uint32_t WriteSavedBytes(SaveFileHandle file, const void* bytes, uint32_t count) override;
    uint32_t FlushSavedFile(SaveFileHandle file) override;
    uint32_t CloseSavedFile(SaveFileHandle file) override;
    uint32_t MoveFileOver(const char* from, const char* to) override;
    uint32_t RemoveSavedFile(const char* path) override;

    // The bytes of a file, and whether it is still open.
    const std::string& Contents(const std::string& path) const;
    bool IsOpen(const std::string& path) const;
    std::vector<std::string> Paths() const;

    std::map<std::string, File> files;
    std::vector<uint32_t> writeSizes;  // every write call, in order
    int closes = 0;
    int arrowCursors = 0;
    int writesOnClosedFiles = 0;

    uint32_t createError = 0;  // non-zero: creating an export file fails with this code
    int failWriteNumber = -1;  // the write call (from 0) that fails...
    uint32_t writeError = 0;   // ...with this code
    uint32_t flushError = 0;   // non-zero: putting an export file on the disk fails so
    uint32_t closeError = 0;   // closing one fails so (the file is closed all the same)
    uint32_t moveError = 0;    // moving one over its file fails so
    bool randomFails = false;
    int waitCursors = 0;
    std::vector<uint32_t> readSizes;  // every read call of the import, in order
    uint32_t readChunk = 0;            // non-zero: a read gives at most this many bytes
    int failReadNumber = -1;           // the read call (from 0) that fails with readError
    uint32_t readError = 0;
    int rewinds = 0;                   // rewind calls of the import so far
    uint32_t rewindError = 0;          // non-zero: rewinding fails with this code
    uint8_t nextRandomByte = 0;                  // random bytes count up from here
    int digests = 0;                // digest calls so far
    int failDigestNumber = -1;      // the digest call (from 0) that fails...
    uint32_t digestError = 0;       // ...with this code
};

FakeExportPlatform& TestExports();

// The system's code for a hash provider's internal failure, for the tests that fail it.
const uint32_t HASH_FAILED = 0x80090020;
