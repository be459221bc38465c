/*
 * Keeps an IMAP sequence set as a vector of ranges sorted by low. AddRange, AddRanges, RemoveRange
 * and RemoveRanges keep these ranges disjoint and never touching, and a high of 0 stands for "*".
 * All arithmetic on ends is done in 64 bits, where "*" is kOpenEnd. ParseText reads text such as
 * "1,3:5" and AddRanges merges it in, while AppendText writes the ranges back out. Each edit adds
 * to steps_ the amount of work it did. Handles are made through CreateFilledSet, which releases a
 * set whose fill throws.
 */
#include "mail/api/imap_sequence_set.h"

#include "mail/core/ascii.h"
#include "mail/core/imap_text.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <utility>

namespace {

// Range ends are worked out in 64 bits, where an open end lies above every 32-bit number,
// so that hi + 1 and lo - 1 never wrap.
const std::uint64_t kOpenEnd = std::uint64_t(UINT32_MAX) + 1;

std::uint64_t EndOf(const ImapSequenceRange& range)
{
    // A high of 0 means the range is open up to "*".
    return range.high == 0 ? kOpenEnd : range.high;
}

ImapSequenceRange MakeRange(std::uint64_t low, std::uint64_t end)
{
    // Turns a 64-bit end back into the stored form: kOpenEnd becomes 0. `low` must already fit in
    // 32 bits.
    return {static_cast<std::uint32_t>(low), end == kOpenEnd ? 0u : static_cast<std::uint32_t>(end)};
}

// The smaller end first; 0 at either end is "*".
void Normalise(std::uint32_t a, std::uint32_t b, std::uint64_t& low, std::uint64_t& end)
{
    // (7,3) becomes 3:7. (0,5) becomes 5:* because 0 is "*", the largest end.
    if (a > b)
        std::swap(a, b);
    if (a == 0) {
        low = b;
        end = kOpenEnd;
    } else {
        low = a;
        end = b;
    }
}

using Ends = std::pair<std::uint64_t, std::uint64_t>;

// The ranges with their ends ordered and 0 read as "*", sorted by low; each comparison
// counts as a step.
std::vector<Ends> SortedEnds(const std::vector<ImapSequenceRange>& ranges, std::size_t& steps)
{
    std::vector<Ends> sorted;
    sorted.reserve(ranges.size());
    for (const ImapSequenceRange& range : ranges) {
        std::uint64_t low;
        std::uint64_t end;
        Normalise(range.low, range.high, low, end);
        sorted.emplace_back(low, end);
    }
    const auto byLow = [&steps](const Ends& a, const Ends& b) {
        ++steps;
        return a < b;
    };
    // Input that is already in order costs one pass of comparisons instead of a sort.
    if (!std::is_sorted(sorted.begin(), sorted.end(), byLow))
        std::sort(sorted.begin(), sorted.end(), byLow);
    return sorted;
}

} // namespace

std::size_t QuelImapSequenceSetObject::FindRange(std::uint32_t n) const
{
    // The ends rise along the vector because ranges are disjoint and sorted, so a binary search
    // finds the first range ending at or above n.
    const auto found = std::partition_point(ranges_.begin(), ranges_.end(),
                                            [n](const ImapSequenceRange& range) { return EndOf(range) < n; });
    return static_cast<std::size_t>(found - ranges_.begin());
}

void QuelImapSequenceSetObject::AddRange(std::uint32_t a, std::uint32_t b)
{
    std::uint64_t low;
    std::uint64_t end;
    Normalise(a, b, low, end);
    // the block of ranges that overlap or touch the new one merges with it
    auto first = std::partition_point(ranges_.begin(), ranges_.end(),
                                      [low](const ImapSequenceRange& range) { return EndOf(range) + 1 < low; });
    auto last = first;
    while (last != ranges_.end() && last->low <= end + 1) {
        low = std::min<std::uint64_t>(low, last->low);
        end = std::max(end, EndOf(*last));
        ++last;
    }
    const auto changed = ranges_.insert(ranges_.erase(first, last), MakeRange(low, end));
    // The count of elements shifted by the insert is added as work.
    steps_ += static_cast<std::size_t>(ranges_.end() - changed);
}

