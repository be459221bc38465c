// An address field's text of groups nested or left open COUNT times over: OPENING COUNT
// times, then MIDDLE, then CLOSING COUNT times.
#pragma once

#include <cstddef>
#include <string>

inline std::string NestedGroups(const std::string& opening, const std::string& middle, const std::string& closing,
                                std::size_t count)
{
    std::string text;
    text.reserve(count * (opening.size() + closing.size()) + middle.size());
    for (std::size_t i = 0; i < count; ++i)
        text += opening;
    text += middle;
    for (std::size_t i = 0; i < count; ++i)
        text += closing;
    return text;
}
