// IMAP sequence sets (RFC 3501 "sequence-set"), kind 10: message numbers or UIDs kept as a
// sorted vector of merged ranges, so that membership, bounds, stepping and the text form
// are cheap.
#pragma once

#include "mail/api/object_base.h"
#include "mail/core/debug_log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An inclusive range; high 0 is "*", an open end holding every number from low upwards.
struct ImapSequenceRange {
    std::uint32_t low;
    std::uint32_t high;
};

// The ranges are sorted by low; they never overlap or touch (touching ranges are merged),
// only the last may be open, and low is never 0. Range ends given to Add and Remove are
// ordered first, and 0 at either end stands for "*". Numbers are 32-bit: nothing lies
// above 4294967295, even in an open range.
class QuelImapSequenceSetObject : public QuelObjectBase<QUEL_HANDLE_IMAP_SEQUENCE_SET> {
public:
    explicit QuelImapSequenceSetObject(QuelHandle handle) : QuelObjectBase(handle) {}

    // The range that holds n, else the first one above it; may be the count of ranges.
    std::size_t FindRange(std::uint32_t n) const;
    // The range (a, b) must not be (0, 0).
    void AddRange(std::uint32_t a, std::uint32_t b);
    void RemoveRange(std::uint32_t a, std::uint32_t b);
    // The same as AddRange for each range (a, b) in turn, in n log n steps whatever their
    // order (linear when they come sorted): one at a time, each could shift every range
    // after it.
    void AddRanges(const std::vector<ImapSequenceRange>& ranges);
    // The same as RemoveRange for each range in turn, in one pass over the set after the
    // ranges are sorted.
    void RemoveRanges(const std::vector<ImapSequenceRange>& ranges);
    // The steps the set's changes have taken so far: ranges compared, merged, written or
    // shifted in the vector.
    std::size_t GetStepCount() const { return steps_; }

    bool Contains(std::uint32_t n) const;
    bool IsEmpty() const { return ranges_.empty(); }
    // The first low and the last high (0 for "*"); false for an empty set.
    bool GetBounds(std::uint32_t& low, std::uint32_t& high) const;
    // The next member above (direction 0) or below (1) `current`; false when there is none.
    bool GetNextNumber(std::uint32_t current, int direction, std::uint32_t& next) const;
    // False for an open set and for more members than an int holds.
    bool GetCount(int& count) const;
    const std::vector<ImapSequenceRange>& GetRanges() const { return ranges_; }

    // Appends "1:4,7,9:*"; false, appending nothing, for an empty set.
    bool AppendText(std::string& text) const;
    // Adds the ranges of sequence-set text without "*" (numbers 1 to 4294967295 separated
    // by "," or a blank); throws QLNetException (QUEL_ERR_INVALID_ARGUMENT) for other text,
    // adding none of it.
    void ParseText(const char* text, std::size_t length);

private:
    // Writes through the object's log.
    void LogText(const char* format, ...) QL_PRINTF_FORMAT(2, 3);

    std::vector<ImapSequenceRange> ranges_;
    std::size_t steps_ = 0;
};

using SequenceSetLock = LockedObject<QuelImapSequenceSetObject>;

// Appends the set's text form to `text`: 0; QUEL_ERR_INVALID_ARGUMENT for a bad handle or
// an empty set; an exception's code; QUEL_ERR_UNEXPECTED.
int QuelImapSequenceSetAppendString(QuelHandle set, std::string& text);
// A new set with one reference, from sequence-set text: 0, QUEL_ERR_INVALID_ARGUMENT for a
// null out or text that is not a set, QUEL_ERR_UNEXPECTED.
int CreateSequenceSetHandleFromText(const char* text, std::size_t length, QuelHandle* set);
// A new set of the numbers (none gives handle 0); any failure releases it.
int MakeSequenceSetFromNumbers(const std::vector<std::uint32_t>& numbers, QuelHandle& set);
// Drops one reference: 0 or QUEL_ERR_INVALID_ARGUMENT.
int ReleaseSequenceSetHandle(QuelHandle set);