void QuelImapSequenceSetObject::AddRanges(const std::vector<ImapSequenceRange>& ranges)
{
    const std::vector<Ends> added = SortedEnds(ranges, steps_);

    // one pass over the set's ranges and the new ones in order of low: each range merges into
    // the one before it when they overlap or touch
    std::vector<ImapSequenceRange> merged;
    merged.reserve(ranges_.size() + added.size());
    const auto take = [&](std::uint64_t low, std::uint64_t end) {
        if (merged.empty() || low > EndOf(merged.back()) + 1)
            merged.push_back(MakeRange(low, end));
        else if (end > EndOf(merged.back()))
            merged.back() = MakeRange(merged.back().low, end);
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < ranges_.size() || j < added.size()) {
        // Two sorted runs are merged like a merge sort. When lows are equal, the set's own range
        // is taken first.
        if (j == added.size() || (i < ranges_.size() && ranges_[i].low <= added[j].first)) {
            take(ranges_[i].low, EndOf(ranges_[i]));
            ++i;
        } else {
            take(added[j].first, added[j].second);
            ++j;
        }
    }
    // Every range read and written counts as a step.
    steps_ += ranges_.size() + added.size() + merged.size();
    ranges_.swap(merged);
}

void QuelImapSequenceSetObject::RemoveRange(std::uint32_t a, std::uint32_t b)
{
    std::uint64_t low;
    std::uint64_t end;
    Normalise(a, b, low, end);
    // This finds the first range ending at or after the cut. `last` stops at the first range
    // starting past the cut's end.
    auto first = std::partition_point(ranges_.begin(), ranges_.end(),
                                      [low](const ImapSequenceRange& range) { return EndOf(range) < low; });
    auto last = first;
    while (last != ranges_.end() && last->low <= end)
        ++last;
    // No range meets the cut, so nothing changes.
    if (first == last)
        return;
    // what is left of the first and the last range cut
    ImapSequenceRange pieces[2];
    std::size_t pieceCount = 0;
    if (first->low < low)
        pieces[pieceCount++] = MakeRange(first->low, low - 1);
    const std::uint64_t lastEnd = EndOf(*(last - 1));
    // A cut reaching 4294967295 or "*" leaves nothing above it, not even the open end of 5:*.
    if (lastEnd > end && end < UINT32_MAX)
        pieces[pieceCount++] = MakeRange(end + 1, lastEnd);
    const auto changed = ranges_.insert(ranges_.erase(first, last), pieces, pieces + pieceCount);
    steps_ += static_cast<std::size_t>(ranges_.end() - changed);
}

void QuelImapSequenceSetObject::RemoveRanges(const std::vector<ImapSequenceRange>& ranges)
{
    // the cuts merged where they overlap or touch; nothing lies above 4294967295, so a cut
    // to there is a cut to "*"
    std::vector<Ends> removed;
    for (const Ends& cut : SortedEnds(ranges, steps_)) {
        // A cut ending at 4294967295 is widened to kOpenEnd, so second + 1 lies past every range
        // and nothing above it is kept.
        const std::uint64_t end = cut.second >= UINT32_MAX ? kOpenEnd : cut.second;
        if (!removed.empty() && cut.first <= removed.back().second + 1)
            removed.back().second = std::max(removed.back().second, end);
        else
            removed.emplace_back(cut.first, end);
    }

    // one pass over the set's ranges and the cuts in order of low: what of each range lies
    // between the cuts is kept
    std::vector<ImapSequenceRange> kept;
    kept.reserve(ranges_.size() + removed.size());
    std::size_t j = 0;
    for (const ImapSequenceRange& range : ranges_) {
        std::uint64_t low = range.low;
        const std::uint64_t end = EndOf(range);
        // Cuts ending below this range cannot touch it or any later range, since later ranges
        // start higher.
        while (j < removed.size() && removed[j].second < low)
            ++j;
        // a cut that reaches past this range may cut the next ones too: it stays at j
        for (std::size_t k = j; k < removed.size() && removed[k].first <= end && low <= end; ++k) {
            ++steps_;
            if (removed[k].first > low)
                kept.push_back(MakeRange(low, removed[k].first - 1));
            // With ranges {1:5, 8:12} and cut 3:9, the first range keeps 1:2; the second starts
            // again at 10 and keeps 10:12.
            low = std::max(low, removed[k].second + 1);
        }
        if (low <= end)
            kept.push_back(MakeRange(low, end));
    }
    steps_ += ranges_.size() + removed.size() + kept.size();
    ranges_.swap(kept);
}

