// IMAP sequence sets behind their handles: the merging and cutting of ranges, stepping,
// bounds, counts and the text form, the limits at 4294967295, set text from servers, and a
// randomized comparison with a plain model of the members.
#include "mail/api/imap_sequence_set.h"
#include "mail/api/list_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The largest number a set can hold; a range that reaches it has nothing above it in 32 bits.
const std::uint32_t kMax = UINT32_MAX;

// One set with its own handle, released at the end.
class TestSet {
public:
    // Each test set gets a handle of its own, which the destructor releases when the set leaves
    // scope.
    TestSet() : handle_(CreateObjectHandle<QuelImapSequenceSetObject>()) {}
    ~TestSet() { ReleaseSequenceSetHandle(handle_); }

    // Resolves the handle through a lock and fails the test if the lock does not resolve it.
    QuelImapSequenceSetObject& operator*() const
    {
        SequenceSetLock locked(handle_);
        EXPECT_TRUE(locked);
        return *locked.Get();
    }
    // Goes through operator*, so each set->call resolves the handle again.
    QuelImapSequenceSetObject* operator->() const { return &**this; }
    QuelHandle Handle() const { return handle_; }

    // Appends to an empty string, so the result is the set alone; a failing append, as for an
    // empty set, reads as "(empty)".
    std::string Text() const
    {
        std::string text;
        return QuelImapSequenceSetAppendString(handle_, text) == QUEL_OK ? text : "(empty)";
    }

private:
    QuelHandle handle_;
};

// One change to a set: the ends may come in either order, and a 0 at either end stands for "*".
struct Step {
    char operation;  // '+' adds, '-' removes
    std::uint32_t a;
    std::uint32_t b;
};

// A named list of steps, applied in order to a fresh set, and the text the set must show
// afterwards.
struct SetCase {
    const char* name;
    std::vector<Step> steps;
    const char* text;
};

