// Part trees changed and read from two threads at once through the exports: a part read with
// its message while another thread lets the message go, and parts added to each other. Each
// test is a bounded number of rounds under a watchdog, since a thread that hangs on a lock
// cannot be stopped any other way.
#include "mail/api/handles.h"
#include "mail/api/quelto.h"
#include "tests/mail_api/two_at_once.h"
#include "tests/mail_api/watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A multipart/mixed around the parts (none for an empty one).
QuelHandle Mixed(std::vector<QuelOpaqueMessagePart> parts)
{
    QuelPartDescription description = {};
    description.kind = QUEL_PART_MULTIPART;
    EXPECT_EQ(QuelContentFieldCreate(&description.contentType, L"multipart/mixed"), QUEL_OK);
    description.content.multipart.count = static_cast<unsigned>(parts.size());
    description.content.multipart.parts = parts.data();
    QuelHandle multipart = 0;
    EXPECT_EQ(QuelMessagePartCreate(&multipart, &description, 0), QUEL_OK);
    QuelObjectRelease(description.contentType);
    return multipart;
}

unsigned SubPartCount(QuelHandle multipart)
{
    unsigned count = 99;
    EXPECT_EQ(QuelMessagePartGetSubParts(multipart, nullptr, &count), QUEL_OK);
    return count;
}

// One thread puts a part in a message and lets the message go while it keeps the message's
// root, again and again; another asks for the part's message and reads the part. It finds
// a message the first thread made, or none, and the part's bytes every time.
TEST(PartThreads, APartIsReadWithItsMessageWhileAnotherThreadLetsTheMessageGo)
{
    Watchdog watchdog("reading a part while its message goes", std::chrono::seconds(300));
    const std::string html = "<p>kept</p>\r\n";
    QuelPartDescription description = {};
    description.kind = QUEL_PART_HTML;
    description.content.html.text = html.c_str();
    description.content.html.length = static_cast<int>(html.size());
    QuelHandle leaf = 0;
    ASSERT_EQ(QuelMessagePartCreate(&leaf, &description, 0), QUEL_OK);

    // read by the test's thread alone, after the reader has ended
    std::set<QuelHandle> made;
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<QuelHandle> owners;
    std::atomic<std::size_t> withMessage{0};
    std::thread reader([&] {
        while (!done) {
            QuelOpaqueMessage owner = 0;
            if (QuelMessagePartGetMessage(leaf, &owner) != QUEL_OK)
                ++wrong;
            if (owner != 0) {
                owners.push_back(owner);
                ++withMessage;
            }
            QuelPartData data = {};
            if (QuelMessagePartGetData(leaf, &data, 0) != QUEL_OK || data.kind != QUEL_PART_DATA_HTML ||
                std::string(data.data.bytes, static_cast<std::size_t>(data.extent.length)) != html)
                ++wrong;
        }
    });
    // on until the reader has met the part in a message often enough, however the threads
    // are scheduled
    for (long round = 0; round < 20000 || (withMessage.load() < 100 && round < 200000); ++round) {
        const QuelHandle root = Mixed({leaf});
        QuelOpaqueMessage message = 0;
        const int created = QuelMessageCreate(&message, root);
        EXPECT_EQ(created, QUEL_OK);
        if (created == QUEL_OK) {
            made.insert(message);
            EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
        }
        EXPECT_EQ(QuelObjectRelease(root), QUEL_OK);
        if (created != QUEL_OK)
            break;
    }
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(owners.size(), 100u);
    for (QuelHandle owner : owners)
        ASSERT_EQ(made.count(owner), 1u) << owner;
    QuelOpaqueMessage owner = 7;
    ASSERT_EQ(QuelMessagePartGetMessage(leaf, &owner), QUEL_OK);
    EXPECT_EQ(owner, 0u);
    EXPECT_EQ(QuelObjectRelease(leaf), QUEL_OK);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE).CountLive(), 0u);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u);
}

// Two multiparts added to each other from two threads at once: both calls return, one of
// them refused; and two calls that would close a loop through parts neither of them names
// (b takes c while d takes a, where a holds b and c holds d) are never both taken.
TEST(PartThreads, PartsAddedToEachOtherFromTwoThreadsMakeNoLoop)
{
    Watchdog watchdog("adding parts to each other", std::chrono::seconds(300));
    TwoAtOnce atOnce;
    const auto add = [](QuelHandle parent, QuelHandle child) {
        return [parent, child] { return QuelMessagePartAddSubParts(parent, &child, 1); };
    };
    for (int round = 0; round < 2000; ++round) {
        const QuelHandle p = Mixed({});
        const QuelHandle q = Mixed({});
        const std::pair<int, int> crossed = atOnce(add(p, q), add(q, p));
        ASSERT_EQ(std::min(crossed.first, crossed.second), QUEL_ERR_INVALID_ARGUMENT) << round;
        ASSERT_EQ(std::max(crossed.first, crossed.second), QUEL_OK) << round;
        ASSERT_EQ(SubPartCount(p) + SubPartCount(q), 1u) << round;
        // the outer one first: the inner one then goes with the caller's last reference
        ASSERT_EQ(QuelObjectRelease(crossed.first == QUEL_OK ? p : q), QUEL_OK);
        ASSERT_EQ(QuelObjectRelease(crossed.first == QUEL_OK ? q : p), QUEL_OK);

        const QuelHandle b = Mixed({});
        const QuelHandle d = Mixed({});
        const QuelHandle a = Mixed({b});
        const QuelHandle c = Mixed({d});
        const std::pair<int, int> looped = atOnce(add(b, c), add(d, a));
        ASSERT_EQ(std::min(looped.first, looped.second), QUEL_ERR_INVALID_ARGUMENT) << round;
        ASSERT_EQ(std::max(looped.first, looped.second), QUEL_OK) << round;
        for (const QuelHandle part : {b, d, a, c})
            ASSERT_EQ(QuelObjectRelease(part), QUEL_OK) << round;
        ASSERT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u) << round;
    }
}

} // namespace
