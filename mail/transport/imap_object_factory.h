// How the IMAP response parser makes the objects its records hand out (string lists and
// sequence sets), and how the IMAP client reads the sets its caller names: the exported
// interface implements this, so that the transport needs none of it. Handles are those of the
// interface; every result is 0 or a mail result code: QUEL_ERR_UNEXPECTED when an object
// could not be made (no room left among the handles of its kind), QUEL_ERR_INVALID_ARGUMENT
// for text or numbers that make no such object.
#pragma once

#include "mail/core/buffers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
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
    // A contact list of (display name, address) pairs, kept as the server sent them.
    virtual int MakeContactList(const std::vector<std::pair<mbyte_string, mbyte_string>>& contacts,
                                std::uint32_t& handle) = 0;
    // A content field "value" with its (name, value) parameters; a value or parameter name
    // that a content field refuses is left out, and the rest kept (the type alone for a
    // subtype that is no token).
    virtual int MakeContentField(const mbyte_string& value,
                                 const std::vector<std::pair<std::string, mbyte_string>>& parameters,
                                 std::uint32_t& handle) = 0;
    // The sequence-set text of the numbers (ascending runs joined as ranges).
    virtual int SequenceSetTextOfNumbers(const std::vector<std::uint32_t>& numbers, std::string& text) = 0;
    // Whether the set holds the number ("*" standing for the largest number there is).
    virtual int SequenceSetContains(std::uint32_t handle, std::uint32_t number, bool& contained) = 0;
    // Gives back the reference that a Make call handed out.
    virtual void Release(std::uint32_t handle) = 0;
};
