// The sequence-set exports: what each refuses, set-to-set operations (the same handle as
// both sets among them), and every export with a bad handle.
#include "mail/api/imap_sequence_set.h"
#include "mail/api/quelto.h"
#include "tests/mail_api/watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Creates an empty set through the export and checks the handle's kind; for non-empty text it
// parses the text into a second handle, unions that into the set and releases it, so only the
// returned set stays live and the caller must release it. The default empty text gives an empty
// set.
QuelOpaqueImapSequenceSet NewSet(const char* text = "")
{
    QuelOpaqueImapSequenceSet set = 0;
    EXPECT_EQ(QuelImapSequenceSetCreate(&set), QUEL_OK);
    EXPECT_EQ(HandleKindOf(set), QUEL_HANDLE_IMAP_SEQUENCE_SET);
    if (*text != '\0') {
        QuelHandle parsed = 0;
        EXPECT_EQ(CreateSequenceSetHandleFromText(text, std::string(text).size(), &parsed), QUEL_OK);
        EXPECT_EQ(QuelImapSequenceSetAddSequenceSet(set, parsed), QUEL_OK);
        QuelObjectRelease(parsed);
    }
    return set;
}

// Gives the set's text, or "(empty)" when AppendString fails, which it does for an empty set (as
// the refusals below show), so "(empty)" stands for a set with no members.
std::string TextOf(QuelOpaqueImapSequenceSet set)
{
    std::string text;
    return QuelImapSequenceSetAppendString(set, text) == QUEL_OK ? text : "(empty)";
}

