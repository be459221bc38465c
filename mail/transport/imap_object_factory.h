// How the IMAP response parser makes the objects its records hand out (string lists and
// sequence sets), and how the IMAP client reads the sets its caller names: the exported
// interface implements this, so that the transport needs none of it. Handles are those of the interface; every result is 0 or a mail result code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ImapObjectFactory {
public:
    virtual ~ImapObjectFactory() {}

    // A string list of the byte strings, each widened byte for byte; none gives handle 0.
    virtual int MakeStringList(const std::vector<std::string>& strings, std::uint32_t& handle) = 0;
    // A sequence set from sequence-set text (numbers and ranges without "*").
    virtual int MakeSequenceSetFromText(const char* text, std::size_t length, std::uint32_t& handle) = 0;
    // A sequence set of the numbers; none gives handle 0.
    virtual int MakeSequenceSetFromNumbers(const std::vector<std::uint32_t>& numbers, std::uint32_t& handle) = 0;
    // The sequence-set text of the numbers (ascending runs joined as ranges).
    virtual int SequenceSetTextOfNumbers(const std::vector<std::uint32_t>& numbers, std::string& text) = 0;
    // Whether the set holds the number ("*" standing for the largest number there is).
    virtual int SequenceSetContains(std::uint32_t handle, std::uint32_t number, bool& contained) = 0;
    // Gives back the reference that a Make call handed out.
    virtual void Release(std::uint32_t handle) = 0;
};
