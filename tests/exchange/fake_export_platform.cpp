#include "tests/exchange/fake_export_platform.h"

#include <cstring>

namespace {

FakeExportPlatform::File* FileOf(ExportFileHandle handle)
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
    randomFails = false;
    nextRandomByte = 0;
}

size_t FakeExportPlatform::ReadExportFile(const char* path, char* bytes, size_t size)
{
    auto found = files.find(path);
    if (size == 0 || found == files.end())
        return 0;
    size_t count = found->second.bytes.copy(bytes, size - 1);
    bytes[count] = 0;
    return count;
}

ExportFileHandle FakeExportPlatform::CreateExportFile(const char* path, uint32_t* error)
{
    if (createError != 0) {
        *error = createError;
        return nullptr;
    }
    File& file = files[path];
    file.open = true;
    file.position = 0;
    return &file;
}

bool FakeExportPlatform::WriteExportFile(ExportFileHandle handle, const void* bytes, uint32_t count,
                                         uint32_t* error)
{
    File* file = FileOf(handle);
    int number = static_cast<int>(writeSizes.size());
    writeSizes.push_back(count);
    if (!file->open) {
        writesOnClosedFiles++;
        *error = 6;
        return false;
    }
    if (number == failWriteNumber) {
        *error = writeError;
        return false;
    }
    std::string text(static_cast<const char*>(bytes), count);
    if (file->position + count > file->bytes.size())
        file->bytes.resize(file->position + count);
    file->bytes.replace(file->position, count, text);
    file->position += count;
    return true;
}

void FakeExportPlatform::FinishExportFile(ExportFileHandle handle)
{
    File* file = FileOf(handle);
    file->bytes.resize(file->position);
    file->finishes++;
}

void FakeExportPlatform::CloseExportFile(ExportFileHandle handle)
{
    FileOf(handle)->open = false;
    closes++;
}

bool FakeExportPlatform::GetRandomBytes(void* bytes, size_t count)
{
    if (randomFails)
        return false;
    uint8_t* out = static_cast<uint8_t*>(bytes);
    for (size_t i = 0; i < count; i++)
        out[i] = nextRandomByte++;
    return true;
}

void FakeExportPlatform::ShowArrowCursor()
{
    arrowCursors++;
}

const std::string& FakeExportPlatform::Contents(const std::string& path) const
{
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
