/*
 * Keeps files in memory in a map keyed by path and hands out each entry's address as the save or
 * import handle, so writes append to that entry and reads advance through it. Write and read sizes
 * are recorded, closes, cursors, digests and rewinds are counted, and the public fields choose
 * which call fails and with what code. Reset clears all of it, so no handle may be used across a
 * Reset.
 */
#include "tests/exchange/fake_export_platform.h"

#include <cstring>

#ifdef _WIN32
#include "app/exchange/export_platform_win32.h"
#else
#include <openssl/evp.h>
#endif

namespace {

// A handle is the address of a File inside files: inserting other paths leaves it in place, but
// erasing its entry (move, remove, Reset) ends it.
FakeExportPlatform::File* FileOf(void* handle)
{
    return static_cast<FakeExportPlatform::File*>(handle);
}

}  // namespace

void FakeExportPlatform::Reset()
{
    files.clear();
    writeSizes.clear();
    closes = 0;
    arrowCursors = 0;
    writesOnClosedFiles = 0;
    createError = 0;
    failWriteNumber = -1;
    writeError = 0;
    flushError = 0;
    closeError = 0;
    moveError = 0;
    randomFails = false;
    nextRandomByte = 0;
    digests = 0;
    failDigestNumber = -1;
    digestError = 0;
    waitCursors = 0;
    readSizes.clear();
    readChunk = 0;
    failReadNumber = -1;
    readError = 0;
    rewinds = 0;
    rewindError = 0;
}

size_t FakeExportPlatform::ReadExportFile(const char* path, char* bytes, size_t size)
{
    auto found = files.find(path);
    if (size == 0 || found == files.end())
        return 0;
    // Leaves room for the terminator: with size 5 and stored bytes "abcdefg", four bytes are
    // copied, bytes[4] becomes 0, and 4 is returned.
    size_t count = found->second.bytes.copy(bytes, size - 1);
    bytes[count] = 0;
    return count;
}

SaveFileSystem& FakeExportPlatform::ExportFiles()
{
    return *this;
}

uint32_t FakeExportPlatform::CreateFileForSaving(const char* path, SaveFileHandle* handle)
{
    if (createError != 0)
        return createError;
    // Creating an existing path empties that entry in place, so an earlier handle to it now sees
    // an open, empty file.
    File& file = files[path];
    file = File();
    file.open = true;
    *handle = &file;
    return 0;
}

uint32_t FakeExportPlatform::WriteSavedBytes(SaveFileHandle handle, const void* bytes,
                                             uint32_t count)
{
    File* file = FileOf(handle);
    int number = static_cast<int>(writeSizes.size());
    // The size is recorded before any check, so writeSizes also lists failed writes and writes on
    // closed files; number is this call's index from 0.
    writeSizes.push_back(count);
    // The closed-file check comes first, so a write that is both on a closed file and the scripted
    // failing one answers 6, not writeError.
    if (!file->open) {
        writesOnClosedFiles++;
        return 6;   // the system's "invalid handle"
    }
    if (number == failWriteNumber)
        return writeError;
    file->bytes.append(static_cast<const char*>(bytes), count);
    return 0;
}

uint32_t FakeExportPlatform::FlushSavedFile(SaveFileHandle handle)
{
    if (flushError != 0)
        return flushError;
    FileOf(handle)->flushes++;
    return 0;
}

uint32_t FakeExportPlatform::CloseSavedFile(SaveFileHandle handle)
{
    // The file is closed and counted even when closeError is returned; closes is shared with
    // CloseImportFile.
    FileOf(handle)->open = false;
    closes++;
    return closeError;
}

uint32_t FakeExportPlatform::MoveFileOver(const char* from, const char* to)
{
    auto found = files.find(from);
    if (moveError != 0 || found == files.end())
        return moveError != 0 ? moveError : 2;   // the system's "file not found"
    // Copies the whole File, open flag and position included, then erases the source, which ends
    // its handles; a file already at the target path is replaced.
    File moved = found->second;
    files.erase(found);
    files[to] = moved;
    return 0;
}

uint32_t FakeExportPlatform::RemoveSavedFile(const char* path)
{
    return files.erase(path) == 1 ? 0 : 2;
}

bool FakeExportPlatform::GetRandomBytes(void* bytes, size_t count)
{
    if (randomFails)
        return false;
    uint8_t* out = static_cast<uint8_t*>(bytes);
    // Bytes count up and wrap: starting from 254, three bytes come out as 254, 255, 0.
    for (size_t i = 0; i < count; i++)
        out[i] = nextRandomByte++;
    return true;
}

