// Part trees changed and read from two threads at once through the exports: a part read with
// its message while another thread lets the message go, parts added to each other, and the
// parts of a tree that belongs to no message read and changed while another thread reads
// the tree from its top or puts it in a message. Each test is a bounded number of rounds
// under a watchdog, since a thread that hangs on a lock cannot be stopped any other way.
#include "mail/api/handles.h"
#include "mail/api/quelto.h"
#include "mail/core/character_set.h"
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

// The text of the trees below, in utf-8: a read that lost the part's charset would give
// other characters.
const char kUtf8Text[] = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xce\xa9\r\n";
const char16_t kText[] = u"Gr\u00fc\u00dfe \u20ac \u03a9\r\n";

std::u16string Units(const wchar_t* text, std::size_t length)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

std::u16string Units(const wchar_t* text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text));
}

QuelHandle Utf8TextPart()
{
    int utf8 = 0;
    while (QLCharacterSet::GetCharacterSetByIndex(static_cast<std::size_t>(utf8))->GetName() != "utf-8")
        ++utf8;
    QuelPartDescription description = {};
    description.kind = QUEL_PART_TEXT;
    description.content.text.text = kUtf8Text;
    description.content.text.length = static_cast<int>(sizeof kUtf8Text - 1);
    description.content.text.charset = utf8;
    QuelHandle part = 0;
    EXPECT_EQ(QuelMessagePartCreate(&part, &description, 0), QUEL_OK);
    return part;
}

QuelHandle HtmlPart()
{
    const char html[] = "<p>added</p>\r\n";
    QuelPartDescription description = {};
    description.kind = QUEL_PART_HTML;
    description.content.html.text = html;
    description.content.html.length = static_cast<int>(sizeof html - 1);
    QuelHandle part = 0;
    EXPECT_EQ(QuelMessagePartCreate(&part, &description, 0), QUEL_OK);
    return part;
}

// The number of wrong answers of a read of the multipart's data: its kind and its sub-parts,
// the first of those given, at least `fewest` of them.
int WrongMultipartReads(QuelHandle multipart, std::vector<QuelHandle> subParts, unsigned fewest)
{
    QuelPartData data = {};
    if (QuelMessagePartGetData(multipart, &data, 0) != QUEL_OK || data.kind != QUEL_PART_DATA_MULTIPART ||
        data.data.subPartCount < fewest || data.data.subPartCount > subParts.size())
        return 1;
    for (unsigned i = 0; i < data.data.subPartCount; ++i)
        if (data.extent.parts[i] != subParts[i])
            return 1;
    return 0;
}

// A tree that belongs to no message: its top holds a text part and an inner multipart, to
// which a part is added while the tree is used.
struct Tree {
    QuelHandle top;
    QuelHandle text;
    QuelHandle inner;
    QuelHandle added;
};

// What one thread does with the parts below the top: it reads the text part and adds a part
// to the inner multipart. The number of wrong answers.
int ChangeSubParts(const Tree& tree)
{
    int wrong = 0;
    QuelPartData data = {};
    if (QuelMessagePartGetData(tree.text, &data, 0) != QUEL_OK || data.kind != QUEL_PART_DATA_TEXT_UNICODE ||
        Units(data.data.text, static_cast<std::size_t>(data.extent.length)) != kText)
        ++wrong;
    const wchar_t* charset =
        data.contentType != 0 ? QuelContentFieldFindParameterValue(data.contentType, L"charset") : nullptr;
    if (charset == nullptr || Units(charset) != u"utf-8")
        ++wrong;
    if (QuelMessagePartAddSubParts(tree.inner, &tree.added, 1) != QUEL_OK)
        ++wrong;
    return wrong + WrongMultipartReads(tree.inner, {tree.added}, 1);
}

// The number of wrong answers of the reads of a message whose tree holds the text part: its
// rendering and a field whose decoding reads the character set of every body.
int WrongMessageReads(QuelOpaqueMessage message)
{
    const char* bytes = nullptr;
    int header = 0;
    int total = 0;
    if (QuelMessageGetData(message, &bytes, &header, &total) != QUEL_OK || bytes == nullptr || total <= header)
        return 1;
    const std::string text(bytes, static_cast<std::size_t>(total));
    void* version = nullptr;
    if (text.find("charset=\"utf-8\"") == std::string::npos ||
        QuelMessageGetFieldByName(message, nullptr, &version, QUEL_FIELD_MIME_VERSION) != QUEL_OK ||
        version == nullptr)
        return 1;
    return 0;
}

