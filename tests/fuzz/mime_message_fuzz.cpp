// The fuzz entry of the MIME reader: any bytes as a received message, then everything a
// caller reads of it (the decoded header fields, addresses, date, texts, every part's name,
// size and decoded data, the parts of each selection), the message written out as stored
// and for transport, and the stored form read again.
#include "mail/core/message.h"
#include "mail/core/mime_reader.h"
#include "mail/core/text_message.h"
#include "tests/mail_core/iconv_platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<QLMessage> Parse(const char* bytes, std::size_t length)
{
    auto_buffer<char>* source = new auto_buffer<char>();
    source->Append(bytes, length);
    QLMessageFactory factory;
    return std::unique_ptr<QLMessage>(ParseMessageFromBuffer(source, false, factory));
}

void ReadPart(QLMessage& message, QLMessagePart& part)
{
    part.GetContentType();
    part.GetContentDisposition();
    std::string name;
    mbyte_string decoded;
    if (part.GetFileName(name))
        message.DecodeHeaderText(name.c_str(), true, decoded);
    if (QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(&part)) {
        for (std::size_t i = 0; i < multipart->GetSubPartCount(); ++i)
            ReadPart(message, *multipart->GetSubPart(i));
        return;
    }
    part.GetDecodedData(false, true);
    basic_buffer<char>* body = part.GetBodyData();
    DecodeBodyText(body != nullptr ? body->Data() : nullptr, body != nullptr ? body->Length() : 0,
                   message.FindCharacterSet(part.GetCharset()), part.GetTransferEncoding(), true, true, decoded);
}

void ReadMessage(QLMessage& message)
{
    message.GetCharacterSet();
    for (QLHeaderField* field : message.GetRootPart()->GetHeader())
        message.GetDecodedFieldValue(*field, true);
    std::vector<std::string> addresses;
    message.GetFromAddresses(addresses);
    message.GetToAddresses(addresses);
    message.GetCcAddresses(addresses);
    message.GetBccAddresses(addresses);
    std::tm date = {};
    message.GetReceivedDateTime(date);
    mbyte_string text;
    message.GetPlainText(text);
    message.GetHtmlText(text);
    message.GetRawHeaderText(text);
    ReadPart(message, *message.GetRootPart());
    for (unsigned kind = PART_SELECT_INLINE; kind <= PART_SELECT_NON_BODIES; ++kind) {
        std::vector<QLMessagePart*> parts;
        message.GetParts(kind, parts);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            mbyte_string name;
            message.GetPartFileName(kind, i, name, 0);
            message.GetPartFileName(kind, i, name, PART_FILE_NAME_SAFE);
            std::uint32_t size = 0;
            message.GetPartSize(kind, i, true, size);
            message.GetPartData(kind, i, false);
            message.GetPartData(kind, i, true);
        }
    }
}

std::string Written(QLMessage& message, bool forTransport)
{
    QLMemoryStream stream(0, true);
    message.Write(stream, forTransport);
    std::unique_ptr<basic_buffer<char>> bytes(stream.TakeBuffer());
    return std::string(bytes->Data(), bytes->Length());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static IconvPlatform platform;
    SetPlatform(&platform);
    const std::unique_ptr<QLMessage> message = Parse(reinterpret_cast<const char*>(data), size);
    if (message == nullptr)
        return 0;
    ReadMessage(*message);
    Written(*message, true);
    const std::string stored = Written(*message, false);
    // the size a sender announces is what it then sends
    if (message->GetSize() != Written(*message, true).size())
        std::abort();
    if (const std::unique_ptr<QLMessage> again = Parse(stored.data(), stored.size()))
        ReadMessage(*again);
    return 0;
}
