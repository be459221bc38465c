// Exports of IMAP sequence sets.
#include "mail/api/export_frame.h"
#include "mail/api/imap_sequence_set.h"

namespace {

// The frame of a set export: a bad handle gives QUEL_ERR_INVALID_ARGUMENT, a QLNetException
// the set's reporter, anything else QUEL_ERR_UNEXPECTED.
template <class Work>
int WithSet(QuelOpaqueImapSequenceSet set, const char* exportName, Work&& work)
{
    return ReporterFamily([&] { return SequenceSetLock(set); }, exportName, work);
}

// Adds or removes every range of `other`. The source's ranges are copied and its lock left
// before the target is locked: holding both would deadlock against the same call made the
// other way round on another thread. The copy also makes the same handle as both sets a set
// operation like any other.
template <class Change>
int WithOtherSet(QuelOpaqueImapSequenceSet set, QuelOpaqueImapSequenceSet other, const char* exportName,
                 Change&& change)
{
    return PlainFamily([&]() -> int {
        std::vector<ImapSequenceRange> ranges;
        {
            SequenceSetLock source(other);
            if (!source)
                return QUEL_ERR_INVALID_ARGUMENT;
            ranges = source->GetRanges();
        }
        return WithSet(set, exportName, [&](QuelImapSequenceSetObject& target) {
            change(target, ranges);
            return QUEL_OK;
        });
    });
}

} // namespace

int QUEL_CALL QuelImapSequenceSetCreate(QuelOpaqueImapSequenceSet* set)
{
    if (set == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    *set = 0;
    return CreateFamily([&]() -> int {
        *set = CreateObjectHandle<QuelImapSequenceSetObject>();
        return *set != 0 ? QUEL_OK : QUEL_ERR_UNEXPECTED;
    });
}

int QUEL_CALL QuelImapSequenceSetAddNumber(QuelOpaqueImapSequenceSet set, unsigned int number)
{
    if (number == 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    return WithSet(set, "QuelImapSequenceSetAddNumber", [&](QuelImapSequenceSetObject& object) {
        object.AddRange(number, number);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapSequenceSetRemoveNumber(QuelOpaqueImapSequenceSet set, unsigned int number)
{
    if (number == 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    return WithSet(set, "QuelImapSequenceSetRemoveNumber", [&](QuelImapSequenceSetObject& object) {
        object.RemoveRange(number, number);
        return QUEL_OK;
    });
}

// (0, 0) would be a range of "*" alone, which no set can hold.
int QUEL_CALL QuelImapSequenceSetAddRange(QuelOpaqueImapSequenceSet set, unsigned int first, unsigned int last)
{
    if (first == 0 && last == 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    return WithSet(set, "QuelImapSequenceSetAddRange", [&](QuelImapSequenceSetObject& object) {
        object.AddRange(first, last);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapSequenceSetRemoveRange(QuelOpaqueImapSequenceSet set, unsigned int first, unsigned int last)
{
    if (first == 0 && last == 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    return WithSet(set, "QuelImapSequenceSetRemoveRange", [&](QuelImapSequenceSetObject& object) {
        object.RemoveRange(first, last);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapSequenceSetAddSequenceSet(QuelOpaqueImapSequenceSet set, QuelOpaqueImapSequenceSet other)
{
    return WithOtherSet(set, other, "QuelImapSequenceSetAddSequenceSet",
                        [](QuelImapSequenceSetObject& target, const std::vector<ImapSequenceRange>& ranges) {
                            target.AddRanges(ranges);
                        });
}

int QUEL_CALL QuelImapSequenceSetRemoveSequenceSet(QuelOpaqueImapSequenceSet set, QuelOpaqueImapSequenceSet other)
{
    return WithOtherSet(set, other, "QuelImapSequenceSetRemoveSequenceSet",
                        [](QuelImapSequenceSetObject& target, const std::vector<ImapSequenceRange>& ranges) {
                            target.RemoveRanges(ranges);
                        });
}

int QUEL_CALL QuelImapSequenceSetGetBounds(QuelOpaqueImapSequenceSet set, unsigned int* low, unsigned int* high)
{
    if (low == nullptr && high == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return WithSet(set, "QuelImapSequenceSetGetBounds", [&](QuelImapSequenceSetObject& object) {
        std::uint32_t first;
        std::uint32_t last;
        if (!object.GetBounds(first, last))
            return QUEL_ERR_INVALID_ARGUMENT;
        if (low != nullptr)
            *low = first;
        if (high != nullptr)
            *high = last;
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapSequenceSetGetNextNumber(QuelOpaqueImapSequenceSet set, unsigned int current,
                                               unsigned int* next, int direction)
{
    if (next == nullptr || (direction != 0 && direction != 1))
        return QUEL_ERR_INVALID_ARGUMENT;
    return WithSet(set, "QuelImapSequenceSetGetNextNumber", [&](QuelImapSequenceSetObject& object) {
        std::uint32_t found;
        if (!object.GetNextNumber(current, direction, found))
            return QUEL_ERR_INVALID_ARGUMENT;
        *next = found;
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapSequenceContainsNumber(QuelOpaqueImapSequenceSet set, unsigned int number)
{
    return WithSet(set, "QuelImapSequenceContainsNumber", [&](QuelImapSequenceSetObject& object) {
        return object.Contains(number) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
    });
}

// An open set has no count, and a count above what an int holds would read as negative.
int QUEL_CALL QuelImapSequenceSetGetCount(QuelOpaqueImapSequenceSet set, int* count)
{
    if (count == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return WithSet(set, "QuelImapSequenceSetGetCount", [&](QuelImapSequenceSetObject& object) {
        return object.GetCount(*count) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
    });
}
