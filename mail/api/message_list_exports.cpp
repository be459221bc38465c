// Exports of POP3 message-info lists: create over a history file or over history bytes the
// caller keeps, read the history back, forget an account, evaluate the sub-list of messages
// received long enough ago, read the lists, and mark a message received.
#include "mail/api/export_frame.h"
#include "mail/api/message_list.h"
#include "mail/core/debug_log.h"
#include "mail/core/file_utils.h"
#include "mail/core/platform.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// The evaluation modes of QuelPop3MessageInfoListEvaluateSubList.
enum : int {
    // Runs SelectNewMessages, which is allowed only while the list is in STATE_SUBLIST.
    EVALUATE_NEW = 0,
    // Runs EvaluateSubList with a day count, which is allowed only in STATE_NEW_SELECTED.
    EVALUATE_SUBLIST = 1,
};

// The key kinds of QuelPop3MessageInfoMarkMessageReceived.
enum : int {
    // The key is used as a position counted from 1, the same counting that the number lookup
    // produces.
    KEY_POSITION = 0,
    // The key is a message number, which is looked up in the working list to find its position.
    KEY_NUMBER = 1,
};

// The shell's path resolver (shell32 ordinal 51): the path made fully qualified in place.
bool ResolvePath(wchar_t (&path)[MAX_PATH])
{
    using PathResolveFunction = BOOL(WINAPI*)(LPWSTR, LPCWSTR*, UINT);
    // Looked up once, on the first call, and kept for the process. shell32 is loaded only when it
    // is not already in the process, and a null pointer makes every later resolve fail.
    static const PathResolveFunction resolve = reinterpret_cast<PathResolveFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"shell32.dll") != nullptr
                                                   ? GetModuleHandleW(L"shell32.dll")
                                                   : LoadLibraryW(L"shell32.dll"),
                                               MAKEINTRESOURCEA(51))));
    // The resolver gets no search directories and no flags.
    return resolve != nullptr && resolve(path, nullptr, 0) != FALSE;
}

// Runs `work` on the list that a kind names, under the list's lock: QUEL_ERR_MESSAGE_INFO_LIST
// when the list's state does not have it, QUEL_ERR_INVALID_ARGUMENT for a bad handle or kind.
template <class Work>
int WithListOfKind(QuelOpaquePop3MessageInfoList handle, int kind, Work&& work)
{
    return PlainFamily([&]() -> int {
        MessageListLock locked(handle);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        const QuelMessageList& list = *locked.Get();
        const int state = list.GetState();
        // NEW and SUBLIST both read the working list, but each only in its own state. ALL reads
        // the full list in any state except STATE_NONE.
        switch (kind) {
        case QUEL_POP3_LIST_NEW:
            return state == QLPop3Cache::STATE_NEW_SELECTED ? work(list.GetWorkingList())
                                                             : QUEL_ERR_MESSAGE_INFO_LIST;
        case QUEL_POP3_LIST_SUBLIST:
            return state == QLPop3Cache::STATE_SUBLIST ? work(list.GetWorkingList()) : QUEL_ERR_MESSAGE_INFO_LIST;
        case QUEL_POP3_LIST_ALL:
            return state != QLPop3Cache::STATE_NONE ? work(list.GetFullList()) : QUEL_ERR_MESSAGE_INFO_LIST;
        default:
            return QUEL_ERR_INVALID_ARGUMENT;
        }
    });
}

// Leaves *list at 0 on failure; for a temporary file the caller must then remove it, since no list
// exists to delete it.
int CreateList(QuelOpaquePop3MessageInfoList* list, const mbyte_string& path, bool temporary)
{
    *list = CreateObjectHandle<QuelMessageList>(path, temporary);
    return *list != 0 ? QUEL_OK : QUEL_ERR_UNEXPECTED;
}

} // namespace

