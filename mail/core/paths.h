// The parsed path record: a Windows path or a URL-like path ("filewin:/C:/dir/name") split
// into its scheme, its folders and its file name, in UTF-8, with the segments of Windows
// paths escaped. Only "filewin" records render back into Windows paths.
#pragma once

#include "mail/core/buffers.h"

#include <cstddef>
#include <string>

// Schemes, by their index in the scheme table.
enum PathKind : int {
    PATH_KIND_UNSET = -1,
    PATH_KIND_FILE = 0,      // "file"
    PATH_KIND_FILEMAC = 1,   // "filemac"
    PATH_KIND_FILEWIN = 2,   // "filewin": the only kind that renders to a Windows path
    PATH_KIND_FMNET = 3,     // "fmnet"
    PATH_KIND_FMNAME = 4,    // "fmname"
};

// Wide paths of the Windows calls hold at most this many units with their terminator.
const std::size_t kMaxPathUnits = 260;

struct ParsedPath {
    int kind = PATH_KIND_UNSET;
    // "/"-separated and ending in "/": "/C:/dir/" for a drive path, "//server/share/" for a
    // server path.
    std::string folders;
    std::string fileName;

    // A drive path ("C:\...") or a server path ("\\server\..."), "\" and "/" both separating;
    // any other text is false and leaves the record as it was. `length` 0 means up to the
    // terminating zero.
    bool SetFromSysPath(const char* text, std::size_t length);
    bool SetFromWidePath(const char16_t* text);
    // scheme ":" path; a failure leaves the record unset.
    bool SetFromURL(const char* text, std::size_t length);

    // "filewin" only (0 otherwise): the Windows path in UTF-8; returns its length.
    std::size_t GetPathBytes(basic_buffer<char>& buffer) const;
    // The Windows path, zero-terminated; false when the record is unset, the path is empty
    // or does not fit in kMaxPathUnits with its terminator.
    bool GetPathW(char16_t (&buffer)[kMaxPathUnits]) const;

    // The file system (paths of the Windows tree only).
    bool Exists() const;
    // Creates every missing folder of the path, its last segment included (the record names
    // a folder). Throws std::invalid_argument("invalid file path") for an unset record.
    bool CreateFolders() const;

    void Clear();
};

// The kind of the scheme prefix the text starts with, PATH_KIND_UNSET when none; the
// longer prefixes ("filewin", "filemac") are tried before "file".
int MatchPathScheme(const char* text, std::size_t length);

// The user's application-data folder as a path record, worked out on first use.
bool GetDataFolder(ParsedPath& path);
// Points the record at the data folder, then creates it or only checks that it exists.
bool GetDataFolderPath(ParsedPath& path, bool create);

namespace fmx {

// Splits text into the folders and file name of a record. Segments are made of characters
// allowed in long file names and UTF-8 sequences; "." and ".." segments are refused, so a
// record never climbs out of the folder it names.
class PathBuilderBase {
public:
    PathBuilderBase(std::string& folders, std::string& fileName) : folders_(folders), fileName_(fileName) {}
    virtual ~PathBuilderBase() {}

    // Appends the segments of the text; false at a refused character or segment.
    virtual bool Build(const char* text, std::size_t length, bool escape);
    // 2: a segment ended by a separator (counted in `consumed`), 1: the end of the text,
    // 0: a refused character.
    virtual int ScanSegment(const char* text, std::size_t length, std::size_t& consumed, std::string& segment);
    // One character: 2 a separator, 1 a character of `charLength` bytes, 0 refused.
    virtual int ScanChar(const char* text, std::size_t length, std::size_t& charLength) = 0;

protected:
    std::string& folders_;
    std::string& fileName_;
};

// "\" and "/" separate.
class PathBuilderFromSysPath : public PathBuilderBase {
public:
    using PathBuilderBase::PathBuilderBase;
    int ScanChar(const char* text, std::size_t length, std::size_t& charLength) override;
};

// "/" separates.
class PathBuilderFromURL : public PathBuilderBase {
public:
    using PathBuilderBase::PathBuilderBase;
    int ScanChar(const char* text, std::size_t length, std::size_t& charLength) override;
};

} // namespace fmx

// Characters of long file names: any unit from the blank up except " * / : < > ? \ |.
bool IsLongFileNameChar(char16_t unit);
// Segment escaping of Windows paths: "%" as "%25", ":" as "%3A", bytes 1 to 31 as "%" and
// two hexadecimal digits; Unescape undoes every "%" followed by two hexadecimal digits.
void EscapePathSegment(const std::string& segment, std::string& output);
std::string UnescapePath(const std::string& text);