bool FakeExportPlatform::DigestSha256(const void* bytes, uint32_t count,
                                      uint8_t digest[SHA256_DIGEST_SIZE], uint32_t* error)
{
    // The post-increment compares the count from before this call, so failDigestNumber 0 fails the
    // first call, and a failed call still counts.
    if (digests++ == failDigestNumber) {
        *error = digestError;
        return false;
    }
#ifdef _WIN32
    return Win32ExportPlatform()->DigestSha256(bytes, count, digest, error);
#else
    unsigned int size = 0;
    if (EVP_Digest(bytes, count, digest, &size, EVP_sha256(), nullptr) == 1 &&
        size == SHA256_DIGEST_SIZE)
        return true;
    *error = 1;
    return false;
#endif
}

void FakeExportPlatform::ShowArrowCursor()
{
    arrowCursors++;
}

ImportFileHandle FakeExportPlatform::OpenImportFile(const char* path, uint32_t* error)
{
    auto found = files.find(path);
    if (found == files.end()) {
        *error = 2;   // the system's "file not found"
        return nullptr;
    }
    found->second.open = true;
    found->second.position = 0;
    return &found->second;
}

bool FakeExportPlatform::ReadImportFile(ImportFileHandle handle, void* bytes, uint32_t count,
                                        uint32_t* read, uint32_t* error)
{
    File* file = FileOf(handle);
    int number = static_cast<int>(readSizes.size());
    readSizes.push_back(count);
    *read = 0;
    // A closed file answers 6 even on the scripted failing read; *read stays 0 on either failure.
    if (!file->open || number == failReadNumber) {
        *error = file->open ? readError : 6;
        return false;
    }
    size_t left = file->bytes.size() - file->position;
    // With 10 bytes, position 8 and count 4, left is 2 and size 2; with readChunk 1, size drops to
    // 1.
    size_t size = left < count ? left : count;
    if (readChunk != 0 && size > readChunk)
        size = readChunk;
    memcpy(bytes, file->bytes.data() + file->position, size);
    file->position += size;
    *read = static_cast<uint32_t>(size);
    return true;
}

bool FakeExportPlatform::RewindImportFile(ImportFileHandle handle, uint32_t* error)
{
    rewinds++;
    if (rewindError != 0) {
        *error = rewindError;
        return false;
    }
    FileOf(handle)->position = 0;
    return true;
}

void FakeExportPlatform::CloseImportFile(ImportFileHandle handle)
{
    FileOf(handle)->open = false;
    closes++;
}

void FakeExportPlatform::ConvertUtf8ToClassText(const char* utf8, size_t length, char* text,
                                                size_t size)
{
    size_t out = 0;
    size_t i = 0;
    while (i < length && out + 1 < size) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte sets the length: below 0x80 none, 110xxxxx one, 1110xxxx two, anything
        // else three continuation bytes.
        size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                                                                        : 3;
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        // A stray continuation byte, a lead of 0xF8 or more, or a sequence running past length is
        // broken and gives one '?' while skipping a single byte.
        bool broken = (lead & 0xC0) == 0x80 || lead >= 0xF8 || i + extra >= length;
        for (size_t k = 1; k <= extra && !broken; k++) {
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            broken = (next & 0xC0) != 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // C3 A9 builds (0x03 << 6) | 0x29 = 0xE9 and keeps it as one byte; E2 82 AC builds 0x20AC,
        // beyond 0xFF, so it gives '?' and all three bytes are skipped.
        text[out++] = broken || code > 0xFF ? '?' : static_cast<char>(code);
        i += broken ? 1 : extra + 1;
    }
    text[out] = 0;
}

void FakeExportPlatform::ShowWaitCursor()
{
    waitCursors++;
}

const std::string& FakeExportPlatform::Contents(const std::string& path) const
{
    // A missing path gets this static empty string, so the reference stays valid; a found entry's
    // reference lasts until that entry is erased.
    static const std::string none;
    auto found = files.find(path);
    return found == files.end() ? none : found->second.bytes;
}

bool FakeExportPlatform::IsOpen(const std::string& path) const
{
    auto found = files.find(path);
    return found != files.end() && found->second.open;
}

std::vector<std::string> FakeExportPlatform::Paths() const
{
    std::vector<std::string> paths;
    for (const auto& entry : files)
        paths.push_back(entry.first);
    return paths;
}