bool QuelImapSequenceSetObject::Contains(std::uint32_t n) const
{
    const std::size_t i = FindRange(n);
    // 0 is never a member. With {1:3, 7:*}, n = 5 finds 7:*, whose low 7 is above 5, so the result
    // is false.
    return n != 0 && i < ranges_.size() && ranges_[i].low <= n;
}

bool QuelImapSequenceSetObject::GetBounds(std::uint32_t& low, std::uint32_t& high) const
{
    if (ranges_.empty())
        return false;
    low = ranges_.front().low;
    // The high end may be 0, meaning the last range is open to "*".
    high = ranges_.back().high;
    return true;
}

// Direction 0 gives the smallest member above current and direction 1 the largest below it; any
// other direction gives false.
bool QuelImapSequenceSetObject::GetNextNumber(std::uint32_t current, int direction, std::uint32_t& next) const
{
    if (direction == 0) {
        if (current == UINT32_MAX)
            return false;
        const std::uint32_t above = current + 1;
        const std::size_t i = FindRange(above);
        if (i == ranges_.size())
            return false;
        // With {1:3, 7:9} and current 3, 4 falls in the gap, so the next number is 7.
        next = std::max(above, ranges_[i].low);
        return true;
    }
    // Nothing lies below 1, since 0 is never a member.
    if (direction != 1 || current <= 1)
        return false;
    const std::uint32_t below = current - 1;
    const auto after = std::partition_point(ranges_.begin(), ranges_.end(),
                                            [below](const ImapSequenceRange& range) { return range.low <= below; });
    if (after == ranges_.begin())
        return false;
    // The last range starting at or below current - 1 holds the answer. With {1:3, 7:9} and
    // current 7, this gives min(6, 3) = 3.
    next = static_cast<std::uint32_t>(std::min<std::uint64_t>(below, EndOf(*(after - 1))));
    return true;
}

bool QuelImapSequenceSetObject::GetCount(int& count) const
{
    std::uint64_t total = 0;
    for (const ImapSequenceRange& range : ranges_) {
        // An open range has no known size, so no count is given.
        if (range.high == 0)
            return false;
        total += std::uint64_t(range.high) - range.low + 1;
    }
    // A total of at least 2^31, e.g. the range 1:4294967295, cannot be given as an int.
    if (total > INT_MAX)
        return false;
    count = static_cast<int>(total);
    return true;
}

bool QuelImapSequenceSetObject::AppendText(std::string& text) const
{
    if (ranges_.empty())
        return false;
    bool first = true;
    // {1:3, 5:5, 7:*} is written as "1:3,5,7:*".
    for (const ImapSequenceRange& range : ranges_) {
        if (!first)
            text += ',';
        first = false;
        text += std::to_string(range.low);
        if (range.high == 0)
            text += ":*";
        else if (range.high != range.low)
            text += ':' + std::to_string(range.high);
    }
    return true;
}

