// Fills a kind's table of handles through the exports, so that the next create of that kind
// finds no room; releasing what a fill returns empties the table again.
#pragma once

#include "mail/api/handles.h"
#include "mail/api/quelto.h"
#include "mail/core/message_part.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

// Objects made by `create` (an export that makes one and gives its handle) until the kind
// holds all it can; a create that fails before that fails the test.
template <class Create>
std::vector<QuelHandle> FillTable(int kind, Create&& create)
{
    std::vector<QuelHandle> made;
    for (std::size_t alive = GetRegistry(kind).CountLive(); alive < kMaxLiveHandles;) {
        QuelHandle handle = 0;
        const int result = create(&handle);
        EXPECT_EQ(result, QUEL_OK) << made.size();
        if (result != QUEL_OK)
            break;
        made.push_back(handle);
        ++alive;
    }
    return made;
}

// Messages parsed from memory until every part handle there may be is taken: messages of
// the most parts one message may have, then messages of one part for what is left.
inline std::vector<QuelHandle> FillPartTable()
{
    std::string largest = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    for (std::size_t i = 1; i < kMaxMessageParts; ++i)
        largest += "--b\r\n\r\n" + std::to_string(i) + "\r\n";
    largest += "--b--\r\n";
    const std::string single = "Subject: one part\r\n\r\ntext\r\n";
    std::vector<QuelHandle> messages;
    for (std::size_t left = kMaxLiveHandles - GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(); left > 0;) {
        const bool whole = left >= kMaxMessageParts;
        const std::string& source = whole ? largest : single;
        QuelHandle message = 0;
        const int result = QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size()));
        EXPECT_EQ(result, QUEL_OK) << messages.size();
        if (result != QUEL_OK)
            break;
        messages.push_back(message);
        left -= whole ? kMaxMessageParts : 1;
    }
    return messages;
}

inline void ReleaseAll(const std::vector<QuelHandle>& handles)
{
    for (const QuelHandle handle : handles)
        EXPECT_EQ(QuelObjectRelease(handle), QUEL_OK);
}