TEST(ImapSequenceSet, RangesMergeAndCut)
{
    // For example, {'+', 0, 25} reads as 25:*, which swallows 40 and the part of 20:30 above 25
    // and leaves "20:*".
    const SetCase cases[] = {
        {"five, seven, six merge", {{'+', 5, 5}, {'+', 7, 7}, {'+', 6, 6}}, "5:7"},
        {"touching ranges merge", {{'+', 1, 3}, {'+', 5, 6}}, "1:3,5:6"},
        {"the gap filled", {{'+', 1, 3}, {'+', 5, 6}, {'+', 4, 4}}, "1:6"},
        {"an open range", {{'+', 9, 0}}, "9:*"},
        {"an open range absorbs what lies above", {{'+', 9, 0}, {'+', 20, 30}}, "9:*"},
        {"an open range absorbs ranges above its low", {{'+', 20, 30}, {'+', 40, 40}, {'+', 0, 25}}, "20:*"},
        {"0 at the first end is * too", {{'+', 0, 9}}, "9:*"},
        {"ends in either order", {{'+', 7, 3}}, "3:7"},
        {"overlaps merge", {{'+', 10, 20}, {'+', 15, 30}, {'+', 1, 12}}, "1:30"},
        {"one range bridges three", {{'+', 1, 2}, {'+', 5, 6}, {'+', 9, 10}, {'+', 12, 12}, {'+', 3, 11}}, "1:12"},
        {"added below, not touching", {{'+', 10, 12}, {'+', 1, 8}}, "1:8,10:12"},
        {"a number cut out", {{'+', 1, 10}, {'-', 5, 5}}, "1:4,6:10"},
        {"an open removal cuts the end", {{'+', 1, 10}, {'-', 4, 0}}, "1:3"},
        {"a removal over several ranges", {{'+', 2, 3}, {'+', 5, 5}, {'+', 8, 12}, {'-', 1, 10}}, "11:12"},
        {"a removal in reverse order", {{'+', 1, 10}, {'-', 8, 3}}, "1:2,9:10"},
        {"the front of an open range", {{'+', 5, 0}, {'-', 1, 7}}, "8:*"},
        {"the middle of an open range", {{'+', 5, 0}, {'-', 7, 9}}, "5:6,10:*"},
        {"everything", {{'+', 5, 9}, {'+', 11, 0}, {'-', 1, 0}}, "(empty)"},
        {"a removal between ranges", {{'+', 1, 2}, {'+', 8, 9}, {'-', 4, 6}}, "1:2,8:9"},
        {"a removal of a whole range", {{'+', 1, 2}, {'+', 5, 6}, {'+', 8, 9}, {'-', 5, 6}}, "1:2,8:9"},
        // numbers are 32-bit: nothing lies above 4294967295
        {"the largest number", {{'+', kMax, kMax}}, "4294967295"},
        {"the largest number touches the range below", {{'+', 1, kMax - 1}, {'+', kMax, kMax}}, "1:4294967295"},
        {"an open range and the largest number", {{'+', kMax, kMax}, {'+', 7, 0}}, "7:*"},
        {"a closed range up to the largest number merges into the open one",
         {{'+', 10, 0}, {'+', 5, kMax}},
         "5:*"},
        {"removing up to the largest number from an open range", {{'+', 1, 0}, {'-', 5, kMax}}, "1:4"},
        {"removing below the largest number from an open range",
         {{'+', 1, 0}, {'-', 5, kMax - 1}},
         "1:4,4294967295:*"},
        {"removing the largest number from an open range", {{'+', kMax - 2, 0}, {'-', kMax, kMax}},
         "4294967293:4294967294"},
        {"an open range starting at the largest number", {{'+', kMax, 0}}, "4294967295:*"},
    };
    // Each case starts from an empty set, so no case depends on another.
    for (const SetCase& c : cases) {
        // Names the case in any failure inside this iteration.
        SCOPED_TRACE(c.name);
        TestSet set;
        for (const Step& step : c.steps) {
            if (step.operation == '+')
                set->AddRange(step.a, step.b);
            else
                set->RemoveRange(step.a, step.b);
        }
        EXPECT_EQ(set.Text(), c.text);
    }
}

