#include "app/exchange/hotsync_win32.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/exchange/credentials_win32.h"
#include "app/exchange/exchange_services_win32.h"
#include "app/model/calendar.h"
#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/model/recent_lists_win32.h"
#include "app/model/text_utils.h"
#include "app/window_base/window_services.h"

const char PROGRAM_REGISTRY_KEY[] = "Software\\Tallowbrook";
const char HOTSYNC_CREATOR[] = "Tbwk";

uint32_t gHotSyncEnabled;

namespace {

const char CONDUIT_MANAGER[] = "condmgr.dll";
const char HOTSYNC_MANAGER[] = "HSAPI.dll";
const char CONDUIT_LIBRARY[] = "Tallowbrook.dll";
const char CONDUIT_NAME[] = "Tallowbrook";
const int CONDUIT_TYPE_APPLICATION = 1;
const DWORD CONDUIT_PRIORITY = 2;
// The conduit manager's answer to CmInstallCreator when the creator's conduit is in already:
// the conduit is there, and the steps after it set it up as for a new one.
const int CREATOR_ALREADY_INSTALLED = -1005;
// No answer of the conduit manager: it lacks the call.
const int MISSING_CONDUIT_STEP = INT_MIN;
// The program's own values under its key, which are no classes.
const char* const PROGRAM_VALUES[] = {"Path", "Zoom"};

const char DISABLE_TEXT[] =
    "Disabling HotSync for this class will discard changes made on your handheld since your "
    "last HotSync. Are you sure you want to do this?";
const char TOO_MANY_CLASSES[] =
    "There are already 16 classes enabled for HotSync. The Tallowbrook Palm application is "
    "limited to 16 subjects.";
const char TOO_MANY_STUDENTS[] =
    "This class has more than 50 students. The Tallowbrook Palm application is limited to 50 "
    "students per class.";
const char NOT_SAVED[] =
    "This class has not yet been saved. It must be saved before enabling HotSync.";
const char CONDUIT_FAILED[] =
    "HotSync could not be enabled for this class because the HotSync conduit could not be "
    "installed: %s.";
const char MOVED_TEXT[] =
    "This class appears to have been moved, renamed, or copied after HotSync was enabled. "
    "HotSync is no longer enabled for this class. Do you want to enable HotSync for this "
    "class?";
const char COPY_TEXT[] =
    "You are about to save a copy of a class that has HotSync enabled. HotSync will remain "
    "enabled for the original class, but will not be enabled for the copy you are about to "
    "save.";
const char WAITING_COPY_TEXT[] =
    "You are about to save a copy of a class whose HotSync registration waits for the class "
    "to be saved. HotSync will not be enabled for the original class or for the copy you are "
    "about to save.";

// The entry points of the two libraries; each returns 0 for success.
typedef int(WINAPI* CmGetCorePathProc)(char* path, int* size);
typedef int(WINAPI* CmInstallCreatorProc)(const char* creator, int type);
typedef int(WINAPI* CmSetCreatorTextProc)(const char* creator, const char* text);
typedef int(WINAPI* CmSetCreatorPriorityProc)(const char* creator, DWORD priority);
typedef int(WINAPI* CmRemoveConduitByCreatorIDProc)(const char* creator);
typedef int(WINAPI* HsRefreshConduitInfoProc)();

struct ConduitManager {
    HMODULE module;
    CmGetCorePathProc getCorePath;
    CmInstallCreatorProc installCreator;
    CmSetCreatorTextProc setCreatorName;
    CmSetCreatorTextProc setCreatorFile;
    CmSetCreatorPriorityProc setCreatorPriority;
    CmSetCreatorTextProc setCreatorDirectory;
    CmRemoveConduitByCreatorIDProc removeConduit;
};

ConduitManager gConduitManager;
HMODULE gHotSyncApi;
HsRefreshConduitInfoProc gRefreshConduitInfo;

// The unique id that the class file holds, as it was last read or written (0 when it holds
// none). Only such an id is registered, so that a class closed unsaved leaves no
// registration behind.
uint32_t gSavedClassId;

// The id of a class enabled while its file did not hold it (another file held the class's
// old id, or the class took a new one since it was read): registered once the class file
// holds it. 0 when none waits.
uint32_t gUnsavedHotSyncId;

template <typename Proc>
void Bind(HMODULE module, const char* name, Proc* proc)
{
    *proc = module == nullptr
                ? nullptr
                : reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The library of that name in folder (with or without its closing backslash); null when
// the path does not fit or the library does not load.
HMODULE LoadFromFolder(const char* folder, const char* name)
{
    char path[MAX_PATH];
    if (folder[0] == 0 || !CopyStringSafe(path, folder))
        return nullptr;
    size_t length = strlen(path);
    if (path[length - 1] != '\\' && !AppendStringSafe(path, "\\"))
        return nullptr;
    if (!AppendStringSafe(path, name))
        return nullptr;
    return LoadLibraryA(path);
}

// Nothing when the program's folder is unknown: never the bare name.
HMODULE LoadFromProgramFolder(const char* name)
{
    char folder[MAX_PATH];
    if (GetProgramFolder(folder) != 0)
        return nullptr;
    return LoadFromFolder(folder, name);
}

// A library by name from the system's folders and the absolute folders of PATH. Never from
// the current folder, which a double-clicked class file chooses: the system's own search
// takes it even after SetDllDirectoryA("") on some systems.
HMODULE LoadFromSearchPath(const char* name)
{
    std::string folders;
    char folder[MAX_PATH];
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        folders.append(folder).append(";");
    length = GetWindowsDirectoryA(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        folders.append(folder).append(";");
    DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    std::vector<char> path(size + 1, 0);
    if (size > 0 && GetEnvironmentVariableA("PATH", path.data(), size + 1) < size + 1) {
        for (char* entry = strtok(path.data(), ";"); entry != nullptr;
             entry = strtok(nullptr, ";")) {
            bool absolute = (isalpha(static_cast<unsigned char>(entry[0])) && entry[1] == ':' &&
                             entry[2] == '\\') ||
                            (entry[0] == '\\' && entry[1] == '\\');
            if (absolute)
                folders.append(entry).append(";");
        }
    }
    char found[MAX_PATH];
    DWORD foundLength = SearchPathA(folders.c_str(), name, nullptr, MAX_PATH, found, nullptr);
    if (foundLength == 0 || foundLength >= MAX_PATH)
        return nullptr;
    return LoadLibraryA(found);
}

// The handheld desktop's core folder, as the conduit manager in module names it.
bool GetCorePath(HMODULE module, char (&core)[MAX_PATH])
{
    CmGetCorePathProc getCorePath = nullptr;
    Bind(module, "CmGetCorePath", &getCorePath);
    if (getCorePath == nullptr)
        return false;
    memset(core, 0, sizeof core);
    int size = MAX_PATH;
    int result = getCorePath(core, &size);
    core[MAX_PATH - 1] = 0;
    return result == 0 && core[0] != 0;
}

// One of the handheld desktop's libraries: by name from the system's search path, else
// from the program's folder; a copy found there
// gives way to the one in the desktop's core folder when the conduit manager (coreSource,
// or the library itself when askItself) names that folder.
HMODULE LoadDesktopLibrary(const char* name, bool askItself, HMODULE coreSource)
{
    HMODULE module = LoadFromSearchPath(name);
    if (module != nullptr)
        return module;
    module = LoadFromProgramFolder(name);
    if (module == nullptr)
        return nullptr;
    char core[MAX_PATH];
    HMODULE asked = askItself ? module : coreSource;
    if (asked == nullptr || !GetCorePath(asked, core))
        return module;
    FreeLibrary(module);
    module = LoadFromFolder(core, name);
    return module != nullptr ? module : LoadFromProgramFolder(name);
}

void LoadConduitManager()
{
    gConduitManager.module = LoadDesktopLibrary(CONDUIT_MANAGER, true, nullptr);
}

void BindConduitManagerFunctions()
{
    ConduitManager& cm = gConduitManager;
    Bind(cm.module, "CmGetCorePath", &cm.getCorePath);
    Bind(cm.module, "CmInstallCreator", &cm.installCreator);
    Bind(cm.module, "CmSetCreatorName", &cm.setCreatorName);
    Bind(cm.module, "CmSetCreatorFile", &cm.setCreatorFile);
    Bind(cm.module, "CmSetCreatorPriority", &cm.setCreatorPriority);
    Bind(cm.module, "CmSetCreatorDirectory", &cm.setCreatorDirectory);
    Bind(cm.module, "CmRemoveConduitByCreatorID", &cm.removeConduit);
}

void LoadHotSyncApi()
{
    gHotSyncApi = LoadDesktopLibrary(HOTSYNC_MANAGER, false, gConduitManager.module);
}

void BindHotSyncApi()
{
    Bind(gHotSyncApi, "HsRefreshConduitInfo", &gRefreshConduitInfo);
}

void RefreshConduitInfo()
{
    if (gRefreshConduitInfo != nullptr)
        gRefreshConduitInfo();
}

// A class's value name: its unique id in decimal.
void MakeValueName(uint32_t classId, char (&name)[16])
{
    snprintf(name, sizeof name, "%u", static_cast<unsigned>(classId));
}

HKEY OpenProgramKey()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, PROGRAM_REGISTRY_KEY, 0, KEY_ALL_ACCESS, &key) !=
        ERROR_SUCCESS)
        return nullptr;
    return key;
}

