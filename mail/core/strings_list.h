// A list of UTF-16 strings that crosses the exported interface (IMAP keywords given by
// callers, recipients a server refused).
#pragma once

#include "mail/core/buffers.h"

#include <cstddef>
#include <deque>

class QLStringsList {
public:
    virtual ~QLStringsList() {}

    // Appends a copy of the zero-terminated text.
    void AddString(const char16_t* text);
    std::size_t GetCount() const { return strings_.size(); }
    // Null when the index is not below the count. The text stays where it is while strings
    // are added.
    const char16_t* GetString(std::size_t index) const;
    void Clear() { strings_.clear(); }

private:
    // a deque never moves its elements when it grows, so texts handed out stay valid
    std::deque<mbyte_string> strings_;
};
