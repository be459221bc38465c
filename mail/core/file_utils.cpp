// The file utilities that work on path texts alone, and the error mapping.
#include "mail/core/file_utils.h"

#include "mail/core/paths.h"

#include <map>

namespace {

// The device names Windows resolves in any folder: the serial and parallel ports go from 0
// to 9 and take the superscript digits one to three as well.
const char16_t* const kReservedNames[] = {
    u"con", u"prn", u"aux", u"nul", u"clock$", u"conin$", u"conout$",
    u"com0", u"com1", u"com2", u"com3", u"com4", u"com5", u"com6", u"com7", u"com8", u"com9",
    u"com\u00b9", u"com\u00b2", u"com\u00b3",
    u"lpt0", u"lpt1", u"lpt2", u"lpt3", u"lpt4", u"lpt5", u"lpt6", u"lpt7", u"lpt8", u"lpt9",
    u"lpt\u00b9", u"lpt\u00b2", u"lpt\u00b3",
};

bool EqualsAsciiNoCase(const mbyte_string& text, const char16_t* lower)
{
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit + (u'a' - u'A'));
        if (lower[i] == 0 || unit != lower[i])
            return false;
    }
    return lower[i] == 0;
}

bool IsReservedName(const mbyte_string& stem)
{
    for (const char16_t* reserved : kReservedNames)
        if (EqualsAsciiNoCase(stem, reserved))
            return true;
    return false;
}

} // namespace

bool GetFolderPart(const mbyte_string& path, mbyte_string& folder)
{
    const std::size_t slash = path.rfind(u'\\');
    if (slash == mbyte_string::npos)
        return false;
    folder = path.substr(0, slash);
    return true;
}

bool GetFileNamePart(const mbyte_string& path, mbyte_string& name)
{
    const std::size_t slash = path.rfind(u'\\');
    if (slash == mbyte_string::npos)
        return false;
    name = path.substr(slash + 1);
    return true;
}

int GetParentFolder(const mbyte_string& path, mbyte_string& parent)
{
    mbyte_string trimmed = path;
    if (!trimmed.empty() && trimmed.back() == u'\\')
        trimmed.pop_back();
    return GetFolderPart(trimmed, parent) ? FILE_OK : FILE_ERR_BAD_NAME;
}

bool GetDriveRoot(const mbyte_string& path, mbyte_string& root)
{
    const std::size_t slash = path.find(u'\\');
    if (slash == mbyte_string::npos)
        return false;
    root = path.substr(0, slash + 1);
    return true;
}

void JoinPath(const mbyte_string& folder, const mbyte_string& name, mbyte_string& path)
{
    path = folder;
    if (!path.empty() && path.back() != u'\\')
        path += u'\\';
    path += name;
}

bool IsValidFileName(const mbyte_string& name)
{
    if (name.empty() || name.back() == u' ' || name.back() == u'.')
        return false;
    for (char16_t unit : name)
        if (!IsLongFileNameChar(unit))
            return false;
    // Windows takes "nul.tar.gz" for the device as much as "nul.txt", and "nul .txt" too: the
    // part before the first full stop decides, without the blanks that end it
    mbyte_string stem = name.substr(0, name.find(u'.'));
    while (!stem.empty() && stem.back() == u' ')
        stem.pop_back();
    return !IsReservedName(stem);
}

int MapSystemErrorToFileError(unsigned long systemError)
{
    // built once, by whichever thread asks first
    static const std::map<unsigned long, int> kTable = {
        {0, FILE_OK},
        {2, FILE_ERR_NOT_FOUND},           // ERROR_FILE_NOT_FOUND
        {3, FILE_ERR_NOT_FOUND},           // ERROR_PATH_NOT_FOUND
        {53, FILE_ERR_NOT_FOUND},          // ERROR_BAD_NETPATH
        {5, FILE_ERR_ACCESS_DENIED},       // ERROR_ACCESS_DENIED
        {32, FILE_ERR_SHARING},            // ERROR_SHARING_VIOLATION
        {33, FILE_ERR_LOCKED},             // ERROR_LOCK_VIOLATION
        {16, FILE_ERR_CURRENT_DIRECTORY},  // ERROR_CURRENT_DIRECTORY
        {19, FILE_ERR_WRITE_PROTECTED},    // ERROR_WRITE_PROTECT
        {39, FILE_ERR_DISK_FULL},          // ERROR_HANDLE_DISK_FULL
        {183, FILE_ERR_EXISTS},            // ERROR_ALREADY_EXISTS
        {15, FILE_ERR_INVALID_DRIVE},      // ERROR_INVALID_DRIVE
        {21, FILE_ERR_NOT_READY},          // ERROR_NOT_READY
        {18, FILE_ERR_NO_MORE_FILES},      // ERROR_NO_MORE_FILES
        {1235, FILE_ERR_ABORTED},          // ERROR_REQUEST_ABORTED
        {206, FILE_ERR_BAD_NAME},          // ERROR_FILENAME_EXCED_RANGE
    };
    const auto found = kTable.find(systemError);
    return found != kTable.end() ? found->second : FILE_ERR_OTHER;
}
