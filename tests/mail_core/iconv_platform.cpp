/*
 * Serves the mail core tests as their platform: code pages 932, 936, 949 and 950 go through a
 * shared Convert helper over iconv, with each conversion under one mutex. Content types by
 * extension and MIME database extensions come from maps the tests fill, and every path or type
 * asked is recorded first. GUIDs come from a counter.
 */
#include "tests/mail_core/iconv_platform.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Any page not listed gives null, so IsValidCodePage reports it invalid and both conversions
// return false for it.
const char* IconvName(unsigned codePage)
{
    switch (codePage) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    default: return nullptr;
    }
}

// One conversion from `from` to `to`. A sequence that does not convert is replaced (one
// input step of `step` bytes) when `replacement` is given, else the conversion fails.
bool Convert(const char* to, const char* from, const char* input, std::size_t length, std::size_t step,
             const char* replacement, std::size_t replacementLength, std::string& output, bool* replaced)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char* in = const_cast<char*>(input);
    std::size_t inLeft = length;
    // A chunk too small gives E2BIG; what was written is kept and the loop goes on from where
    // iconv stopped.
    std::vector<char> chunk(4 * length + 16);
    bool ok = true;
    while (inLeft != 0) {
        char* out = chunk.data();
        std::size_t outLeft = chunk.size();
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(chunk.data(), chunk.size() - outLeft);
        if (result != static_cast<std::size_t>(-1))
            continue;
        // Any other error is treated as a sequence that does not convert.
        if (errno == E2BIG)
            continue;
        if (replacement == nullptr) {
            ok = false;
            break;
        }
        output.append(replacement, replacementLength);
        if (replaced != nullptr)
            *replaced = true;
        // The skip is capped at what is left, so with a step of 2 a lone trailing byte of UTF-16
        // input is dropped after one replacement.
        const std::size_t skip = inLeft < step ? inLeft : step;
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    return ok;
}

} // namespace

bool IconvPlatform::IsValidCodePage(unsigned codePage)
{
    return IconvName(codePage) != nullptr;
}

bool IconvPlatform::MultiByteToUnicode(unsigned codePage, const char* bytes, std::size_t length, bool strict,
                                       mbyte_string& text)
{
    const char* name = IconvName(codePage);
    if (name == nullptr || length == 0)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const char16_t replacement = 0x30FB;  // the default character Wine gives for these pages
    std::string utf16;
    // Strict mode passes no replacement, so the first bad sequence fails the call; an empty result
    // also counts as failure.
    if (!Convert("UTF-16LE", name, bytes, length, 1, strict ? nullptr : reinterpret_cast<const char*>(&replacement),
                 2, utf16, nullptr) ||
        utf16.empty())
        return false;
    // The result is appended to what text held; the copy takes whole units only.
    const std::size_t start = text.size();
    text.resize(start + utf16.size() / 2);
    std::memcpy(&text[start], utf16.data(), utf16.size() / 2 * 2);
    return true;
}

bool IconvPlatform::UnicodeToMultiByte(unsigned codePage, unsigned, const char16_t* units, std::size_t count,
                                       std::string& bytes, bool* usedDefault)
{
    const char* name = IconvName(codePage);
    if (name == nullptr || count == 0)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    bool replaced = false;
    // Units with no mapping become "?", and replaced reports that through usedDefault.
    if (!Convert(name, "UTF-16LE", reinterpret_cast<const char*>(units), count * 2, 2, "?", 1, bytes, &replaced))
        return false;
    if (usedDefault != nullptr)
        *usedDefault = replaced;
    return true;
}

std::FILE* IconvPlatform::OpenFile(const char16_t* path, const char* mode)
{
    return GetBuiltInPlatform().OpenFile(path, mode);
}

bool IconvPlatform::GetAssociatedContentType(const char16_t* path, mbyte_string& type)
{
    askedPaths.push_back(path);
    const char16_t* extension = nullptr;
    // A backslash or blank clears the extension, so "a.b\\c" has none, while "C:\\x.TXT" gives
    // ".TXT", looked up as ".txt".
    for (const char16_t* p = path; *p != 0; ++p) {
        if (*p == u'\\' || *p == u' ')
            extension = nullptr;
        else if (*p == u'.')
            extension = p;
    }
    if (extension == nullptr)
        return false;
    mbyte_string key(extension);
    for (char16_t& unit : key)
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit + (u'a' - u'A'));
    const auto found = associations.find(key);
    if (found == associations.end())
        return false;
    type = found->second;
    return true;
}

bool IconvPlatform::GetMimeDatabaseExtension(const char* type, std::string& extension)
{
    askedTypes.push_back(type);
    const auto found = mimeDatabase.find(type);
    // A value that is not a string counts as absent.
    if (found == mimeDatabase.end() || !found->second.isString)
        return false;
    extension = found->second.data;
    return true;
}

bool IconvPlatform::CreateGuid(unsigned char (&guid)[16])
{
    const unsigned count = ++guidCount_;
    for (int i = 0; i < 16; ++i)
        guid[i] = static_cast<unsigned char>(i < 12 ? 0x40 + i : count >> (8 * (15 - i)));
    return true;
}