// The values of the key that name classes; 0 when the key cannot be asked.
DWORD CountClassValues(HKEY key)
{
    DWORD values = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    for (const char* name : PROGRAM_VALUES) {
        if (values > 0 && RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) ==
                              ERROR_SUCCESS)
            values--;
    }
    return values;
}

// The value is written with its terminator, so that every reader finds the path's end.
bool WriteClassPath(HKEY key, const char* name)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(gClassPath),
                          static_cast<DWORD>(strlen(gClassPath) + 1)) == ERROR_SUCCESS;
}

// A copied class takes a unique id of its own, with the passwords kept for the old one.
void GiveClassNewUniqueId()
{
    uint32_t oldId = gClassHeader.classUniqueId;
    gClassHeader.classUniqueId = GetNow();
    gClassModified = 1;
    CopyClassPasswords(oldId, gClassHeader.classUniqueId,
                       CurrentWindowServices().UndoEmailSettings());
}

HKEY CreateProgramKey()
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, PROGRAM_REGISTRY_KEY, 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// One step of the conduit's installation: the conduit manager's answer, 0 for success, with
// why it failed in reason otherwise; MISSING_CONDUIT_STEP when the manager lacks the call.
template <typename Proc, typename... Arguments>
int RunConduitStep(const char* name, Proc proc, char* reason, size_t size,
                   Arguments... arguments)
{
    if (proc == nullptr) {
        snprintf(reason, size, "the conduit manager has no %s", name);
        return MISSING_CONDUIT_STEP;
    }
    int answer = proc(arguments...);
    if (answer != 0)
        snprintf(reason, size, "%s failed with error %d", name, answer);
    return answer;
}

