/*
 * Parses Windows paths and scheme-prefixed URL text into ParsedPath records, and renders "filewin"
 * records back into Windows paths. SetFromSysPath and SetFromURL read a drive, server or scheme
 * prefix themselves. They then hand the rest to a fmx path builder, whose Build pulls segments
 * through ScanSegment and the subclass's ScanChar. Build adds each separator-ended segment to the
 * folders and the last one as the file name. Parsing writes into local strings and copies them
 * into the record only on success. GetPathBytes joins folders and file name with backslashes and
 * unescapes them; GetPathW then decodes that UTF-8 into a bounded UTF-16 buffer.
 */
#include "mail/core/paths.h"

#include "mail/core/ascii.h"
#include "mail/core/utf8.h"

#include <cstring>
#include <stdexcept>

namespace {

struct PathScheme {
    const char* prefix;
    int kind;
};

// Row order must follow the PathKind values, because SetFromURL looks a prefix up by its kind.
const PathScheme kPathSchemes[] = {
    {"file", PATH_KIND_FILE},   {"filemac", PATH_KIND_FILEMAC}, {"filewin", PATH_KIND_FILEWIN},
    {"fmnet", PATH_KIND_FMNET}, {"fmname", PATH_KIND_FMNAME},
};

// fmnet host names are at most this long.
const std::size_t kMaxNetHostBytes = 31;
// SetFromURL compares this with the length of the whole text, scheme included: "fmnet:/h/n" is
// exactly 10 bytes.
const std::size_t kMinNetPathBytes = 10;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsDotSegment(const std::string& segment)
{
    return segment == "." || segment == "..";
}

// A UTF-8 sequence by its lead byte: its length, 0 when the byte cannot lead one.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xC0 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xF8 && lead <= 0xFB)
        return 5;
    if (lead >= 0xFC && lead <= 0xFD)
        return 6;
    return 0;
}

// A character of a segment that is not a separator: an allowed ASCII character, or a whole
// UTF-8 sequence.
int ScanSegmentChar(const char* text, std::size_t length, std::size_t& charLength)
{
    // ASCII bytes are checked one at a time; IsLongFileNameChar takes each one widened to a UTF-16
    // unit.
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        charLength = 1;
        return IsLongFileNameChar(lead) ? 1 : 0;
    }
    // A sequence is accepted only when all its bytes are present and each byte after the lead has
    // the form 10xxxxxx. For example, "é" as C3 A9 gives length 2, and A9 & 0xC0 is 0x80. A lone
    // continuation byte (0x80 to 0xBF) cannot lead, so it is refused.
    charLength = SequenceLength(lead);
    if (charLength == 0 || charLength > length)
        return 0;
    for (std::size_t i = 1; i < charLength; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0;
    return 1;
}

// A rendered path that names "." or ".." anywhere, or holds a zero byte, would name another
// file than its record says (such segments can only come in escaped, through a URL).
bool IsRenderablePath(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        // Both separators split, so that a "/" decoded from a URL segment still shows its
        // segments. "C:\dir\a%2F.." unescapes to "C:\dir\a/..", and its last segment ".." is found
        // only because "/" splits too.
        const std::size_t end = path.find_first_of("\\/", start);
        if (IsDotSegment(path.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

bool IsLongFileNameChar(char16_t unit)
{
    if (unit < 0x20)
        return false;
    switch (unit) {
    case u'"': case u'*': case u'/': case u':': case u'<': case u'>': case u'?': case u'\\': case u'|':
        return false;
    default:
        return true;
    }
}

void EscapePathSegment(const std::string& segment, std::string& output)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (char c : segment) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '%' || c == ':' || (byte >= 1 && byte <= 31)) {
            output += '%';
            output += kHex[byte >> 4];
            output += kHex[byte & 0x0F];
        } else {
            output += c;
        }
    }
}

std::string UnescapePath(const std::string& text)
{
    std::string output;
    output.reserve(text.size());
    AppendPercentDecoded(text, 0, output);
    return output;
}

int MatchPathScheme(const char* text, std::size_t length)
{
    for (std::size_t i = sizeof kPathSchemes / sizeof kPathSchemes[0]; i-- > 0;) {
        const std::size_t prefixLength = std::strlen(kPathSchemes[i].prefix);
        if (length >= prefixLength && std::memcmp(text, kPathSchemes[i].prefix, prefixLength) == 0)
            return kPathSchemes[i].kind;
    }
    return PATH_KIND_UNSET;
}