int QUEL_CALL QuelPop3MessageInfoListCreateFromFile(QuelOpaquePop3MessageInfoList* list, const wchar_t* path)
{
    if (list == nullptr || path == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    *list = 0;
    return PlainFamily([&]() -> int {
        // the path and its terminator must fit the resolver's buffer
        const std::size_t length = std::wcslen(path);
        if (length >= MAX_PATH)
            return QUEL_ERR_INVALID_ARGUMENT;
        wchar_t resolved[MAX_PATH] = {};
        // The buffer was zeroed, so the copied path stays terminated.
        std::wmemcpy(resolved, path, length);
        if (!ResolvePath(resolved)) {
            PrintLog("Cannot get full file path");
            return QUEL_ERR_INVALID_ARGUMENT;
        }
        // The list keeps the caller's text, not the resolved one; the check below lets the two
        // differ only in case or width.
        const mbyte_string given(AsUnits(path), length);
        bool equalIgnoringWidth = false;
        // A path that the resolver changes, such as a relative one, is refused. A case-insensitive
        // match passes, and so does a mismatch that the comparison flags as equal apart from
        // width.
        if (CompareStringsNoCase(given, mbyte_string(AsUnits(resolved)), &equalIgnoringWidth) != 0 &&
            !equalIgnoringWidth) {
            PrintLog("not a full path name");
            return QUEL_ERR_INVALID_ARGUMENT;
        }
        // Passing false means a file the caller names is never deleted with the list.
        return CreateList(list, given, false);
    });
}

int QUEL_CALL QuelPop3MessageInfoListCreateFromData(QuelOpaquePop3MessageInfoList* list, const char* data, int size)
{
    if (list == nullptr || data == nullptr || size < 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    *list = 0;
    return PlainFamily([&]() -> int {
        mbyte_string path;
        // A unique file name is made for the copy; if that fails, the call ends with
        // QUEL_ERR_FILE.
        if (!MakeUniqueTempFileName(u"quelto", u".uidl", path))
            return QUEL_ERR_FILE;
        // the bytes as they are: a text mode would turn each LF into CR LF
        std::FILE* file = GetPlatform().OpenFile(path.c_str(), "wb");
        // fwrite is only tried when the file opened, and a short write counts as failure.
        const bool written = file != nullptr && std::fwrite(data, 1, static_cast<std::size_t>(size), file) ==
                                                    static_cast<std::size_t>(size);
        // fclose runs whenever the file opened, even after a short write. Its failure also counts,
        // since buffered bytes are flushed at close.
        if (file == nullptr || std::fclose(file) != 0 || !written) {
            GetPlatform().RemoveFile(path.c_str());
            // A file that never opened gives QUEL_ERR_FILE; a failed write or close gives
            // QUEL_ERR_STREAM.
            return file == nullptr ? QUEL_ERR_FILE : QUEL_ERR_STREAM;
        }
        // Passing true makes the list delete the file when the list ends; until a list exists,
        // failures here remove the file themselves.
        const int result = CreateList(list, path, true);
        if (result != QUEL_OK)
            GetPlatform().RemoveFile(path.c_str());
        return result;
    });
}

int QUEL_CALL QuelPop3MessageInfoListGetHistoryData(QuelOpaquePop3MessageInfoList list, const char** data,
                                                    int* size)
{
    if (data == nullptr || size == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        MessageListLock locked(list);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        const std::string* bytes = nullptr;
        // On success, bytes points at the list's own member, so *data points into the list rather
        // than into a copy.
        const int result = locked->GetHistoryData(bytes);
        if (result != QUEL_OK)
            return result;
        *data = bytes->data();
        *size = static_cast<int>(bytes->size());
        return QUEL_OK;
    });
}

int QUEL_CALL QuelPop3MessageInfoListResetHistory(QuelOpaquePop3MessageInfoList list, const wchar_t* user,
                                                  const wchar_t* host)
{
    return PlainFamily([&]() -> int {
        MessageListLock locked(list);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        // a text that does not convert names no account: it must not reset another one
        std::string userText, hostText;
        // When either text is null, neither is converted, and ResetHistory gets an empty user and
        // an empty host.
        if (user != nullptr && host != nullptr &&
            (!ConvertIdentifier(user, userText) || !ConvertIdentifier(host, hostText)))
            return QUEL_ERR_INVALID_ARGUMENT;
        return locked->ResetHistory(hostText, userText);
    });
}

int QUEL_CALL QuelPop3MessageInfoListEvaluateSubList(QuelOpaquePop3MessageInfoList list, int days, int mode)
{
    return PlainFamily([&]() -> int {
        MessageListLock locked(list);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        QuelMessageList& messages = *locked.Get();
        // The two modes need opposite states, so a list moves from new selection to sub-list
        // evaluation and back.
        if (mode == EVALUATE_NEW) {
            if (messages.GetState() != QLPop3Cache::STATE_SUBLIST)
                return QUEL_ERR_MESSAGE_INFO_LIST;
            return messages.SelectNewMessages(messages.GetHost(), messages.GetUser());
        }
        if (mode != EVALUATE_SUBLIST)
            return QUEL_ERR_INVALID_ARGUMENT;
        PrintLog("DEBUG: Starting message info list evaluating");
        const int result = messages.GetState() == QLPop3Cache::STATE_NEW_SELECTED
                               ? messages.EvaluateSubList(messages.GetHost(), messages.GetUser(), days)
                               : QUEL_ERR_MESSAGE_INFO_LIST;
        PrintLog("DEBUG: Stoped message info list evaluating with result: %d", result);
        return result;
    });
}

int QUEL_CALL QuelPop3MessageInfoListGetCount(QuelOpaquePop3MessageInfoList list, int* count, int kind)
{
    if (count == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    // Counts whichever list the kind selects, after WithListOfKind's state check.
    return WithListOfKind(list, kind, [&](const std::vector<Pop3MessageInfo>& entries) {
        *count = static_cast<int>(entries.size());
        return QUEL_OK;
    });
}

int QUEL_CALL QuelPop3MessageInfoListGetInfo(QuelOpaquePop3MessageInfoList list, unsigned int index,
                                             QuelPop3MessageInfo* info, int kind)
{
    if (info == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return WithListOfKind(list, kind, [&](const std::vector<Pop3MessageInfo>& entries) {
        // index counts from 0 here, unlike the positions that MarkMessageReceived takes.
        if (index >= entries.size())
            return QUEL_ERR_INVALID_ARGUMENT;
        const Pop3MessageInfo& entry = entries[index];
        // uid points into the list's entry rather than into a copy.
        info->uid = entry.uid.c_str();
        info->number = entry.number;
        info->size = entry.size;
        info->received = static_cast<unsigned int>(entry.received);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelPop3MessageInfoMarkMessageReceived(QuelOpaquePop3MessageInfoList list, int key, int keyKind)
{
    return PlainFamily([&]() -> int {
        MessageListLock locked(list);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        QuelMessageList& messages = *locked.Get();
        // The key kind is checked before the state, so a bad kind gives QUEL_ERR_INVALID_ARGUMENT
        // in any state.
        if (keyKind != KEY_POSITION && keyKind != KEY_NUMBER)
            return QUEL_ERR_INVALID_ARGUMENT;
        if (messages.GetState() != QLPop3Cache::STATE_NEW_SELECTED)
            return QUEL_ERR_MESSAGE_INFO_LIST;
        // Any key below 1 becomes position 0.
        std::size_t position = key < 1 ? 0 : static_cast<std::size_t>(key);
        if (keyKind == KEY_NUMBER) {
            const std::vector<Pop3MessageInfo>& entries = messages.GetWorkingList();
            position = 0;
            // The loop stops at the first match, and position 0 means not found; a key below 1
            // never matches. For entry numbers {3, 7, 9}, key 7 gives position 2.
            for (std::size_t i = 0; i < entries.size() && position == 0; ++i)
                if (key >= 1 && entries[i].number == static_cast<unsigned>(key))
                    position = i + 1;
            if (position == 0)
                return QUEL_ERR_INVALID_ARGUMENT;
        }
        return messages.MarkMessageReceived(position, messages.GetHost(), messages.GetUser());
    });
}
