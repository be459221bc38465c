// A stand-in for the handheld desktop's conduit manager (built as condmgr.dll) and HotSync
// manager (built as HSAPI.dll), which no test machine has: each call appends one line to the
// log file named by TB_HOTSYNC_LOG, "<this library's path>|<call>|<arguments>", and fails with
// -1 when TB_HOTSYNC_FAIL names the call. CmGetCorePath answers the folder in TB_HOTSYNC_CORE,
// and fails when it is unset.
//
// The conduit manager answers as a real one does: it keeps the creators whose conduits are
// installed across runs, one a line in the file named by TB_HOTSYNC_CONDUITS (every copy of
// the library shares it); installing a creator it has already answers "already installed",
// and setting up or removing one it does not have answers "no conduit".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Environment(const char* name)
{
    char value[MAX_PATH] = "";
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value) : std::string();
}

std::string OwnPath()
{
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&OwnPath), &self);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(self, path, sizeof path);
    return path;
}

// Logs the call: false when the test makes it fail.
bool Log(const char* call, const std::string& arguments)
{
    std::string line = OwnPath() + "|" + call + "|" + arguments + "\r\n";
    std::string log = Environment("TB_HOTSYNC_LOG");
    if (!log.empty()) {
        HANDLE file = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
            CloseHandle(file);
        }
    }
    return Environment("TB_HOTSYNC_FAIL") != call;
}

const int FAILED = -1;

#ifdef STAND_IN_CONDUIT_MANAGER

// The conduit manager's answers besides success.
const int NO_CONDUIT = -1003;
const int CREATOR_ALREADY_INSTALLED = -1005;

std::string Text(const char* text)
{
    return text == nullptr ? "(null)" : text;
}

std::vector<std::string> InstalledCreators()
{
    std::vector<std::string> creators;
    std::ifstream file(Environment("TB_HOTSYNC_CONDUITS"));
    for (std::string line; std::getline(file, line);) {
        if (!line.empty())
            creators.push_back(line);
    }
    return creators;
}

void KeepInstalledCreators(const std::vector<std::string>& creators)
{
    std::ofstream file(Environment("TB_HOTSYNC_CONDUITS"), std::ios::trunc);
    for (const std::string& creator : creators)
        file << creator << "\n";
}

bool IsInstalled(const char* creator)
{
    std::vector<std::string> creators = InstalledCreators();
    return std::find(creators.begin(), creators.end(), Text(creator)) != creators.end();
}

// One setting of an installed creator's conduit.
int SetUp(const char* call, const char* creator, const std::string& value)
{
    if (!Log(call, Text(creator) + "," + value))
        return FAILED;
    return IsInstalled(creator) ? 0 : NO_CONDUIT;
}

#endif

}  // namespace

extern "C" {

#ifdef STAND_IN_CONDUIT_MANAGER

__declspec(dllexport) int WINAPI CmGetCorePath(char* path, int* size)
{
    std::string core = Environment("TB_HOTSYNC_CORE");
    bool logged = Log("CmGetCorePath", std::to_string(*size));
    if (core.empty() || static_cast<int>(core.size()) >= *size)
        return FAILED;
    memcpy(path, core.c_str(), core.size() + 1);
    *size = static_cast<int>(core.size());
    return logged ? 0 : FAILED;
}

__declspec(dllexport) int WINAPI CmInstallCreator(const char* creator, int type)
{
    if (!Log("CmInstallCreator", Text(creator) + "," + std::to_string(type)))
        return FAILED;
    if (IsInstalled(creator))
        return CREATOR_ALREADY_INSTALLED;
    std::vector<std::string> creators = InstalledCreators();
    creators.push_back(Text(creator));
    KeepInstalledCreators(creators);
    return 0;
}

__declspec(dllexport) int WINAPI CmSetCreatorName(const char* creator, const char* name)
{
    return SetUp("CmSetCreatorName", creator, Text(name));
}

__declspec(dllexport) int WINAPI CmSetCreatorFile(const char* creator, const char* file)
{
    return SetUp("CmSetCreatorFile", creator, Text(file));
}

__declspec(dllexport) int WINAPI CmSetCreatorDirectory(const char* creator, const char* folder)
{
    return SetUp("CmSetCreatorDirectory", creator, Text(folder));
}

__declspec(dllexport) int WINAPI CmSetCreatorPriority(const char* creator, DWORD priority)
{
    return SetUp("CmSetCreatorPriority", creator, std::to_string(priority));
}

__declspec(dllexport) int WINAPI CmRemoveConduitByCreatorID(const char* creator)
{
    if (!Log("CmRemoveConduitByCreatorID", Text(creator)))
        return FAILED;
    std::vector<std::string> creators = InstalledCreators();
    auto found = std::find(creators.begin(), creators.end(), Text(creator));
    if (found == creators.end())
        return NO_CONDUIT;
    creators.erase(found);
    KeepInstalledCreators(creators);
    return 0;
}

#else

__declspec(dllexport) int WINAPI HsRefreshConduitInfo()
{
    return Log("HsRefreshConduitInfo", "") ? 0 : FAILED;
}

#endif

}  // extern "C"