namespace fmx {

// Each pass scans one segment. A segment ended by a separator is appended with "/" to the folders,
// and one ended by the end of the text replaces the file name. For "dir\sub\name.txt" the folders
// gain "dir/sub/" and the file name becomes "name.txt". With escape set, a segment "a:b" is stored
// as "a%3Ab".
bool PathBuilderBase::Build(const char* text, std::size_t length, bool escape)
{
    std::size_t position = 0;
    while (position < length) {
        std::size_t consumed = 0;
        std::string segment;
        const int result = ScanSegment(text + position, length - position, consumed, segment);
        if (result == 0)
            return false;
        position += consumed;
        if (segment.empty()) {
            // a separator right after a separator ends the folders: the path names a folder
            if (folders_.size() > 1)
                return position == length;
            // While the folders hold at most one byte (empty or "/"), an empty segment from a
            // leading separator is skipped instead.
            continue;
        }
        if (IsDotSegment(segment))
            return false;
        std::string piece;
        if (escape)
            EscapePathSegment(segment, piece);
        else
            piece = segment;
        if (result == 2)
            folders_ += piece + "/";
        else
            fileName_ = piece;
    }
    return true;
}

// Stops at the first separator, whose byte counts in `consumed` but is not added to the segment. A
// refused character fails the whole scan and leaves `consumed` untouched.
int PathBuilderBase::ScanSegment(const char* text, std::size_t length, std::size_t& consumed, std::string& segment)
{
    std::size_t i = 0;
    while (i < length) {
        std::size_t charLength = 0;
        const int result = ScanChar(text + i, length - i, charLength);
        if (result == 0)
            return 0;
        if (result == 2) {
            consumed = i + charLength;
            return 2;
        }
        segment.append(text + i, charLength);
        i += charLength;
    }
    consumed = i;
    return 1;
}

int PathBuilderFromSysPath::ScanChar(const char* text, std::size_t length, std::size_t& charLength)
{
    if (IsSeparator(text[0])) {
        charLength = 1;
        return 2;
    }
    return ScanSegmentChar(text, length, charLength);
}

int PathBuilderFromURL::ScanChar(const char* text, std::size_t length, std::size_t& charLength)
{
    if (text[0] == '/') {
        charLength = 1;
        return 2;
    }
    return ScanSegmentChar(text, length, charLength);
}

} // namespace fmx

void ParsedPath::Clear()
{
    kind = PATH_KIND_UNSET;
    folders.clear();
    fileName.clear();
}

bool ParsedPath::SetFromSysPath(const char* text, std::size_t length)
{
    if (text == nullptr)
        return false;
    if (length == 0)
        length = std::strlen(text);

    std::string newFolders, newFileName;
    fmx::PathBuilderFromSysPath builder(newFolders, newFileName);
    std::size_t start;
    // Drive path: "C:\dir\f" starts the folders as "/C:/" before Build adds "dir/"; the drive
    // letter keeps its case.
    if (length >= 3 && IsLetter(text[0]) && text[1] == ':' && IsSeparator(text[2])) {
        newFolders = std::string("/") + text[0] + ":/";
        start = 3;
    } else if (length >= 3 && IsSeparator(text[0]) && IsSeparator(text[1])) {
        std::size_t consumed = 0;
        std::string server;
        const int result = builder.ScanSegment(text + 2, length - 2, consumed, server);
        if (result == 0 || server.empty() || IsDotSegment(server))
            return false;
        newFolders = "//";
        // The server name is escaped like the other segments, so the unescaping in GetPathBytes
        // gives it back.
        EscapePathSegment(server, newFolders);
        newFolders += '/';
        start = 2 + consumed;
    } else {
        return false;
    }
    // Build writes only into the local strings, so a failure here leaves the record as it was.
    if (!builder.Build(text + start, length - start, true))
        return false;
    kind = PATH_KIND_FILEWIN;
    folders = newFolders;
    fileName = newFileName;
    return true;
}

bool ParsedPath::SetFromWidePath(const char16_t* text)
{
    if (text == nullptr)
        return false;
    auto_buffer<char, kMaxPathUnits> utf8;
    EncodeUTF8(utf8, text, -1, false);
    // SetFromSysPath reads a zero length as "up to the terminating zero", so an empty conversion
    // is refused before it is passed on.
    return utf8.Length() != 0 && SetFromSysPath(utf8.Data(), utf8.Length());
}