// The system's text for the error code as the reason of a message, without the full stop
// and line end that close it.
void WriteSystemReason(DWORD code, char* reason, size_t size)
{
    if (!CurrentPlatform().GetErrorText(code, reason, size)) {
        snprintf(reason, size, "system error %lu", static_cast<unsigned long>(code));
        return;
    }
    size_t length = strlen(reason);
    while (length > 0 && (isspace(static_cast<unsigned char>(reason[length - 1])) ||
                          reason[length - 1] == '.'))
        reason[--length] = 0;
}

enum Registration { NOT_REGISTERED, REGISTERED_HERE, REGISTERED_ELSEWHERE };

// What the value name gives: no path (no value, or one that cannot be read), the class's
// path, or another.
Registration QueryRegistration(HKEY key, const char* name)
{
    // Room for a path and a terminator that the value may lack: one is forced.
    char path[sizeof gClassPath + 1] = {};
    DWORD type = 0;
    DWORD size = sizeof gClassPath;
    LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(path),
                                   &size);
    if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA)
        return NOT_REGISTERED;
    path[size < sizeof gClassPath ? size : sizeof gClassPath] = 0;
    // Windows paths name one file whatever their case.
    if (result == ERROR_SUCCESS && lstrcmpiA(path, gClassPath) == 0)
        return REGISTERED_HERE;
    return REGISTERED_ELSEWHERE;
}

bool IsProgramValue(const char* name)
{
    for (const char* value : PROGRAM_VALUES) {
        if (lstrcmpiA(name, value) == 0)
            return true;
    }
    return false;
}

// A class file written over another drops the registration of every other id that named
// the file: no file holds that id any more. The conduit goes with the last class.
void UnregisterOtherIdsOfClassPath()
{
    HKEY key = OpenProgramKey();
    if (key == nullptr)
        return;
    char own[16];
    MakeValueName(gClassHeader.classUniqueId, own);
    bool removed = false;
    char name[256];
    DWORD length = sizeof name;
    DWORD i = 0;
    while (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS) {
        length = sizeof name;
        // a deleted value renumbers those after it: the walk starts again
        if (strcmp(name, own) != 0 && !IsProgramValue(name) &&
            QueryRegistration(key, name) == REGISTERED_HERE &&
            RegDeleteValueA(key, name) == ERROR_SUCCESS) {
            removed = true;
            i = 0;
        } else {
            i++;
        }
    }
    if (removed && CountClassValues(key) == 0)
        RemoveHotSyncConduit();
    RegCloseKey(key);
}