TEST(ImapSequenceSetExports, WhatEachRefuses)
{
    // Each output argument starts at 7 so that a refused call that wrote into it would be seen.
    EXPECT_EQ(QuelImapSequenceSetCreate(nullptr), QUEL_ERR_INVALID_ARGUMENT);
    const QuelOpaqueImapSequenceSet set = NewSet();
    unsigned int low = 7;
    unsigned int high = 7;
    unsigned int next = 7;
    int count = 7;

    // an empty set is a set: it answers -30 where it has nothing to give
    EXPECT_EQ(QuelImapSequenceSetGetBounds(set, &low, &high), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetGetNextNumber(set, 0, &next, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceContainsNumber(set, 1), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetGetCount(set, &count), QUEL_OK);
    EXPECT_EQ(count, 0);

    // Number 0 stands for "*", so it is refused as a single number to add or remove.
    EXPECT_EQ(QuelImapSequenceSetAddNumber(set, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetRemoveNumber(set, 0), QUEL_ERR_INVALID_ARGUMENT);
    // "*" alone is no range
    EXPECT_EQ(QuelImapSequenceSetAddRange(set, 0, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetRemoveRange(set, 0, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(TextOf(set), "(empty)");

    // The set now holds 3, 4 and 9: bounds 3 and 9, count 3. Either bound pointer may be null, but
    // not both.
    EXPECT_EQ(QuelImapSequenceSetAddRange(set, 3, 4), QUEL_OK);
    EXPECT_EQ(QuelImapSequenceSetAddNumber(set, 9), QUEL_OK);
    EXPECT_EQ(QuelImapSequenceSetGetBounds(set, nullptr, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetGetBounds(set, &low, nullptr), QUEL_OK);
    EXPECT_EQ(low, 3u);
    EXPECT_EQ(QuelImapSequenceSetGetBounds(set, nullptr, &high), QUEL_OK);
    EXPECT_EQ(high, 9u);
    // The last argument picks the direction, 0 upward and 1 downward; any other value is refused.
    // From 4 upward the next is 9 and from 9 downward it is 4, while nothing lies above 9 or below
    // 3, so those ask for a number that is not there and are refused.
    EXPECT_EQ(QuelImapSequenceSetGetNextNumber(set, 4, nullptr, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetGetNextNumber(set, 4, &next, 2), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetGetNextNumber(set, 4, &next, -1), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetGetNextNumber(set, 4, &next, 0), QUEL_OK);
    EXPECT_EQ(next, 9u);
    EXPECT_EQ(QuelImapSequenceSetGetNextNumber(set, 9, &next, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetGetNextNumber(set, 9, &next, 1), QUEL_OK);
    EXPECT_EQ(next, 4u);
    EXPECT_EQ(QuelImapSequenceSetGetNextNumber(set, 3, &next, 1), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceContainsNumber(set, 4), QUEL_OK);
    EXPECT_EQ(QuelImapSequenceContainsNumber(set, 5), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetGetCount(set, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetGetCount(set, &count), QUEL_OK);
    EXPECT_EQ(count, 3);
    // Removing 4 and the open range 9:* leaves only 3.
    EXPECT_EQ(QuelImapSequenceSetRemoveNumber(set, 4), QUEL_OK);
    EXPECT_EQ(QuelImapSequenceSetRemoveRange(set, 9, 0), QUEL_OK);
    EXPECT_EQ(TextOf(set), "3");

    // no count for an open set, nor for one above what an int holds
    EXPECT_EQ(QuelImapSequenceSetAddRange(set, 0, 20), QUEL_OK);
    EXPECT_EQ(QuelImapSequenceSetGetCount(set, &count), QUEL_ERR_INVALID_ARGUMENT);
    // An open set reports its high bound as 0, the "*" value.
    EXPECT_EQ(QuelImapSequenceSetGetBounds(set, &low, &high), QUEL_OK);
    EXPECT_EQ(high, 0u);
    // Removing 1:* empties the set, so the next range starts from nothing.
    EXPECT_EQ(QuelImapSequenceSetRemoveRange(set, 0, 1), QUEL_OK);
    // Bounds given high first are put in order, and 0xFFFFFFFF counts as a number, not as "*"; the
    // resulting 4294967295 members exceed an int, so the count is refused.
    EXPECT_EQ(QuelImapSequenceSetAddRange(set, 0xFFFFFFFF, 1), QUEL_OK);
    EXPECT_EQ(TextOf(set), "1:4294967295");
    EXPECT_EQ(QuelImapSequenceSetGetCount(set, &count), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetGetNextNumber(set, 0xFFFFFFFF, &next, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(set), QUEL_OK);
}

TEST(ImapSequenceSetExports, OneSetIntoAnother)
{
    // The union merges 20 into 15:25 and leaves the source set as it was; the difference then cuts
    // 5:7 and 15:25 out of 1:10,15:25, leaving 1:4,8:10.
    const QuelOpaqueImapSequenceSet set = NewSet("1:10,20");
    const QuelOpaqueImapSequenceSet other = NewSet("5:7,15:25");
    EXPECT_EQ(QuelImapSequenceSetAddSequenceSet(set, other), QUEL_OK);
    EXPECT_EQ(TextOf(set), "1:10,15:25");
    EXPECT_EQ(TextOf(other), "5:7,15:25");
    EXPECT_EQ(QuelImapSequenceSetRemoveSequenceSet(set, other), QUEL_OK);
    EXPECT_EQ(TextOf(set), "1:4,8:10");

    // An open source works like any other: 9:* stretches 8:10 to 8:*, and removing 9:* cuts it
    // back to 8.
    const QuelOpaqueImapSequenceSet open = NewSet();
    EXPECT_EQ(QuelImapSequenceSetAddRange(open, 9, 0), QUEL_OK);
    EXPECT_EQ(QuelImapSequenceSetAddSequenceSet(set, open), QUEL_OK);
    EXPECT_EQ(TextOf(set), "1:4,8:*");
    EXPECT_EQ(QuelImapSequenceSetRemoveSequenceSet(set, open), QUEL_OK);
    EXPECT_EQ(TextOf(set), "1:4,8");

    // the same handle as both sets: a union changes nothing, a difference empties it
    EXPECT_EQ(QuelImapSequenceSetAddSequenceSet(set, set), QUEL_OK);
    EXPECT_EQ(TextOf(set), "1:4,8");
    EXPECT_EQ(QuelImapSequenceSetRemoveSequenceSet(set, set), QUEL_OK);
    EXPECT_EQ(TextOf(set), "(empty)");

    // Handle 0 is refused whether it is the target or the source.
    EXPECT_EQ(QuelImapSequenceSetAddSequenceSet(set, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSequenceSetRemoveSequenceSet(0, other), QUEL_ERR_INVALID_ARGUMENT);
    for (const QuelHandle handle : {set, other, open})
        EXPECT_EQ(QuelObjectRelease(handle), QUEL_OK);
}

// Set-to-set calls made crosswise from two threads, one adding b to a while the other takes
// a out of b, all finish: a call lets go of the source before it locks the target. Each sees
// the other set whole, so together the two sets keep holding 1 to 20.
TEST(ImapSequenceSetExports, CrosswiseCallsFromTwoThreadsFinish)
{
    Watchdog watchdog("crosswise set-to-set calls", std::chrono::seconds(60));
    const QuelOpaqueImapSequenceSet a = NewSet("1:10");
    const QuelOpaqueImapSequenceSet b = NewSet("5:20");
    const int kCalls = 20000;
    std::atomic<int> started{0};
    std::atomic<int> failed{0};
    auto crosswise = [&](int (*call)(QuelOpaqueImapSequenceSet, QuelOpaqueImapSequenceSet),
                         QuelOpaqueImapSequenceSet set, QuelOpaqueImapSequenceSet other) {
        // Each thread counts itself in and spins until both have, so their calls overlap instead
        // of one thread finishing before the other starts.
        ++started;
        while (started.load() < 2) {
        }
        for (int i = 0; i < kCalls; ++i)
            if (call(set, other) != QUEL_OK)
                ++failed;
    };
    // One thread keeps adding b into a while the other keeps taking a out of b; from a = 1:10 and
    // b = 5:20, whatever the interleaving, every number from 1 to 20 stays in a or in b.
    std::thread adding(crosswise, QuelImapSequenceSetAddSequenceSet, a, b);
    std::thread removing(crosswise, QuelImapSequenceSetRemoveSequenceSet, b, a);
    adding.join();
    removing.join();
    EXPECT_EQ(failed.load(), 0);
    // A union of both into a fresh set checks their joint content without depending on how the
    // numbers ended up split between a and b.
    const QuelOpaqueImapSequenceSet both = NewSet();
    EXPECT_EQ(QuelImapSequenceSetAddSequenceSet(both, a), QUEL_OK);
    EXPECT_EQ(QuelImapSequenceSetAddSequenceSet(both, b), QUEL_OK);
    EXPECT_EQ(TextOf(both), "1:20");
    for (const QuelHandle handle : {a, b, both})
        EXPECT_EQ(QuelObjectRelease(handle), QUEL_OK);
}

// One set added to another, or taken out of it, takes n log n steps of their ranges (at most
// 2 log2 n + 4 a range): where the two sets' ranges interleave, adding or taking out each
// range in turn shifted every range above it, n * n / 2 steps.
TEST(ImapSequenceSetExports, ASetAddedToOrTakenOutOfAnotherTakesNLogNSteps)
{
    // With count 2^14, the ones are 1, 5, 9 and so on, the threes 3, 7, 11 and so on, and odd
    // holds both kinds. No two of these numbers are adjacent, so every range is a single number
    // and the ranges interleave fully.
    const std::size_t count = 1 << 14;
    std::vector<std::uint32_t> ones, threes, odd;
    for (std::size_t i = 0; i < count; ++i) {
        ones.push_back(static_cast<std::uint32_t>(4 * i + 1));
        threes.push_back(static_cast<std::uint32_t>(4 * i + 3));
        odd.push_back(static_cast<std::uint32_t>(4 * i + 1));
        odd.push_back(static_cast<std::uint32_t>(4 * i + 3));
    }
    const struct {
        const char* what;
        int(QUEL_CALL* change)(QuelOpaqueImapSequenceSet, QuelOpaqueImapSequenceSet);
        const std::vector<std::uint32_t>& set;
        std::size_t ranges;  // after the change
        const char* text;    // its start
    } cases[] = {
        {"added", QuelImapSequenceSetAddSequenceSet, ones, 2 * count, "1,3,5,7,9,"},
        {"taken out", QuelImapSequenceSetRemoveSequenceSet, odd, count, "1,5,9,13,"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        QuelHandle set = 0, other = 0;
        ASSERT_EQ(MakeSequenceSetFromNumbers(each.set, set), QUEL_OK);
        ASSERT_EQ(MakeSequenceSetFromNumbers(threes, other), QUEL_OK);
        // The step count is read under the lock before and after the change, so only the change's
        // own steps are weighed, not those spent building the set.
        std::size_t before = 0;
        {
            SequenceSetLock locked(set);
            before = locked->GetStepCount();
        }
        EXPECT_EQ(each.change(set, other), QUEL_OK);
        {
            SequenceSetLock locked(set);
            // After adding, the set holds 2 * count = 2^15 ranges, so 2 log2 n + 4 is 34 steps a
            // range, about 1.1 million in all; a range-by-range shift would cost about 2^15 * 2^15
            // / 2, some 537 million.
            EXPECT_LE(locked->GetStepCount() - before, 2 * count * (2 * 15 + 4));
            EXPECT_EQ(locked->GetRanges().size(), each.ranges);
        }
        int members = 0;
        EXPECT_EQ(QuelImapSequenceSetGetCount(set, &members), QUEL_OK);
        // Since every range is a single number, the member count equals the range count.
        EXPECT_EQ(members, static_cast<int>(each.ranges));
        EXPECT_EQ(TextOf(set).substr(0, std::string(each.text).size()), each.text);
        for (const QuelHandle handle : {set, other})
            EXPECT_EQ(QuelObjectRelease(handle), QUEL_OK);
    }
}

TEST(ImapSequenceSetExports, BadHandles)
{
    // The bad handles tried are 0, a handle already released, a live handle of another kind (a
    // string list) and a value made up for the test.
    QuelOpaqueImapSequenceSet released = NewSet("1");
    EXPECT_EQ(QuelObjectRelease(released), QUEL_OK);
    QuelOpaqueStringList list = 0;
    ASSERT_EQ(QuelStringListCreate(&list), QUEL_OK);
    const QuelOpaqueImapSequenceSet good = NewSet("1");
    unsigned int number = 0;
    int count = 0;
    // Every export refuses each bad handle with the invalid-argument code, whether it is the
    // target or the source of a set-to-set call.
    for (const QuelHandle bad : {0u, released, list, 0x0A003FFFu}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(QuelImapSequenceSetAddNumber(bad, 1), QUEL_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(QuelImapSequenceSetRemoveNumber(bad, 1), QUEL_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(QuelImapSequenceSetAddRange(bad, 1, 2), QUEL_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(QuelImapSequenceSetRemoveRange(bad, 1, 2), QUEL_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(QuelImapSequenceSetAddSequenceSet(bad, good), QUEL_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(QuelImapSequenceSetRemoveSequenceSet(bad, good), QUEL_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(QuelImapSequenceSetAddSequenceSet(good, bad), QUEL_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(QuelImapSequenceSetGetBounds(bad, &number, &number), QUEL_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(QuelImapSequenceSetGetNextNumber(bad, 0, &number, 0), QUEL_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(QuelImapSequenceContainsNumber(bad, 1), QUEL_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(QuelImapSequenceSetGetCount(bad, &count), QUEL_ERR_INVALID_ARGUMENT);
    }
    // The good set still reads "1": a call refused over a bad partner leaves the good set
    // unchanged.
    EXPECT_EQ(TextOf(good), "1");
    EXPECT_EQ(QuelObjectRelease(good), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
}

} // namespace