void QuelImapSequenceSetObject::ParseText(const char* text, std::size_t length)
{
    // Empty text leaves the set as it is.
    if (length == 0)
        return;
    // This copy adds a terminator, so the log can print text that arrived as a pointer and length
    // only.
    const std::string whole(text, length);
    std::vector<ImapSequenceRange> parsed;
    std::size_t i = 0;
    // One number at i, from 1 to 4294967295.
    auto readNumber = [&](std::uint32_t& number) {
        const std::size_t read = ParseImapNumber(text + i, length - i, number);
        // 0 is refused, and so is "*", since only digits are read; a range such as 5:2 is accepted
        // and later put in order.
        if (read == 0 || number == 0) {
            LogText("Invalid number at offset %i in sequence set, %s", static_cast<int>(i), whole.c_str());
            throw QLNetException("Invalid number in sequence set", QUEL_ERR_INVALID_ARGUMENT);
        }
        i += read;
    };
    for (;;) {
        // This is also reached after a trailing separator, e.g. "1,", since i then equals length.
        if (i == length || !IsDigit(text[i])) {
            LogText("To many data in sequence set string, %s", whole.c_str());
            throw QLNetException("To many data in sequence set string", QUEL_ERR_INVALID_ARGUMENT);
        }
        std::uint32_t first;
        readNumber(first);
        std::uint32_t second = first;
        if (i < length && text[i] == ':') {
            ++i;
            if (i == length || !IsDigit(text[i])) {
                LogText("Invalid range at offset %i in sequence set, %s", static_cast<int>(i), whole.c_str());
                throw QLNetException("Invalid range in sequence set", QUEL_ERR_INVALID_ARGUMENT);
            }
            readNumber(second);
        }
        parsed.push_back({first, second});
        if (i == length) {
            // Nothing is added until the whole text has parsed, so a throw leaves the set
            // unchanged. "1,3:5 9" adds 1, 3:5 and 9.
            AddRanges(parsed);
            return;
        }
        if (text[i] != ',' && text[i] != ' ') {
            LogText("Unexpected symbol at offset %i in sequence set, %s", static_cast<int>(i), whole.c_str());
            throw QLNetException("Unexpected symbol in sequence set", QUEL_ERR_INVALID_ARGUMENT);
        }
        ++i;
    }
}

void QuelImapSequenceSetObject::LogText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PrintLogVa(format, arguments);
    va_end(arguments);
}

int QuelImapSequenceSetAppendString(QuelHandle set, std::string& text)
{
    try {
        SequenceSetLock locked(set);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        // An empty set has no text and is reported as an invalid argument.
        return locked->AppendText(text) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
    } catch (...) {
        return QUEL_ERR_UNEXPECTED;
    }
}

namespace {

// Creates a set with one reference and fills it; a fill that throws releases it, and its
// QLNetException gives the result.
template <class Fill>
int CreateFilledSet(QuelHandle& set, Fill&& fill)
{
    set = 0;
    QuelHandle created = 0;
    try {
        created = CreateObjectHandle<QuelImapSequenceSetObject>();
        if (created == 0)
            return QUEL_ERR_UNEXPECTED;
        SequenceSetLock locked(created);
        // empty when another thread released the new set through a guessed handle
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        fill(*locked.Get());
    } catch (const QLNetException& exception) {
        ReleaseSequenceSetHandle(created);
        // A code of QUEL_OK is mapped to QUEL_ERR_UNEXPECTED, so a failed fill never reports
        // success.
        return exception.GetCode() != QUEL_OK ? exception.GetCode() : QUEL_ERR_UNEXPECTED;
    } catch (...) {
        ReleaseSequenceSetHandle(created);
        return QUEL_ERR_UNEXPECTED;
    }
    // The caller's handle is set only after the fill succeeded, so on failure it stays 0.
    set = created;
    return QUEL_OK;
}

} // namespace

int CreateSequenceSetHandleFromText(const char* text, std::size_t length, QuelHandle* set)
{
    if (set == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return CreateFilledSet(*set, [&](QuelImapSequenceSetObject& object) { object.ParseText(text, length); });
}

int MakeSequenceSetFromNumbers(const std::vector<std::uint32_t>& numbers, QuelHandle& set)
{
    set = 0;
    // No numbers give success with no handle: the set stays 0.
    if (numbers.empty())
        return QUEL_OK;
    // 0 is refused because in a range it would stand for "*".
    if (std::find(numbers.begin(), numbers.end(), 0u) != numbers.end())
        return QUEL_ERR_INVALID_ARGUMENT;
    std::vector<ImapSequenceRange> ranges;
    ranges.reserve(numbers.size());
    for (const std::uint32_t number : numbers)
        ranges.push_back({number, number});
    // Each number becomes a one-number range and AddRanges joins neighbours, so {3, 1, 2, 7} gives
    // 1:3,7.
    return CreateFilledSet(set, [&](QuelImapSequenceSetObject& object) { object.AddRanges(ranges); });
}

int ReleaseSequenceSetHandle(QuelHandle set)
{
    // A handle the registry does not release is reported as an invalid argument.
    return GetRegistry(QUEL_HANDLE_IMAP_SEQUENCE_SET).Release(set) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
}