// The class's value deleted and the class not enabled; the conduit removed with the last
// class when removeConduit is set.
void DeleteClassRegistration(bool removeConduit)
{
    gUnsavedHotSyncId = 0;
    HKEY key = OpenProgramKey();
    if (key == nullptr)
        return;
    char name[16];
    MakeValueName(gClassHeader.classUniqueId, name);
    RegDeleteValueA(key, name);
    if (removeConduit && CountClassValues(key) == 0)
        RemoveHotSyncConduit();
    gHotSyncEnabled = 0;
    RegCloseKey(key);
}

// The conduit for the class just registered. A class that counts as enabled without its
// conduit would be wrong, and so would a conduit left half set up: when it fails the class's
// registration goes, with a conduit this call put in (one that was there before stays), and
// the teacher is told why.
void InstallConduitOfRegisteredClass(HWND window)
{
    bool installed = false;
    char reason[160];
    if (InstallHotSyncConduit(&installed, reason, sizeof reason))
        return;
    DeleteClassRegistration(installed);
    char message[sizeof CONDUIT_FAILED + sizeof reason];
    snprintf(message, sizeof message, CONDUIT_FAILED, reason);
    CurrentPlatform().ShowMessageBox(window, message, "Enable HotSync", MSGBOX_ICONSTOP);
}

}  // namespace

void LoadHotSyncLibraries()
{
    // A class file opened by double-click makes its folder the current one: a library
    // planted there must never load, nor any library the desktop's libraries load.
    SetDllDirectoryA("");
    LoadConduitManager();
    BindConduitManagerFunctions();
    LoadHotSyncApi();
    BindHotSyncApi();
}

void ToggleHotSync(HWND window)
{
    WindowServices& services = CurrentWindowServices();
    services.ClearSelection(window);
    if (services.CommitCellEdit(window) != 0)
        return;
    Platform& platform = CurrentPlatform();
    if (gHotSyncEnabled) {
        if (platform.ShowMessageBox(window, DISABLE_TEXT, "Disable HotSync",
                                    MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION) != ANSWER_NO)
            UnregisterClassForHotSync();
        return;
    }
    if (CountHotSyncClasses() >= MAX_HOTSYNC_CLASSES) {
        platform.ShowMessageBox(window, TOO_MANY_CLASSES, "Enable HotSync", MSGBOX_ICONSTOP);
        return;
    }
    if (CountStudents() > MAX_HOTSYNC_STUDENTS) {
        platform.ShowMessageBox(window, TOO_MANY_STUDENTS, "Enable HotSync", MSGBOX_ICONSTOP);
        return;
    }
    if (gClassPath[0] == 0) {
        platform.ShowMessageBox(window, NOT_SAVED, "HotSync", MSGBOX_ICONSTOP);
        services.SaveClassAs(window);
        if (gClassPath[0] == 0)
            return;
    }
    RegisterClassForHotSync();
    // A registration that waits for the save gets its conduit at that save: a class closed
    // unsaved leaves no conduit behind.
    if (gHotSyncEnabled && gUnsavedHotSyncId == 0)
        InstallConduitOfRegisteredClass(window);
}

bool InstallHotSyncConduit(bool* installed, char* reason, size_t size)
{
    *installed = false;
    const ConduitManager& cm = gConduitManager;
    if (cm.module == nullptr)
        return true;
    char conduit[MAX_PATH];
    DWORD error = GetProgramFilePath(conduit, CONDUIT_LIBRARY);
    if (error != 0) {
        WriteSystemReason(error, reason, size);
        return false;
    }
    int answer = RunConduitStep("CmInstallCreator", cm.installCreator, reason, size,
                                HOTSYNC_CREATOR, CONDUIT_TYPE_APPLICATION);
    if (answer != 0 && answer != CREATOR_ALREADY_INSTALLED)
        return false;
    *installed = answer == 0;
    // each step runs only when the one before it succeeded
    bool done =
        RunConduitStep("CmSetCreatorName", cm.setCreatorName, reason, size, HOTSYNC_CREATOR,
                       static_cast<const char*>(conduit)) == 0 &&
        RunConduitStep("CmSetCreatorFile", cm.setCreatorFile, reason, size, HOTSYNC_CREATOR,
                       CONDUIT_NAME) == 0 &&
        RunConduitStep("CmSetCreatorDirectory", cm.setCreatorDirectory, reason, size,
                       HOTSYNC_CREATOR, CONDUIT_NAME) == 0 &&
        RunConduitStep("CmSetCreatorPriority", cm.setCreatorPriority, reason, size,
                       HOTSYNC_CREATOR, CONDUIT_PRIORITY) == 0;
    if (done)
        RefreshConduitInfo();
    return done;
}

