// A stand-in for the handheld desktop's conduit manager (built as condmgr.dll) and HotSync
// manager (built as HSAPI.dll), which no test machine has: each call appends one line to the
// log file named by TB_HOTSYNC_LOG, "<this library's path>|<call>|<arguments>", and returns 0
// unless TB_HOTSYNC_FAIL names the call. CmGetCorePath answers the folder in TB_HOTSYNC_CORE,
// and fails when it is unset.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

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

int Log(const char* call, const std::string& arguments)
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
    return Environment("TB_HOTSYNC_FAIL") == call ? -1 : 0;
}

}  // namespace

extern "C" {

#ifdef STAND_IN_CONDUIT_MANAGER

static std::string Text(const char* text)
{
    return text == nullptr ? "(null)" : text;
}

__declspec(dllexport) int WINAPI CmGetCorePath(char* path, int* size)
{
    std::string core = Environment("TB_HOTSYNC_CORE");
    int result = Log("CmGetCorePath", std::to_string(*size));
    if (core.empty() || static_cast<int>(core.size()) >= *size)
        return -1;
    memcpy(path, core.c_str(), core.size() + 1);
    *size = static_cast<int>(core.size());
    return result;
}

__declspec(dllexport) int WINAPI CmInstallCreator(const char* creator, int type)
{
    return Log("CmInstallCreator", Text(creator) + "," + std::to_string(type));
}

__declspec(dllexport) int WINAPI CmSetCreatorName(const char* creator, const char* name)
{
    return Log("CmSetCreatorName", Text(creator) + "," + Text(name));
}

__declspec(dllexport) int WINAPI CmSetCreatorFile(const char* creator, const char* file)
{
    return Log("CmSetCreatorFile", Text(creator) + "," + Text(file));
}

__declspec(dllexport) int WINAPI CmSetCreatorDirectory(const char* creator, const char* folder)
{
    return Log("CmSetCreatorDirectory", Text(creator) + "," + Text(folder));
}

__declspec(dllexport) int WINAPI CmSetCreatorPriority(const char* creator, DWORD priority)
{
    return Log("CmSetCreatorPriority", Text(creator) + "," + std::to_string(priority));
}

__declspec(dllexport) int WINAPI CmRemoveConduitByCreatorID(const char* creator)
{
    return Log("CmRemoveConduitByCreatorID", Text(creator));
}

#else

__declspec(dllexport) int WINAPI HsRefreshConduitInfo()
{
    return Log("HsRefreshConduitInfo", "");
}

#endif

}  // extern "C"
