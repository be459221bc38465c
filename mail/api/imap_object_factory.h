// The exported interface's side of the IMAP parser's factory: the objects are the handles
// a caller receives.
#pragma once

#include "mail/transport/imap_object_factory.h"

class QuelImapObjectFactory : public ImapObjectFactory {
public:
    int MakeStringList(const std::vector<std::string>& strings, std::uint32_t& handle) override;
    int MakeSequenceSetFromText(const char* text, std::size_t length, std::uint32_t& handle) override;
    int MakeSequenceSetFromNumbers(const std::vector<std::uint32_t>& numbers, std::uint32_t& handle) override;
    int MakeContactList(const std::vector<std::pair<mbyte_string, mbyte_string>>& contacts,
                        std::uint32_t& handle) override;
    int MakeContentField(const mbyte_string& value,
                         const std::vector<std::pair<std::string, mbyte_string>>& parameters,
                         std::uint32_t& handle) override;
    int SequenceSetTextOfNumbers(const std::vector<std::uint32_t>& numbers, std::string& text) override;
    int SequenceSetContains(std::uint32_t handle, std::uint32_t number, bool& contained) override;
    void Release(std::uint32_t handle) override;
};

// The one factory of the library; it keeps no state.
ImapObjectFactory& GetImapObjectFactory();
