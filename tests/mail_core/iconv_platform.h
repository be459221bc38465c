// The host tree's platform for the mail core tests: code pages 932, 936, 949 and 950
// through glibc's iconv, as Wine has them; the library converts the other pages with its own
// layer, as it does under Wine. File associations, the MIME database and GUIDs are scripted
// by the tests, which also read what was asked.
#pragma once

#include "mail/core/platform.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class IconvPlatform : public QLPlatform {
public:
    unsigned GetAnsiCodePage() override { return 1252; }
    unsigned GetOemCodePage() override { return 437; }
    bool IsValidCodePage(unsigned codePage) override;
    bool MultiByteToUnicode(unsigned codePage, const char* bytes, std::size_t length, bool strict,
                            mbyte_string& text) override;
    bool UnicodeToMultiByte(unsigned codePage, unsigned flags, const char16_t* units, std::size_t count,
                            std::string& bytes, bool* usedDefault) override;
    std::FILE* OpenFile(const char16_t* path, const char* mode) override;

    // The extension is found as the shell finds it (the last "." after the last "\\" or
    // blank) and looked up without regard to ASCII case.
    bool GetAssociatedContentType(const char16_t* path, mbyte_string& type) override;
    bool GetMimeDatabaseExtension(const char* type, std::string& extension) override;
    // Distinct GUIDs from a counter.
    bool CreateGuid(unsigned char (&guid)[16]) override;

    struct RegistryValue {
        bool isString;
        std::string data;
    };
    // Lower-case extension with its full stop -> content type.
    std::map<mbyte_string, mbyte_string> associations;
    // MIME type -> the "Extension" value of its key.
    std::map<std::string, RegistryValue> mimeDatabase;
    std::vector<mbyte_string> askedPaths;
    std::vector<std::string> askedTypes;

private:
    std::mutex mutex_;
    unsigned guidCount_ = 0;
};