// The roads by which the other thread reads the tree from its top, or makes it part of a
// message or of another tree and reads it there: each returns the number of wrong answers.
struct TopRoad {
    const char* name;
    int (*run)(const Tree& tree);
};

const TopRoad kTopRoads[] = {
    {"read from its top and at the multipart the other thread adds to",
     [](const Tree& tree) {
         // the other thread reads the inner multipart's data: its sub-parts are asked for here
         // into an array of this thread's own
         QuelOpaqueMessagePart inner[2] = {};
         unsigned count = 2;
         return WrongMultipartReads(tree.top, {tree.text, tree.inner}, 2) +
                (QuelMessagePartGetSubParts(tree.inner, inner, &count) != QUEL_OK || count > 1 ||
                 (count == 1 && inner[0] != tree.added));
     }},
    {"put in a message, read and let go",
     [](const Tree& tree) {
         QuelOpaqueMessage message = 0;
         if (QuelMessageCreate(&message, tree.top) != QUEL_OK)
             return 1;
         const int wrong = WrongMessageReads(message);
         return wrong + (QuelObjectRelease(message) != QUEL_OK);
     }},
    {"added under a message's root, read and let go with the message",
     [](const Tree& tree) {
         const QuelHandle root = Mixed({});
         QuelOpaqueMessage message = 0;
         if (QuelMessageCreate(&message, root) != QUEL_OK)
             return 1;
         int wrong = QuelObjectRelease(root) != QUEL_OK;
         wrong += QuelMessagePartAddSubParts(root, &tree.top, 1) != QUEL_OK;
         wrong += WrongMessageReads(message);
         return wrong + (QuelObjectRelease(message) != QUEL_OK);
     }},
    {"added under a part of another tree, which is read from its top",
     [](const Tree& tree) {
         const QuelHandle under = Mixed({});
         const QuelHandle other = Mixed({under});
         int wrong = QuelMessagePartAddSubParts(under, &tree.top, 1) != QUEL_OK;
         wrong += WrongMultipartReads(other, {under}, 1) + WrongMultipartReads(under, {tree.top}, 1);
         wrong += QuelObjectRelease(under) != QUEL_OK;
         return wrong + (QuelObjectRelease(other) != QUEL_OK);
     }},
};

// One thread reads and changes the parts below the top of a tree that belongs to no message
// while the other reads the tree from its top, or puts it in a message or under another
// tree, reads it there and lets it go again: every answer is right, whichever call comes
// first.
TEST(PartThreads, APartOfAFreeTreeIsReadAndChangedWhileAnotherThreadWorksFromTheTop)
{
    Watchdog watchdog("working on the parts of a free tree", std::chrono::seconds(300));
    TwoAtOnce atOnce;
    for (const TopRoad& road : kTopRoads) {
        for (int round = 0; round < 1000; ++round) {
            Tree tree = {};
            tree.text = Utf8TextPart();
            tree.inner = Mixed({});
            tree.top = Mixed({tree.text, tree.inner});
            tree.added = HtmlPart();
            const std::pair<int, int> wrong =
                atOnce([tree] { return ChangeSubParts(tree); }, [&tree, &road] { return road.run(tree); });
            ASSERT_EQ(wrong.first, 0) << road.name << ", round " << round;
            ASSERT_EQ(wrong.second, 0) << road.name << ", round " << round;
            ASSERT_EQ(SubPartCount(tree.inner), 1u) << road.name;
            for (const QuelHandle part : {tree.text, tree.inner, tree.added, tree.top})
                ASSERT_EQ(QuelObjectRelease(part), QUEL_OK) << road.name;
            ASSERT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE).CountLive(), 0u) << road.name;
            ASSERT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u) << road.name;
            ASSERT_EQ(GetRegistry(QUEL_HANDLE_CONTENT_FIELD).CountLive(), 0u) << road.name;
        }
    }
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
