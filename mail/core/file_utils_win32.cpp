// The file utilities and path-record operations that reach the file system.
#include "mail/core/file_utils.h"

#include "mail/core/paths.h"

#include <windows.h>
#include <shlobj.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Wide and FromWide reinterpret UTF-16 buffers as wchar_t and back, which holds only while both
// unit types have the same size.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units cross to Win32 unchanged");

const std::size_t kMaxUniqueNameTries = 1024;

// CSIDL of each known folder; -1 for the temporary folder, which has none.
const int kKnownFolderIds[] = {
    CSIDL_DESKTOPDIRECTORY, -1,          CSIDL_PERSONAL,     CSIDL_PROFILE,        CSIDL_APPDATA,
    CSIDL_STARTUP,          CSIDL_WINDOWS, CSIDL_FONTS,      CSIDL_PROGRAM_FILES,  CSIDL_SYSTEM,
    CSIDL_STARTMENU,        CSIDL_PROGRAMS, CSIDL_COMMON_STARTMENU, CSIDL_COMMON_PROGRAMS, CSIDL_DESKTOP,
};

// The pointer is into the string's own buffer, so it stays usable only while that string lives
// unchanged.
const wchar_t* Wide(const mbyte_string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

const wchar_t* Wide(const char16_t* text)
{
    return reinterpret_cast<const wchar_t*>(text);
}

// Copies the units up to the terminating null into a new string.
mbyte_string FromWide(const wchar_t* text)
{
    return mbyte_string(reinterpret_cast<const char16_t*>(text));
}

// The mapped code of the thread's last error; never 0, since it reports a failure.
int LastFileError()
{
    const int code = MapSystemErrorToFileError(::GetLastError());
    // A thread error of 0 would map to FILE_OK, and callers return this value as a failure, so it
    // becomes FILE_ERR_OTHER instead.
    return code != FILE_OK ? code : FILE_ERR_OTHER;
}

void AddTrailingBackslash(mbyte_string& path)
{
    // An empty path becomes a lone "\".
    if (path.empty() || path.back() != u'\\')
        path += u'\\';
}

int CompareWithFlags(const mbyte_string& a, const mbyte_string& b, DWORD flags, bool* equalIgnoringWidth)
{
    const int result = ::CompareStringW(LOCALE_SYSTEM_DEFAULT, flags, Wide(a), static_cast<int>(a.size()), Wide(b),
                                        static_cast<int>(b.size()));
    // The second comparison adds NORM_IGNOREWIDTH to the same flags and runs only when the caller
    // asks for its answer.
    if (equalIgnoringWidth != nullptr)
        *equalIgnoringWidth = ::CompareStringW(LOCALE_SYSTEM_DEFAULT, flags | NORM_IGNOREWIDTH, Wide(a),
                                               static_cast<int>(a.size()), Wide(b),
                                               static_cast<int>(b.size())) == CSTR_EQUAL;
    switch (result) {
    case CSTR_LESS_THAN:
        return -1;
    case CSTR_EQUAL:
        return 0;
    case CSTR_GREATER_THAN:
        return 1;
    default:
        // the call refused its arguments: code-unit order, which never calls two texts equal
        // that differ
        return a < b ? -1 : (a == b ? 0 : 1);
    }
}

bool IsDirectory(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

bool DeleteFileWithStatus(const mbyte_string& path, int& code)
{
    if (::DeleteFileW(Wide(path))) {
        code = FILE_OK;
        return true;
    }
    // The code is set on both paths, so the caller can read it either way.
    code = LastFileError();
    return false;
}

bool MakeUniqueFileName(const mbyte_string& base, const mbyte_string& suffix, mbyte_string& path)
{
    for (std::size_t n = 0; n < kMaxUniqueNameTries; ++n) {
        // For base "C:\t\report" and suffix ".txt" the first candidate is "C:\t\report(0).txt",
        // then "(1)", and so on; the ASCII digits widen unit by unit below.
        const std::string number = "(" + std::to_string(n) + ")";
        mbyte_string candidate = base + mbyte_string(number.begin(), number.end()) + suffix;
        // Creating the file is the test: a check for the name followed by a create would let
        // another process take the name in between.
        HANDLE file = ::CreateFileW(Wide(candidate), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            path = candidate;
            return true;
        }
        const DWORD error = ::GetLastError();
        // Only a taken name moves on to the next number; any other error, such as a missing folder
        // or denied access, ends the search at once.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

bool MakeUniqueTempFileName(const mbyte_string& name, const mbyte_string& suffix, mbyte_string& path)
{
    // the name must stay a name inside the temporary folder
    if (!IsValidFileName(name + u"(0)" + suffix))
        return false;
    mbyte_string folder, base;
    // The temporary folder comes back ending in "\", so JoinPath adds no second one.
    if (GetKnownFolderPath(KNOWN_FOLDER_TEMPORARY, folder, false) != FILE_OK)
        return false;
    JoinPath(folder, name, base);
    return MakeUniqueFileName(base, suffix, path);
}

int RenameFile(const mbyte_string& path, const mbyte_string& newName)
{
    mbyte_string folder, target;
    // The new name is checked before the folder, so a path without "\" and a bad name both give
    // FILE_ERR_BAD_NAME.
    if (!IsValidFileName(newName) || !GetFolderPart(path, folder))
        return FILE_ERR_BAD_NAME;
    JoinPath(folder, newName, target);
    if (!::MoveFileW(Wide(path), Wide(target)))
        return LastFileError();
    return FILE_OK;
}

int GetKnownFolderPath(int index, mbyte_string& path, bool create)
{
    // The range follows the table, whose 15 entries line up with the KnownFolder indices.
    if (index < 0 || index >= static_cast<int>(sizeof kKnownFolderIds / sizeof kKnownFolderIds[0]))
        return FILE_ERR_FOLDER_INDEX;
    wchar_t buffer[MAX_PATH + 1] = {};
    if (index == KNOWN_FOLDER_TEMPORARY) {
        // GetTempPathW returns the length copied, or the size it would need when the buffer is too
        // small, so a result of MAX_PATH or more is treated as too long.
        const DWORD length = ::GetTempPathW(MAX_PATH, buffer);
        if (length == 0)
            return LastFileError();
        if (length >= MAX_PATH)
            return FILE_ERR_TEMP_PATH_TOO_LONG;
        wchar_t longForm[MAX_PATH + 1] = {};
        // Expands any short 8.3 components of the temporary path into their long names, with the
        // same length limit.
        const DWORD longLength = ::GetLongPathNameW(buffer, longForm, MAX_PATH);
        if (longLength == 0)
            return LastFileError();
        if (longLength >= MAX_PATH)
            return FILE_ERR_TEMP_PATH_TOO_LONG;
        path = FromWide(longForm);
    } else {
        // `create` is passed to the call, which creates the folder when it is missing.
        if (!::SHGetSpecialFolderPathW(nullptr, buffer, kKnownFolderIds[index], create ? TRUE : FALSE))
            return LastFileError();
        path = FromWide(buffer);
        // CSIDL_SYSTEM gives a folder such as "C:\Windows\System32"; only its drive root "C:\" is
        // kept.
        if (index == KNOWN_FOLDER_SYSTEM_DRIVE) {
            mbyte_string root;
            if (!GetDriveRoot(path, root))
                return FILE_ERR_BAD_NAME;
            path = root;
        }
    }
    AddTrailingBackslash(path);
    return FILE_OK;
}

int CompareStringsLocale(const mbyte_string& a, const mbyte_string& b, bool* equalIgnoringWidth)
{
    return CompareWithFlags(a, b, 0, equalIgnoringWidth);
}

int CompareStringsNoCase(const mbyte_string& a, const mbyte_string& b, bool* equalIgnoringWidth)
{
    return CompareWithFlags(a, b, NORM_IGNORECASE, equalIgnoringWidth);
}

// ---- path records and the file system

bool ParsedPath::Exists() const
{
    char16_t path[kMaxPathUnits];
    // False when the record cannot be rendered or the path has no attributes, which covers files
    // and folders alike.
    return GetPathW(path) && ::GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES;
}

bool ParsedPath::CreateFolders() const
{
    // An unset record throws, while a record of another kind only returns false.
    if (kind == PATH_KIND_UNSET)
        throw std::invalid_argument("invalid file path");
    char16_t rendered[kMaxPathUnits];
    if (kind != PATH_KIND_FILEWIN || !GetPathW(rendered))
        return false;

    // the components after the root: "C:\" for a drive, "\\server\share\" for a server
    const mbyte_string full(rendered);
    std::vector<mbyte_string> components;
    // Splitting runs to size() inclusive, so "C:\a\" yields "C:", "a" and an empty last component,
    // and "\\srv\sh\x" yields "", "", "srv", "sh", "x".
    for (std::size_t start = 0; start <= full.size();) {
        std::size_t end = full.find(u'\\', start);
        if (end == mbyte_string::npos)
            end = full.size();
        components.push_back(full.substr(start, end - start));
        start = end + 1;
    }
    mbyte_string current;
    std::size_t next;
    if (full.size() >= 2 && full[0] == u'\\' && full[1] == u'\\') {
        // A server path needs at least the two empty leading components, the server and the share.
        if (components.size() < 4)
            return false;
        current = u"\\\\" + components[2] + u"\\" + components[3] + u"\\";
        next = 4;
    } else {
        current = components[0] + u"\\";
        next = 1;
    }
    // The root must be a reachable volume before any folder below it is tried.
    if (!::GetVolumeInformationW(Wide(current), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0))
        return false;

    bool creating = false;
    for (; next < components.size(); ++next) {
        // Empty components, from doubled or trailing backslashes, add nothing to the path.
        if (components[next].empty())
            continue;
        current += components[next];
        if (!creating) {
            const DWORD attributes = ::GetFileAttributesW(Wide(current));
            if (attributes != INVALID_FILE_ATTRIBUTES) {
                // An existing component that is a file blocks the chain, and nothing is created.
                if (!IsDirectory(attributes))
                    return false;
                current += u'\\';
                continue;
            }
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
                return false;
            // Once one component is missing, none below it can exist, so later components are
            // created without being checked first.
            creating = true;
        }
        if (!::CreateDirectoryW(Wide(current), nullptr))
            return false;
        current += u'\\';
    }
    return true;
}

bool GetDataFolder(ParsedPath& path)
{
    struct DataFolder {
        ParsedPath path;
        bool found = false;
        DataFolder()
        {
            wchar_t buffer[MAX_PATH + 1] = {};
            // CSIDL_APPDATA is asked for with creation on; a failure here is kept for the whole
            // process, and every later call returns false.
            found = ::SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_APPDATA, TRUE) &&
                    path.SetFromWidePath(reinterpret_cast<const char16_t*>(buffer));
        }
    };
    // worked out once for the process, by whichever thread asks first
    static const DataFolder folder;
    if (!folder.found)
        return false;
    // Each caller gets its own copy of the cached record.
    path = folder.path;
    return true;
}

bool GetDataFolderPath(ParsedPath& path, bool create)
{
    if (!GetDataFolder(path))
        return false;
    // With `create` the folder chain is made as needed; otherwise the result only tells whether it
    // already exists.
    return create ? path.CreateFolders() : path.Exists();
}
