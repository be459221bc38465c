/*
 * Stores copies of UTF-16 texts in a deque and hands out pointers to them by index.
 */
#include "mail/core/strings_list.h"

void QLStringsList::AddString(const char16_t* text)
{
    strings_.emplace_back(text);
}

const char16_t* QLStringsList::GetString(std::size_t index) const
{
    return index < strings_.size() ? strings_[index].c_str() : nullptr;
}
