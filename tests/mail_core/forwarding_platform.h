// Platforms for tests that change a few answers of the machine: each hands every request it
// does not change to another platform, and is installed while it lives (the platform in
// force before it is put back afterwards).
#pragma once

#include "mail/core/platform.h"

class ForwardingPlatform : public QLPlatform {
public:
    explicit ForwardingPlatform(QLPlatform& inner) : inner_(inner), previous_(&GetPlatform()) { SetPlatform(this); }
    ~ForwardingPlatform() override { SetPlatform(previous_ == &GetBuiltInPlatform() ? nullptr : previous_); }
    ForwardingPlatform(const ForwardingPlatform&) = delete;
    ForwardingPlatform& operator=(const ForwardingPlatform&) = delete;

    unsigned GetAnsiCodePage() override { return inner_.GetAnsiCodePage(); }
    unsigned GetOemCodePage() override { return inner_.GetOemCodePage(); }
    bool IsValidCodePage(unsigned codePage) override { return inner_.IsValidCodePage(codePage); }
    bool MultiByteToUnicode(unsigned codePage, const char* bytes, std::size_t length, bool strict,
                            mbyte_string& text) override
    {
        return inner_.MultiByteToUnicode(codePage, bytes, length, strict, text);
    }
    bool UnicodeToMultiByte(unsigned codePage, unsigned flags, const char16_t* units, std::size_t count,
                            std::string& bytes, bool* usedDefault) override
    {
        return inner_.UnicodeToMultiByte(codePage, flags, units, count, bytes, usedDefault);
    }
    std::FILE* OpenFile(const char16_t* path, const char* mode) override { return inner_.OpenFile(path, mode); }
    bool WriteToFile(std::FILE* file, const void* bytes, std::size_t count) override
    {
        return inner_.WriteToFile(file, bytes, count);
    }
    bool FlushToDisk(std::FILE* file) override { return inner_.FlushToDisk(file); }
    bool MoveFileReplacing(const char16_t* from, const char16_t* to) override
    {
        return inner_.MoveFileReplacing(from, to);
    }
    bool RemoveFile(const char16_t* path) override { return inner_.RemoveFile(path); }
    std::unique_ptr<QLNamedLock> LockNamed(const mbyte_string& name) override { return inner_.LockNamed(name); }
    bool TruncateFile(const char16_t* path, std::uint64_t length) override
    {
        return inner_.TruncateFile(path, length);
    }
    bool GetAssociatedContentType(const char16_t* path, mbyte_string& type) override
    {
        return inner_.GetAssociatedContentType(path, type);
    }
    bool GetMimeDatabaseExtension(const char* type, std::string& extension) override
    {
        return inner_.GetMimeDatabaseExtension(type, extension);
    }
    bool CreateGuid(unsigned char (&guid)[16]) override { return inner_.CreateGuid(guid); }

protected:
    QLPlatform& inner_;

private:
    QLPlatform* previous_;
};

// The platform in force, but one that makes no GUIDs, as where the system has none.
class NoGuidPlatform : public ForwardingPlatform {
public:
    NoGuidPlatform() : ForwardingPlatform(GetPlatform()) {}
    bool CreateGuid(unsigned char (&)[16]) override { return false; }
};
