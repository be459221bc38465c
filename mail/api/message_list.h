// The object behind a POP3 message-info list handle (kind 5): the message list of one
// mailbox with the received history of a file the caller names, or of a temporary copy of
// history bytes the caller keeps. The account (user and host) comes from the session that
// fills the list.
#pragma once

#include "mail/api/object_base.h"
#include "mail/transport/pop3_history.h"

#include <string>

class QuelMessageList : public QLPop3Cache, public QuelObjectBase<QUEL_HANDLE_POP3_MESSAGE_INFO_LIST> {
public:
    // Over the history file at `path`; a temporary one is deleted with the list.
    QuelMessageList(QuelHandle handle, const mbyte_string& path, bool temporary);
    ~QuelMessageList() override;

    bool GetHistoryFilePath(bool temporary, mbyte_string& path) override;

    void SetAccount(const std::string& user, const std::string& host);
    const std::string& GetUser() const { return user_; }
    const std::string& GetHost() const { return host_; }

    // The history file's bytes, kept by the list until the next call or its end.
    int GetHistoryData(const std::string*& bytes);

private:
    mbyte_string path_;
    bool temporary_;
    std::string user_;
    std::string host_;
    std::string historyData_;
};

using MessageListLock = LockedObject<QuelMessageList>;
