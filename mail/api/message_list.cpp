/*
 * Keeps the history file path and account of one message list. It gives the history path with a
 * ".temp" suffix when the temporary one is asked for, reads the history bytes into a member, and
 * deletes a temporary history file when the list is destroyed.
 */
#include "mail/api/message_list.h"

#include "mail/core/platform.h"

QuelMessageList::QuelMessageList(QuelHandle handle, const mbyte_string& path, bool temporary)
    : QuelObjectBase(handle), path_(path), temporary_(temporary)
{
}

QuelMessageList::~QuelMessageList()
{
    if (temporary_)
        GetPlatform().RemoveFile(path_.c_str());
}

bool QuelMessageList::GetHistoryFilePath(bool temporary, mbyte_string& path)
{
    path = temporary ? path_ + u".temp" : path_;
    return true;
}

void QuelMessageList::SetAccount(const std::string& user, const std::string& host)
{
    user_ = user;
    host_ = host;
}

int QuelMessageList::GetHistoryData(const std::string*& bytes)
{
    bytes = &historyData_;
    return ReadHistory(historyData_);
}