void RemoveHotSyncConduit()
{
    if (gConduitManager.module == nullptr)
        return;
    if (gConduitManager.removeConduit != nullptr)
        gConduitManager.removeConduit(HOTSYNC_CREATOR);
    RefreshConduitInfo();
}

void RegisterClassForHotSync()
{
    gHotSyncEnabled = 0;
    gUnsavedHotSyncId = 0;
    HKEY key = CreateProgramKey();
    if (key == nullptr)
        return;
    char name[16];
    MakeValueName(gClassHeader.classUniqueId, name);
    // Another file holds this id: the class takes a new one.
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        GiveClassNewUniqueId();
        MakeValueName(gClassHeader.classUniqueId, name);
    }
    // An id that the class file does not hold yet is registered once the file holds it: the
    // class asks to be saved.
    if (gClassHeader.classUniqueId != gSavedClassId) {
        gUnsavedHotSyncId = gClassHeader.classUniqueId;
        gHotSyncEnabled = 1;
        gClassModified = 1;
    } else if (WriteClassPath(key, name)) {
        gHotSyncEnabled = 1;
    }
    RegCloseKey(key);
}

void WarnBeforeHotSyncCopy(HWND window)
{
    if (!gHotSyncEnabled)
        return;
    const char* text = gUnsavedHotSyncId != 0 ? WAITING_COPY_TEXT : COPY_TEXT;
    CurrentPlatform().ShowMessageBox(window, text, "Save As", MSGBOX_ICONEXCLAMATION);
}

void RegisterSavedHotSyncClass(HWND window, bool copy)
{
    uint32_t waiting = gUnsavedHotSyncId;
    gUnsavedHotSyncId = 0;
    gSavedClassId = gClassHeader.classUniqueId;
    // A copy is not enabled, and a registration that waited for the original is dropped: no
    // file holds the id it waited for. Nor does the file the copy replaced, the original's
    // own among them, hold its id any more.
    if (copy) {
        gHotSyncEnabled = 0;
        UnregisterOtherIdsOfClassPath();
        return;
    }
    if (waiting == 0 || !gHotSyncEnabled)
        return;
    gHotSyncEnabled = 0;
    if (waiting != gSavedClassId)
        return;
    HKEY key = CreateProgramKey();
    if (key == nullptr)
        return;
    char name[16];
    MakeValueName(waiting, name);
    if (WriteClassPath(key, name))
        gHotSyncEnabled = 1;
    RegCloseKey(key);
    if (gHotSyncEnabled)
        InstallConduitOfRegisteredClass(window);
}

void UnregisterClassForHotSync()
{
    DeleteClassRegistration(true);
}

DWORD CountHotSyncClasses()
{
    HKEY key = OpenProgramKey();
    if (key == nullptr)
        return 0;
    DWORD count = CountClassValues(key);
    RegCloseKey(key);
    return count;
}

void CheckHotSyncRegistration(HWND window)
{
    gHotSyncEnabled = 0;
    gUnsavedHotSyncId = 0;
    // Not the class's own id, which the open may have changed since reading (a version-11
    // class is given one; a password moved to the store gives one to a class without).
    gSavedClassId = gFileClassId;
    // A class without a file (one a multiple-class report left untitled) is registered
    // nowhere: the file its id is registered for keeps that registration.
    if (gClassPath[0] == 0)
        return;
    HKEY key = OpenProgramKey();
    if (key == nullptr)
        return;
    char name[16];
    MakeValueName(gClassHeader.classUniqueId, name);
    Registration registration = QueryRegistration(key, name);
    if (registration == NOT_REGISTERED) {
        RegCloseKey(key);
        return;
    }
    if (registration == REGISTERED_HERE) {
        gHotSyncEnabled = 1;
    } else if (CurrentPlatform().ShowMessageBox(window, MOVED_TEXT, "HotSync",
                                                MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION) ==
               ANSWER_YES) {
        if (WriteClassPath(key, name))
            gHotSyncEnabled = 1;
    } else {
        GiveClassNewUniqueId();
    }
    RegCloseKey(key);
}
