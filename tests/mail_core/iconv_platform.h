// The host tree's platform for the mail core tests: code pages 932, 936, 949 and 950
// through glibc's iconv, as Wine has them; the library converts the other pages with its own
// layer, as it does under Wine.
#pragma once

#include "mail/core/platform.h"

#include <mutex>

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

private:
    std::mutex mutex_;
};