TEST(ImapSequenceSet, ContainsBoundsAndSteps)
{
    TestSet set;
    set->AddRange(3, 4);
    set->AddRange(9, 9);
    std::uint32_t n = 0;
    // Direction 0 asks for the next larger member and 1 for the next smaller; the members here are
    // 3, 4 and 9.
    EXPECT_TRUE(set->GetNextNumber(4, 0, n));
    EXPECT_EQ(n, 9u);
    EXPECT_FALSE(set->GetNextNumber(9, 0, n));
    EXPECT_TRUE(set->GetNextNumber(9, 1, n));
    EXPECT_EQ(n, 4u);
    EXPECT_FALSE(set->GetNextNumber(3, 1, n));
    // The starting number need not be a member: from 0 upward the first member, 3, is found.
    EXPECT_TRUE(set->GetNextNumber(0, 0, n));
    EXPECT_EQ(n, 3u);
    // From a number above every member, downward, the largest member is found.
    EXPECT_TRUE(set->GetNextNumber(kMax, 1, n));
    EXPECT_EQ(n, 9u);
    // A direction other than 0 or 1 finds nothing.
    EXPECT_FALSE(set->GetNextNumber(5, 2, n));
    EXPECT_TRUE(set->Contains(4));
    EXPECT_FALSE(set->Contains(5));
    EXPECT_FALSE(set->Contains(0));
    int count = 0;
    // Counts members, not ranges: 3, 4 and 9.
    EXPECT_TRUE(set->GetCount(count));
    EXPECT_EQ(count, 3);

    // 20:* makes the set open.
    set->AddRange(20, 0);
    std::uint32_t low = 0;
    // High starts at 1, so reading 0 afterwards shows that GetBounds wrote "*" as its upper bound.
    std::uint32_t high = 1;
    ASSERT_TRUE(set->GetBounds(low, high));
    EXPECT_EQ(low, 3u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(set->Contains(1000000));
    EXPECT_TRUE(set->Contains(kMax));
    // an open set has no count
    EXPECT_FALSE(set->GetCount(count));
    // nothing lies above the largest number, open or not
    EXPECT_TRUE(set->GetNextNumber(kMax - 1, 0, n));
    EXPECT_EQ(n, kMax);
    EXPECT_FALSE(set->GetNextNumber(kMax, 0, n));
    EXPECT_TRUE(set->GetNextNumber(kMax, 1, n));
    EXPECT_EQ(n, kMax - 1);

    // An empty set has no bounds but does have a count, zero.
    TestSet empty;
    EXPECT_FALSE(empty->GetBounds(low, high));
    EXPECT_FALSE(empty->GetNextNumber(1, 0, n));
    EXPECT_FALSE(empty->Contains(1));
    EXPECT_TRUE(empty->GetCount(count));
    EXPECT_EQ(count, 0);
}

TEST(ImapSequenceSet, CountAboveAnIntIsRefused)
{
    TestSet set;
    // 1:2147483647 holds exactly as many members as an int can hold, so it is still counted.
    set->AddRange(1, 0x7FFFFFFF);
    int count = 0;
    EXPECT_TRUE(set->GetCount(count));
    EXPECT_EQ(count, 0x7FFFFFFF);
    // 2147483648 stays out of the set, so the new number forms a range of its own and the total
    // becomes 2147483648, one past what an int holds.
    set->AddRange(0x80000001, 0x80000001);
    EXPECT_FALSE(set->GetCount(count));
    // the sum of the whole number space wraps in 32 bits
    TestSet all;
    all->AddRange(1, kMax);
    EXPECT_FALSE(all->GetCount(count));
}

TEST(ImapSequenceSet, TextFromServers)
{
    // A text as a server might send it, and the text form of the set it should give.
    struct TextCase {
        std::string text;
        const char* set;  // null: refused
    };
    // Blanks separate numbers as commas do, ranges are put in order, and "*", 0, numbers past 32
    // bits, empty items and an embedded NUL are all refused.
    const TextCase cases[] = {
        {"1,3:5 8", "1,3:5,8"},
        {"", "(empty)"},
        {"3956:3958", "3956:3958"},
        {"7:3", "3:7"},
        {"4294967295", "4294967295"},
        {"1:4294967295", "1:4294967295"},
        {"1,,2", nullptr},
        {"1,", nullptr},
        {",1", nullptr},
        {"5:", nullptr},
        {"5:,6", nullptr},
        {"1;2", nullptr},
        {"1:*", nullptr},
        {"*", nullptr},
        {"0", nullptr},
        {"1:0", nullptr},
        {"4294967296", nullptr},
        {"1:99999999999999999999", nullptr},
        {std::string("1\0" "2", 3), nullptr},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A refused text must leave no set behind, checked by the registry's live count.
        const std::size_t before = GetRegistry(QUEL_HANDLE_IMAP_SEQUENCE_SET).CountLive();
        QuelHandle handle = 0;
        // The length is passed explicitly, so the case with the NUL inside is read as three bytes.
        const int result = CreateSequenceSetHandleFromText(c.text.data(), c.text.size(), &handle);
        if (c.set == nullptr) {
            EXPECT_EQ(result, QUEL_ERR_INVALID_ARGUMENT);
            // On refusal the out handle is left at 0.
            EXPECT_EQ(handle, 0u);
            EXPECT_EQ(GetRegistry(QUEL_HANDLE_IMAP_SEQUENCE_SET).CountLive(), before);
            continue;
        }
        ASSERT_EQ(result, QUEL_OK);
        std::string text;
        EXPECT_EQ(QuelImapSequenceSetAppendString(handle, text) == QUEL_OK ? text : "(empty)", c.set);
        EXPECT_EQ(ReleaseSequenceSetHandle(handle), QUEL_OK);
    }
    // A null out pointer is refused even for a valid text.
    EXPECT_EQ(CreateSequenceSetHandleFromText("1", 1, nullptr), QUEL_ERR_INVALID_ARGUMENT);
}

TEST(ImapSequenceSet, AppendStringAddsToTheText)
{
    TestSet set;
    std::string text = "UID FETCH ";
    // An empty set has no text form: the call fails and leaves the caller's text untouched.
    EXPECT_EQ(QuelImapSequenceSetAppendString(set.Handle(), text), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(text, "UID FETCH ");
    set->AddRange(2, 0);
    // The set's text is appended right after what the string already holds, with no separator
    // added.
    EXPECT_EQ(QuelImapSequenceSetAppendString(set.Handle(), text), QUEL_OK);
    EXPECT_EQ(text, "UID FETCH 2:*");
    // a handle of another kind
    const QuelHandle list = CreateStringListHandle();
    // Handles are checked for their kind, so a string list is refused and the text stays as it
    // was.
    EXPECT_EQ(QuelImapSequenceSetAppendString(list, text), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(text, "UID FETCH 2:*");
    ReleaseStringListHandle(list);
}

TEST(ImapSequenceSet, SetsOfNumbers)
{
    // Starts at 1 so the test can see that an empty list sets the handle to 0 and creates no set.
    QuelHandle handle = 1;
    EXPECT_EQ(MakeSequenceSetFromNumbers({}, handle), QUEL_OK);
    EXPECT_EQ(handle, 0u);
    // Numbers arrive unsorted; the set sorts them and merges 1, 2 and 3 into one range.
    ASSERT_EQ(MakeSequenceSetFromNumbers({9, 2, 3, kMax, 1}, handle), QUEL_OK);
    std::string text;
    EXPECT_EQ(QuelImapSequenceSetAppendString(handle, text), QUEL_OK);
    EXPECT_EQ(text, "1:3,9,4294967295");
    EXPECT_EQ(ReleaseSequenceSetHandle(handle), QUEL_OK);
    // A released handle is no longer valid, so releasing it a second time is refused.
    EXPECT_EQ(ReleaseSequenceSetHandle(handle), QUEL_ERR_INVALID_ARGUMENT);

    const std::size_t before = GetRegistry(QUEL_HANDLE_IMAP_SEQUENCE_SET).CountLive();
    // A 0 in the list is refused, and no half-built set stays alive.
    EXPECT_EQ(MakeSequenceSetFromNumbers({4, 0}, handle), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_IMAP_SEQUENCE_SET).CountLive(), before);
}

// ---- the randomized comparison

// The members, over two clusters of numbers (the smallest and the largest) and the gap
// between them, which is all in or all out since no range ends inside it; and whether the
// last range is open.
class SetModel {
public:
    // The low cluster is 1 to 60, and the high cluster runs from kHighBottom up to kMax.
    static constexpr std::uint32_t kLowTop = 60;
    static constexpr std::uint32_t kHighBottom = kMax - 60;

    // Takes 64-bit numbers so that callers scanning past kMax never wrap.
    static bool InGap(std::uint64_t n) { return n > kLowTop && n < kHighBottom; }

    // A number in the gap is answered by the single gap flag, and any other by the set of cluster
    // members.
    bool Contains(std::uint64_t n) const
    {
        if (n == 0 || n > kMax)
            return false;
        return InGap(n) ? gap_ : members_.count(static_cast<std::uint32_t>(n)) != 0;
    }

    // An open range runs from its nonzero end up to kMax, and it leaves the model marked open.
    void Add(std::uint32_t a, std::uint32_t b)
    {
        std::uint64_t low, end;
        Ends(a, b, low, end);
        Mark(low, end, true);
        if (b == 0 || a == 0)
            open_ = true;
    }

    // A removal that reaches kMax, open or closed, also takes away the "*", as in "removing up to
    // the largest number from an open range".
    void Remove(std::uint32_t a, std::uint32_t b)
    {
        std::uint64_t low, end;
        Ends(a, b, low, end);
        Mark(low, end, false);
        if (a == 0 || b == 0 || end == kMax)
            open_ = false;
    }

    // The set is empty only when no cluster member is in it and the gap is out.
    bool Empty() const { return members_.empty() && !gap_; }

    // The members in order, as runs of consecutive numbers.
    std::string Text() const
    {
        if (Empty())
            return "(empty)";
        std::string text;
        std::uint64_t runStart = 0;
        std::uint64_t previous = 0;
        auto visit = [&](std::uint64_t first, std::uint64_t last) {
            // runStart 0 means no run has started yet, since 0 is never a member; a run that
            // continues the previous one only extends it.
            if (runStart != 0 && first == previous + 1) {
                previous = last;
                return;
            }
            // A gap in the numbers closes the run so far and starts a new one.
            Close(text, runStart, previous, false);
            runStart = first;
            previous = last;
        };
        // The set is ordered, so the first member above kLowTop ends the low cluster.
        for (std::uint32_t n : members_) {
            if (n > kLowTop)
                break;
            visit(n, n);
        }
        if (gap_)
            visit(kLowTop + 1, kHighBottom - 1);
        for (std::uint32_t n : members_)
            if (n >= kHighBottom)
                visit(n, n);
        // Only the last run can be open; with every number from 9 up present and the model open,
        // the text is "9:*".
        Close(text, runStart, previous, open_);
        return text;
    }

    bool Next(std::uint32_t current, int direction, std::uint32_t& next) const
    {
        if (direction == 0) {
            // Scans upward in 64 bits so that the loop can end after kMax; if the gap is out, n
            // jumps to kHighBottom - 1 and the ++ lands on kHighBottom.
            for (std::uint64_t n = std::uint64_t(current) + 1; n <= kMax; ++n) {
                if (InGap(n)) {
                    if (gap_) {
                        next = static_cast<std::uint32_t>(n);
                        return true;
                    }
                    n = kHighBottom - 1;
                    continue;
                }
                if (Contains(n)) {
                    next = static_cast<std::uint32_t>(n);
                    return true;
                }
            }
            return false;
        }
        // n-- > 1 visits current - 1 down to 1; an empty gap sets n to 61, and the next test moves
        // it to 60.
        for (std::uint64_t n = current; n-- > 1;) {
            if (InGap(n)) {
                if (gap_) {
                    next = static_cast<std::uint32_t>(n);
                    return true;
                }
                n = kLowTop + 1;
                continue;
            }
            if (Contains(n)) {
                next = static_cast<std::uint32_t>(n);
                return true;
            }
        }
        return false;
    }

    // False when open or above what an int holds.
    bool Count(int& count) const
    {
        if (open_)
            return false;
        // The gap alone holds kHighBottom - kLowTop - 1 = 4294967174 numbers, so any set that has
        // the gap in is refused.
        const std::uint64_t total = members_.size() + (gap_ ? std::uint64_t(kHighBottom - kLowTop - 1) : 0);
        if (total > 0x7FFFFFFF)
            return false;
        count = static_cast<int>(total);
        return true;
    }

    bool Open() const { return open_; }
    // Returns 0 when the model is empty, since Next then leaves first unchanged.
    std::uint32_t First() const
    {
        std::uint32_t first = 0;
        Next(0, 0, first);
        return first;
    }
    // Returns kMax when it is a member, and otherwise the largest member below it.
    std::uint32_t Last() const
    {
        std::uint32_t last = kMax;
        if (!Contains(kMax))
            Next(kMax, 1, last);
        return last;
    }

private:
    // Orders the ends; a 0 end then sits in a, so (9, 0) becomes low 9 and end kMax.
    static void Ends(std::uint32_t a, std::uint32_t b, std::uint64_t& low, std::uint64_t& end)
    {
        if (a > b)
            std::swap(a, b);
        low = a == 0 ? b : a;
        end = a == 0 ? kMax : b;
    }

    // Walks the range one number at a time but treats the whole gap as one step: it sets the flag
    // and jumps to kHighBottom - 1.
    void Mark(std::uint64_t low, std::uint64_t end, bool in)
    {
        for (std::uint64_t n = low; n <= end; ++n) {
            if (InGap(n)) {
                gap_ = in;
                n = kHighBottom - 1;
                continue;
            }
            if (in)
                members_.insert(static_cast<std::uint32_t>(n));
            else
                members_.erase(static_cast<std::uint32_t>(n));
        }
    }

    // A first of 0 means there is no run to write; a single number is written without ":".
    static void Close(std::string& text, std::uint64_t first, std::uint64_t last, bool open)
    {
        if (first == 0)
            return;
        if (!text.empty())
            text += ',';
        text += std::to_string(first);
        if (open)
            text += ":*";
        else if (last != first)
            text += ':' + std::to_string(last);
    }

    std::set<std::uint32_t> members_;
    bool gap_ = false;
    bool open_ = false;
};

// A number of one of the two clusters, or 0 for "*".
std::uint32_t PickNumber(std::mt19937& random)
{
    // Of 130 draws, 60 give 1 to 60, 60 give kMax down to kMax - 59, and 10 give 0 for "*".
    const std::uint32_t pick = random() % 130;
    if (pick < 60)
        return pick + 1;
    if (pick < 120)
        return kMax - (pick - 60);
    return 0;
}

// Range ends within one cluster, or an open range.
void PickRange(std::mt19937& random, std::uint32_t& a, std::uint32_t& b)
{
    // Draws again when both ends are "*", or when a closed range has one end in each cluster.
    do {
        a = PickNumber(random);
        b = PickNumber(random);
    } while ((a == 0 && b == 0) || (a != 0 && b != 0 && (a <= SetModel::kLowTop) != (b <= SetModel::kLowTop)));
}

// A bound of n log n steps for building a set of n ranges: each compared while sorting some
// 2 log2 n times at most, and written a few times.
std::size_t NLogNSteps(std::size_t n)
{
    // log becomes ceil(log2 n), at least 1; for n = 16384 it is 14, giving a bound of 16384 * 32 =
    // 524288 steps.
    std::size_t log = 1;
    while ((std::size_t(1) << log) < n)
        ++log;
    return n * (2 * log + 4);
}

// Sets built from a server's data (the numbers of a SEARCH result, the UID sets of APPENDUID
// and COPYUID as text) take n log n steps whatever the order of the numbers: falling numbers
// none of which touch another, which added one at a time each shifted every range made
// before (n * n / 2 steps), take as few as rising ones. Counted on sets small enough for the
// old way to end soon; then sets of 262,144 such numbers, a response's bound, are built whole.
TEST(ImapSequenceSet, SetsFromServerDataAreBuiltInNLogNSteps)
{
    // A fixed seed makes the shuffle the same on every run.
    std::mt19937 random(20240612);
    for (const std::size_t count : {std::size_t(1) << 14, std::size_t(1) << 18}) {
        std::vector<std::uint32_t> falling;
        // Odd numbers from 2 * count - 1 down to 1: no two are adjacent, so each stays a range of
        // its own.
        for (std::size_t i = count; i > 0; --i)
            falling.push_back(static_cast<std::uint32_t>(2 * i - 1));
        std::vector<std::uint32_t> shuffled = falling;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        const std::vector<std::uint32_t> rising(falling.rbegin(), falling.rend());
        // Holds references to the three vectors, which outlive the loop over orders.
        const struct {
            const char* order;
            const std::vector<std::uint32_t>& numbers;
        } orders[] = {{"falling", falling}, {"rising", rising}, {"shuffled", shuffled}};
        for (const auto& order : orders) {
            std::string text;
            for (const std::uint32_t number : order.numbers)
                text += (text.empty() ? "" : ",") + std::to_string(number);
            QuelHandle fromNumbers = 0;
            // The same numbers go in once as a list and once as server text, and both sets are
            // checked alike.
            ASSERT_EQ(MakeSequenceSetFromNumbers(order.numbers, fromNumbers), QUEL_OK);
            QuelHandle fromText = 0;
            ASSERT_EQ(CreateSequenceSetHandleFromText(text.data(), text.size(), &fromText), QUEL_OK);
            for (const QuelHandle handle : {fromNumbers, fromText}) {
                SCOPED_TRACE(std::string(order.order) + (handle == fromText ? " text of " : " ") +
                             std::to_string(count) + " numbers");
                {
                    SequenceSetLock set(handle);
                    ASSERT_TRUE(set);
                    // Only the 16384-number sets are held to the step bound; the larger ones are
                    // only built and checked.
                    if (count < 65536) {
                        EXPECT_LE(set->GetStepCount(), NLogNSteps(count));
                    }
                    int members = 0;
                    EXPECT_TRUE(set->GetCount(members));
                    EXPECT_EQ(static_cast<std::size_t>(members), count);
                    // No numbers merge, so there is one range per number.
                    EXPECT_EQ(set->GetRanges().size(), count);
                    std::uint32_t low = 0, high = 0;
                    EXPECT_TRUE(set->GetBounds(low, high));
                    EXPECT_EQ(low, 1u);
                    EXPECT_EQ(high, 2 * count - 1);
                    // count is a power of two, so count | 1 is an odd member and count itself is
                    // an even non-member.
                    EXPECT_TRUE(set->Contains(static_cast<std::uint32_t>(count | 1)));
                    EXPECT_FALSE(set->Contains(static_cast<std::uint32_t>(count & ~std::size_t(1))));
                }
                std::string written;
                EXPECT_EQ(QuelImapSequenceSetAppendString(handle, written), QUEL_OK);
                EXPECT_EQ(written.substr(0, 6), "1,3,5,");
                // Every number is written alone with one comma between each pair, so the written
                // text is exactly as long as the input text.
                EXPECT_EQ(written.size(), text.size());
                EXPECT_EQ(ReleaseSequenceSetHandle(handle), QUEL_OK);
            }
        }
    }
}

// Many ranges added or removed at once make the same set as each added or removed in turn:
// over sets already holding ranges, with ranges that overlap, touch, repeat, come in any
// order and are open.
TEST(ImapSequenceSet, RangesChangedAtOnceMakeTheSetOfEachInTurn)
{
    // A fixed seed makes every round repeatable.
    std::mt19937 random(20240613);
    for (const bool remove : {false, true}) {
        for (int round = 0; round < 300; ++round) {
            TestSet atOnce;
            TestSet inTurn;
            std::vector<ImapSequenceRange> ranges;
            // The first four ranges go into both sets one by one, so the batch of eight meets a
            // set that already holds ranges.
            for (int i = 0; i < 12; ++i) {
                std::uint32_t a, b;
                PickRange(random, a, b);
                if (i < 4) {
                    atOnce->AddRange(a, b);
                    inTurn->AddRange(a, b);
                } else {
                    ranges.push_back({a, b});
                }
            }
            if (remove)
                atOnce->RemoveRanges(ranges);
            else
                atOnce->AddRanges(ranges);
            for (const ImapSequenceRange& range : ranges) {
                if (remove)
                    inTurn->RemoveRange(range.low, range.high);
                else
                    inTurn->AddRange(range.low, range.high);
            }
            // The two sets must end up the same, compared through their text forms.
            ASSERT_EQ(atOnce.Text(), inTurn.Text()) << (remove ? "removed" : "added") << ", round " << round;
        }
    }
    TestSet set;
    // An empty batch changes nothing.
    set->AddRanges({});
    EXPECT_EQ(set.Text(), "(empty)");
    // {kMax, 1} is 1:4294967295 written backwards, so it covers everything else in the batch.
    set->AddRanges({{7, 3}, {9, 9}, {kMax, 1}});
    EXPECT_EQ(set.Text(), "1:4294967295");
    // cuts that overlap, one inside another, and one to the last number, which is one to "*"
    set->RemoveRanges({});
    EXPECT_EQ(set.Text(), "1:4294967295");
    // 10:20 swallows 12:14 and 15, 30:40 and 35:50 overlap, and 100:kMax cuts off the top.
    set->RemoveRanges({{20, 10}, {12, 14}, {15, 15}, {30, 40}, {35, 50}, {kMax, 100}});
    EXPECT_EQ(set.Text(), "1:9,21:29,51:99");
    set->AddRange(200, 0);
    // On the open range 200:*, a cut from 300 to kMax leaves 200:299 closed.
    set->RemoveRanges({{300, kMax}});
    EXPECT_EQ(set.Text(), "1:9,21:29,51:99,200:299");
    // {0, 1} stands for 1:*, so it removes every member.
    set->RemoveRanges({{0, 1}});
    EXPECT_EQ(set.Text(), "(empty)");
}

TEST(ImapSequenceSet, BehavesLikeTheSetOfItsMembers)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        TestSet set;
        SetModel model;
        for (int operation = 0; operation < 40; ++operation) {
            std::uint32_t a, b;
            PickRange(random, a, b);
            // About two operations in three add a range, and the rest remove one.
            const bool add = random() % 3 != 0;
            if (add) {
                set->AddRange(a, b);
                model.Add(a, b);
            } else {
                set->RemoveRange(a, b);
                model.Remove(a, b);
            }
            const std::string trace = "round " + std::to_string(round) + (add ? " add " : " remove ") +
                                      std::to_string(a) + " " + std::to_string(b);
            SCOPED_TRACE(trace);
            // After every operation the text forms must match before anything else is compared.
            ASSERT_EQ(set.Text(), model.Text());

            for (int probe = 0; probe < 8; ++probe) {
                // The first probe, 1060, lies in the gap; the others come from the clusters or are
                // 0.
                const std::uint32_t n = probe == 0 ? SetModel::kLowTop + 1000 : PickNumber(random);
                EXPECT_EQ(set->Contains(n), model.Contains(n)) << n;
                for (int direction = 0; direction < 2; ++direction) {
                    std::uint32_t got = 0, expected = 0;
                    const bool found = set->GetNextNumber(n, direction, got);
                    // Whether a next number exists must agree with the model; the numbers are then
                    // compared only when one was found.
                    ASSERT_EQ(found, model.Next(n, direction, expected)) << n << " direction " << direction;
                    if (found) {
                        EXPECT_EQ(got, expected) << n << " direction " << direction;
                    }
                }
            }
            int count = -1, expectedCount = -1;
            const bool counted = set->GetCount(count);
            // Both sides must agree on whether a count exists, which fails for open sets and for
            // sets with the gap in.
            ASSERT_EQ(counted, model.Count(expectedCount));
            if (counted) {
                EXPECT_EQ(count, expectedCount);
            }
            std::uint32_t low = 0, high = 0;
            ASSERT_EQ(set->GetBounds(low, high), !model.Empty());
            if (!model.Empty()) {
                EXPECT_EQ(low, model.First());
                // An open set reports 0, standing for "*", as its upper bound.
                EXPECT_EQ(high, model.Open() ? 0u : model.Last());
            }
        }
        // the text form reads back as the same set
        std::string text;
        // Only closed, nonempty sets are read back, because server text refuses "*" and an empty
        // set has no text form.
        if (QuelImapSequenceSetAppendString(set.Handle(), text) == QUEL_OK && !model.Open()) {
            QuelHandle copy = 0;
            ASSERT_EQ(CreateSequenceSetHandleFromText(text.data(), text.size(), &copy), QUEL_OK);
            std::string again;
            QuelImapSequenceSetAppendString(copy, again);
            EXPECT_EQ(again, text);
            ReleaseSequenceSetHandle(copy);
        }
    }
}

} // namespace