bool ParsedPath::SetFromURL(const char* text, std::size_t length)
{
    // Cleared first, so every false return leaves the record unset.
    Clear();
    if (text == nullptr)
        return false;
    const int scheme = MatchPathScheme(text, length);
    if (scheme == PATH_KIND_UNSET)
        return false;
    // The kind is the row index, so this is the prefix that matched; the byte after it must be
    // ":".
    const std::size_t prefixLength = std::strlen(kPathSchemes[scheme].prefix);
    if (length <= prefixLength || text[prefixLength] != ':')
        return false;
    const char* rest = text + prefixLength + 1;
    std::size_t restLength = length - prefixLength - 1;

    std::string newFolders, newFileName;
    fmx::PathBuilderFromURL builder(newFolders, newFileName);
    bool built = false;
    switch (scheme) {
    case PATH_KIND_FILE:
        // A leading "./" is dropped, and each leading "../" is kept in the folders as written,
        // since Build would refuse it as a dot segment. "file:./../a/b" gives folders "../a/" and
        // file name "b".
        if (restLength >= 2 && std::memcmp(rest, "./", 2) == 0) {
            rest += 2;
            restLength -= 2;
        }
        while (restLength >= 3 && std::memcmp(rest, "../", 3) == 0) {
            newFolders += "../";
            rest += 3;
            restLength -= 3;
        }
        built = builder.Build(rest, restLength, false);
        break;
    case PATH_KIND_FILEMAC:
        // Only an absolute path is accepted: "filemac:/a/b" gives folders "/a/" and file name "b".
        if (restLength >= 1 && rest[0] == '/') {
            newFolders = "/";
            built = builder.Build(rest + 1, restLength - 1, false);
        }
        break;
    case PATH_KIND_FILEWIN:
        // "filewin:/C:/dir/f" starts the folders as "/C:/", as SetFromSysPath does for "C:\dir\f".
        if (restLength >= 4 && rest[0] == '/' && IsLetter(rest[1]) && rest[2] == ':' && rest[3] == '/') {
            newFolders = std::string("/") + rest[1] + ":/";
            built = builder.Build(rest + 4, restLength - 4, false);
        } else if (restLength >= 3 && rest[0] == '/' && rest[1] == '/') {
            std::size_t consumed = 0;
            std::string server;
            const int result = builder.ScanSegment(rest + 2, restLength - 2, consumed, server);
            if (result != 0 && !server.empty() && !IsDotSegment(server)) {
                newFolders = "//" + server + "/";
                built = builder.Build(rest + 2 + consumed, restLength - 2 - consumed, false);
            }
        }
        break;
    case PATH_KIND_FMNET:
        // The host must be ended by "/" and hold at most 31 bytes, and the name must run to the
        // end of the text. "fmnet:/host/db" gives folders "/host/" and file name "db"; a further
        // "/" after the name fails.
        if (length >= kMinNetPathBytes && rest[0] == '/') {
            std::size_t consumed = 0;
            std::string host;
            if (builder.ScanSegment(rest + 1, restLength - 1, consumed, host) == 2 && !host.empty() &&
                host.size() <= kMaxNetHostBytes) {
                std::size_t nameConsumed = 0;
                std::string name;
                const std::size_t nameStart = 1 + consumed;
                if (builder.ScanSegment(rest + nameStart, restLength - nameStart, nameConsumed, name) == 1 &&
                    !name.empty() && !IsDotSegment(name)) {
                    newFolders = "/" + host + "/";
                    newFileName = name;
                    built = true;
                }
            }
        }
        break;
    case PATH_KIND_FMNAME: {
        std::size_t consumed = 0;
        std::string name;
        // The whole rest is one name with no separator: "fmname:db" gives only the file name "db".
        if (builder.ScanSegment(rest, restLength, consumed, name) == 1 && !name.empty() && !IsDotSegment(name)) {
            newFileName = name;
            built = true;
        }
        break;
    }
    default:
        break;
    }
    // On failure the record stays as Clear left it.
    if (!built)
        return false;
    kind = scheme;
    folders = newFolders;
    fileName = newFileName;
    return true;
}

std::size_t ParsedPath::GetPathBytes(basic_buffer<char>& buffer) const
{
    buffer.Clear();
    if (kind != PATH_KIND_FILEWIN)
        return 0;
    // Server folders ("//srv/share/") keep both leading slashes, while drive folders lose their
    // first one. "/C:/dir/" plus "f" gives "C:/dir/f", then "C:\dir\f".
    std::string path = folders.size() >= 2 && folders[1] == '/' ? folders : folders.substr(folders.empty() ? 0 : 1);
    path += fileName;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    // Unescaping comes after the slash conversion, so a "%2F" decoded here stays "/" and is still
    // split on by IsRenderablePath.
    path = UnescapePath(path);
    if (!IsRenderablePath(path))
        return 0;
    buffer.Append(path.data(), path.size());
    return buffer.Length();
}

bool ParsedPath::GetPathW(char16_t (&buffer)[kMaxPathUnits]) const
{
    if (kind == PATH_KIND_UNSET)
        return false;
    auto_buffer<char, kMaxPathUnits> bytes;
    // GetPathBytes gives 0 for every kind but "filewin", and for paths IsRenderablePath refuses.
    if (GetPathBytes(bytes) == 0)
        return false;
    auto_buffer<char16_t, kMaxPathUnits> units;
    try {
        // A std::invalid_argument from decoding ends as false instead of leaving the call.
        DecodeUTF8(units, bytes.Data(), static_cast<std::ptrdiff_t>(bytes.Length()), false);
    } catch (const std::invalid_argument&) {
        return false;
    }
    // One unit is kept for the terminator: 259 units fit, 260 do not.
    if (units.Length() + 1 > kMaxPathUnits)
        return false;
    std::memcpy(buffer, units.Data(), units.Length() * sizeof(char16_t));
    buffer[units.Length()] = 0;
    return true;
}
