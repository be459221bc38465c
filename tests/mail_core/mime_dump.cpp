// mime_dump: the MIME model seen from outside, for tests/tools/mime_roundtrip.py and
// tests/tools/python_email_messages.py.
//
// Reads records from standard input, each a line "<command> <length>" and that many bytes,
// and answers each with one line of JSON on standard output:
//   parse  the bytes are a message: what the library reads in it, the message written out
//          again (as stored and for transport), and what the library reads in that; a
//          part's file name is given as the part reads it and as its content fields give it;
//          a leaf of a message/ type also gives the library's reading of its decoded bytes
//          as a message of its own ("attached"); no message, and whether it was refused as
//          holding more parts or deeper multiparts than the library reads ("refused")
//   build  the bytes describe a message to build (tab-separated lines, values in hex):
//            field <name> <UTF-8 value>
//            contacts <field type> <UTF-8 display name or -> <address> ...   (address fields 1 to 6)
//            noguid                                  (the system makes no GUIDs for this message)
//            part <depth> text <encoding> <UTF-8 text>               (the best character set)
//            part <depth> text8 <encoding> <charset> <bytes>
//            part <depth> html <encoding> <charset or -> <bytes>
//            part <depth> data <encoding> <type> <disposition or -> <UTF-8 file name or -> <bytes>
//            part <depth> multi <subtype> [<boundary>]
//            cid <id>                                (the Content-ID of the part before)
//          parts come in document order, a sub-part one depth below its multipart; the
//          answer holds the message written out and what the library reads in it.
// Texts in JSON are UTF-16 units (\u escapes), bytes are base64; "-" in a description is no
// bytes.
#include "mail/core/address.h"
#include "mail/core/content_field.h"
#include "mail/core/header_encoding.h"
#include "mail/core/message.h"
#include "mail/core/mime_reader.h"
#include "mail/core/text_message.h"
#include "mail/core/transfer_encoding.h"
#include "mail/core/utf8.h"
#include "tests/mail_core/forwarding_platform.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include "tests/mail_core/iconv_platform.h"
#endif

namespace {

// ---- JSON

std::string JsonUnits(const mbyte_string& units)
{
    static const char digits[] = "0123456789abcdef";
    std::string json = "\"";
    for (const char16_t unit : units) {
        if (unit >= 0x20 && unit < 0x7F && unit != '"' && unit != '\\') {
            json += static_cast<char>(unit);
            continue;
        }
        json += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            json += digits[(unit >> shift) & 15];
    }
    return json + "\"";
}

std::string JsonBytes(const char* bytes, std::size_t length)
{
    mbyte_string units;
    QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(bytes, length, units);
    return JsonUnits(units);
}

std::string JsonText(const std::string& text)
{
    return JsonBytes(text.data(), text.size());
}

std::string JsonOptional(const char* text)
{
    return text != nullptr ? JsonText(text) : "null";
}

std::string JsonBase64(const char* bytes, std::size_t length)
{
    auto_buffer<char> encoded;
    Base64Encode(encoded, bytes, length);
    return "\"" + std::string(encoded.Data(), encoded.Length()) + "\"";
}

std::string JsonBase64(const basic_buffer<char>* buffer)
{
    return buffer != nullptr ? JsonBase64(buffer->Data(), buffer->Length()) : "null";
}

const char* JsonBool(bool value)
{
    return value ? "true" : "false";
}

std::string JsonList(const std::vector<std::string>& items)
{
    std::string json = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        json += (i != 0 ? "," : "") + items[i];
    return json + "]";
}

// ---- what the library reads in a message

std::unique_ptr<QLMessage> Parse(const std::string& bytes, QLReadFailure* failure = nullptr)
{
    auto_buffer<char>* source = new auto_buffer<char>();
    source->Append(bytes.data(), bytes.size());
    QLMessageFactory factory;
    return std::unique_ptr<QLMessage>(ParseMessageFromBuffer(source, false, factory, failure));
}

// `nesting`: how many attached messages deep the message lies.
std::string DumpMessage(QLMessage& message, int nesting);

// The file name as a caller reads it in the part's content fields: the "filename" of
// Content-Disposition, else the "name" of Content-Type.
std::string ContentFieldFileName(QLMessage& message, QLMessagePart& part)
{
    const struct {
        const char* field;
        const char* property;
        const char* parameter;
    } places[] = {{"Content-Disposition", "content_disposition", "filename"}, {"Content-Type", "mimetype", "name"}};
    for (const auto& place : places) {
        const auto found = part.GetHeader().FindField(place.field);
        if (found == part.GetHeader().end())
            continue;
        QLContent content;
        try {
            content.BuildData(*found, place.property, message.GetCharacterSet());
        } catch (const std::logic_error&) {
            continue;
        }
        if (const char16_t* value = content.FindParameterValue(place.parameter))
            return JsonUnits(value);
    }
    return "null";
}

std::string DumpPart(QLMessage& message, QLMessagePart& part, int nesting)
{
    std::ostringstream json;
    QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(&part);
    json << "{\"type\":" << JsonOptional(part.GetContentType()) << ",\"multipart\":" << JsonBool(multipart)
         << ",\"disposition\":" << JsonOptional(part.GetContentDisposition())
         << ",\"charset\":" << JsonText(part.GetCharset()) << ",\"cte\":" << JsonText(part.GetTransferEncoding());
    std::string name;
    const bool named = part.GetFileName(name);
    mbyte_string decodedName;
    message.DecodeHeaderText(name.c_str(), true, decodedName);
    json << ",\"filename\":" << (named ? JsonUnits(decodedName) : "null")
         << ",\"content_filename\":" << ContentFieldFileName(message, part);
    if (multipart != nullptr) {
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < multipart->GetSubPartCount(); ++i)
            parts.push_back(DumpPart(message, *multipart->GetSubPart(i), nesting));
        json << ",\"parts\":" << JsonList(parts) << "}";
        return json.str();
    }
    basic_buffer<char>* data = part.GetDecodedData(false);
    json << ",\"data\":" << JsonBase64(data);
    // an attached message (message/rfc822 and the like) as the library reads it by itself
    if (part.AsMessagePart() != nullptr && data != nullptr && nesting < kMaxMultipartDepth) {
        const std::unique_ptr<QLMessage> attached = Parse(std::string(data->Data(), data->Length()));
        json << ",\"attached\":" << (attached != nullptr ? DumpMessage(*attached, nesting + 1) : "null");
    }
    // a text as a caller reads it: what its charset cannot convert is read leniently
    if (part.HasContentType("text", nullptr) || part.HasDefaultContentType()) {
        basic_buffer<char>* body = part.GetBodyData();
        mbyte_string text;
        const bool converted = DecodeBodyText(body != nullptr ? body->Data() : nullptr,
                                              body != nullptr ? body->Length() : 0,
                                              message.FindCharacterSet(part.GetCharset()),
                                              part.GetTransferEncoding(), true, text);
        json << ",\"text\":" << (converted ? JsonUnits(text) : "null");
    }
    json << "}";
    return json.str();
}

std::string DumpSelection(QLMessage& message, unsigned kind)
{
    std::vector<QLMessagePart*> parts;
    message.GetParts(kind, parts);
    std::vector<std::string> items;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        mbyte_string name, safe;
        message.GetPartFileName(kind, i, name, 0);
        message.GetPartFileName(kind, i, safe, PART_FILE_NAME_SAFE);
        std::uint32_t size = 0;
        message.GetPartSize(kind, i, true, size);
        items.push_back("{\"name\":" + JsonUnits(name) + ",\"safe\":" + JsonUnits(safe) +
                        ",\"size\":" + std::to_string(size) + ",\"data\":" +
                        JsonBase64(message.GetPartData(kind, i, false)) + "}");
    }
    return JsonList(items);
}

std::string DumpAddresses(const std::vector<std::string>& addresses)
{
    std::vector<std::string> items;
    for (const std::string& address : addresses)
        items.push_back(JsonText(address));
    return JsonList(items);
}

std::string DumpMessage(QLMessage& message, int nesting)
{
    std::ostringstream json;
    json << "{\"kind\":\"" << (dynamic_cast<QLTextMessage*>(&message) != nullptr ? "text" : "mime") << "\"";
    json << ",\"charset\":" << JsonText(message.GetCharacterSet()->GetName());
    std::vector<std::string> fields;
    for (QLHeaderField* field : message.GetRootPart()->GetHeader()) {
        const mbyte_string* value = message.GetDecodedFieldValue(*field, true);
        fields.push_back("[" + JsonText(field->GetName()) + "," + (value != nullptr ? JsonUnits(*value) : "null") +
                         "]");
    }
    json << ",\"fields\":" << JsonList(fields);
    std::vector<std::string> addresses;
    message.GetFromAddresses(addresses);
    json << ",\"from\":" << DumpAddresses(addresses);
    message.GetToAddresses(addresses);
    json << ",\"to\":" << DumpAddresses(addresses);
    mbyte_string text;
    const bool plain = message.GetPlainText(text);
    json << ",\"plain\":" << (plain ? JsonUnits(text) : "null");
    const bool html = message.GetHtmlText(text);
    json << ",\"html\":" << (html ? JsonUnits(text) : "null");
    // the selections first: decoded bodies are kept, so attachments are decoded as a caller
    // that saves them has them decoded
    std::vector<std::string> kinds;
    for (unsigned kind = PART_SELECT_INLINE; kind <= PART_SELECT_NON_BODIES; ++kind)
        kinds.push_back(DumpSelection(message, kind));
    const std::string tree = DumpPart(message, *message.GetRootPart(), nesting);
    json << ",\"selections\":" << JsonList(kinds) << ",\"tree\":" << tree << "}";
    return json.str();
}

std::string Written(QLMessage& message, bool forTransport, bool& ok)
{
    QLMemoryStream stream(0, true);
    ok = message.Write(stream, forTransport);
    std::unique_ptr<basic_buffer<char>> bytes(stream.TakeBuffer());
    return std::string(bytes->Data(), bytes->Length());
}

// The message written out as stored and for transport, what the library reads in the
// stored form, and that form written again.
std::string Renderings(QLMessage& message)
{
    bool stored = false, transport = false, again = false;
    const std::string written = Written(message, false, stored);
    const std::string sent = Written(message, true, transport);
    std::ostringstream json;
    json << "\"written\":" << JsonBase64(written.data(), written.size()) << ",\"written_ok\":" << JsonBool(stored)
         << ",\"transport\":" << JsonBase64(sent.data(), sent.size()) << ",\"transport_ok\":" << JsonBool(transport)
         << ",\"size\":" << message.GetSize();
    const std::unique_ptr<QLMessage> reread = Parse(written);
    if (reread == nullptr) {
        json << ",\"reread\":null";
        return json.str();
    }
    const std::string rewritten = Written(*reread, false, again);
    json << ",\"reread\":" << DumpMessage(*reread, 0)
         << ",\"rewritten\":" << JsonBase64(rewritten.data(), rewritten.size());
    return json.str();
}

std::string ParseCommand(const std::string& bytes)
{
    QLReadFailure failure = QLReadFailure::None;
    const std::unique_ptr<QLMessage> message = Parse(bytes, &failure);
    if (message == nullptr)
        return std::string("{\"message\":null,\"refused\":") + JsonBool(failure == QLReadFailure::TooComplex) + "}";
    return "{\"message\":" + DumpMessage(*message, 0) + "," + Renderings(*message) + "}";
}

// ---- building

// "-" stands for no bytes.
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

mbyte_string Utf16FromHex(const std::string& hex)
{
    const std::string utf8 = FromHex(hex);
    auto_buffer<char16_t> units;
    DecodeUTF8(units, utf8.data(), static_cast<std::ptrdiff_t>(utf8.size()), false);
    return mbyte_string(units.Data(), units.Length());
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> items;
    std::istringstream stream(line);
    std::string item;
    while (std::getline(stream, item, '\t'))
        items.push_back(item);
    return items;
}

// A field as the exported part builders write it, from a value and one parameter or none.
std::string ContentFieldText(const std::string& value, const char* name, const mbyte_string& parameter)
{
    QLContent content;
    content.SetValue(value.c_str());
    if (name != nullptr)
        content.AddParameter(name, parameter.c_str());
    std::string text;
    if (!content.FormatFieldText(text))
        throw std::runtime_error("cannot write the field " + value);
    return text;
}

QLMessagePart* EncodedLeaf(const std::string& bytes, int code, const std::string& type)
{
    int chosen = 0;
    basic_buffer<char>* body = EncodeDataWithTransferEncoding(bytes.data(), bytes.size(), code, &chosen);
    if (body == nullptr)
        throw std::runtime_error("cannot encode a body");
    QLMessagePart* part = new QLMessagePart(false);
    part->SetBodyData(body);
    part->SetField("Content-Type", type);
    part->SetField("Content-Transfer-Encoding", TransferEncodingName(chosen));
    return part;
}

QLMessagePart* BuildPart(const std::vector<std::string>& items)
{
    const std::string& kind = items.at(2);
    if (kind == "multi") {
        QLMessageCompositePart* part = new QLMessageCompositePart(false);
        if (items.size() > 4)
            part->SetBoundary(FromHex(items[4]));
        const std::string& boundary = part->GetBoundary();
        mbyte_string units;
        QLCharacterSet::GetUSASCIICharacterSet()->ToUnicode(boundary.data(), boundary.size(), units);
        part->SetField("Content-Type", ContentFieldText("multipart/" + items.at(3), "boundary", units));
        return part;
    }
    const int code = std::stoi(items.at(3));
    if (kind == "text") {
        const mbyte_string text = Utf16FromHex(items.at(4));
        int chosen = 0;
        std::string charset;
        basic_buffer<char>* body = EncodeTextWithBestCharacterSet(text.data(), text.size(), code, &chosen, charset);
        if (body == nullptr)
            throw std::runtime_error("cannot encode a text");
        QLMessagePart* part = new QLMessagePart(false);
        part->SetBodyData(body);
        part->SetField("Content-Type", "text/plain;\r\tcharset=\"" + charset + "\"");
        part->SetField("Content-Transfer-Encoding", TransferEncodingName(chosen));
        return part;
    }
    if (kind == "text8")
        return EncodedLeaf(FromHex(items.at(5)), code, "text/plain;\r\tcharset=\"" + items.at(4) + "\"");
    if (kind == "html") {
        const std::string charset = items.at(4) != "-" ? ";\r\tcharset=\"" + items.at(4) + "\"" : "";
        return EncodedLeaf(FromHex(items.at(5)), code, "text/html" + charset);
    }
    if (kind == "data") {
        const std::string& disposition = items.at(5);
        const bool named = items.at(6) != "-";
        const mbyte_string name = named ? Utf16FromHex(items.at(6)) : mbyte_string();
        QLMessagePart* part =
            EncodedLeaf(FromHex(items.at(7)), code, ContentFieldText(items.at(4), named ? "name" : nullptr, name));
        if (disposition != "-")
            part->SetField("Content-Disposition", ContentFieldText(disposition, named ? "filename" : nullptr, name));
        return part;
    }
    throw std::runtime_error("unknown part kind " + kind);
}

std::string BuildCommand(const std::string& description)
{
    std::istringstream lines(description);
    std::string line;
    std::vector<std::pair<std::string, mbyte_string>> fields;
    std::vector<std::pair<int, QLAddress>> contacts;
    std::unique_ptr<NoGuidPlatform> noGuids;
    QLPartPtr root;
    QLMessagePart* last = nullptr;
    std::vector<QLMessageCompositePart*> open;  // the multipart at each depth
    while (std::getline(lines, line)) {
        const std::vector<std::string> items = SplitTabs(line);
        if (items.empty())
            continue;
        if (items[0] == "field") {
            fields.emplace_back(items.at(1), Utf16FromHex(items.at(2)));
            continue;
        }
        if (items[0] == "contacts") {
            QLAddress list;
            for (std::size_t i = 2; i + 1 < items.size(); i += 2)
                if (list.AddContact(Utf16FromHex(items[i]).c_str(), Utf16FromHex(items[i + 1]).c_str()) != 0)
                    throw std::runtime_error("contact refused");
            contacts.emplace_back(std::stoi(items.at(1)), list);
            continue;
        }
        if (items[0] == "noguid") {
            noGuids.reset(new NoGuidPlatform);
            continue;
        }
        if (items[0] == "cid") {
            if (last == nullptr || !last->SetContentId(FromHex(items.at(1)).c_str()))
                throw std::runtime_error("content id refused");
            continue;
        }
        const std::size_t depth = static_cast<std::size_t>(std::stoi(items.at(1)));
        QLPartPtr part(BuildPart(items));
        last = part.get();
        QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(part.get());
        open.resize(depth);
        if (depth == 0) {
            root = std::move(part);
        } else {
            open.at(depth - 1)->AddSubPart(part.get(), false);
            part.release();
        }
        open.push_back(multipart);
    }
    QLMessage message(root.release());
    message.GetRootPart()->SetField("MIME-Version", "1.0");
    for (const auto& field : fields)
        if (!message.SetField(field.first.c_str(), field.second))
            throw std::runtime_error("cannot set " + field.first);
    for (const auto& list : contacts)
        if (SetContactListField(list.second, message, list.first) != 0)
            throw std::runtime_error("cannot set the contacts of field " + std::to_string(list.first));
    return "{\"message\":" + DumpMessage(message, 0) + "," + Renderings(message) + "}";
}

bool ReadRecord(std::string& command, std::string& bytes)
{
    std::string header;
    if (!std::getline(std::cin, header))
        return false;
    std::istringstream fields(header);
    std::size_t length = 0;
    if (!(fields >> command >> length))
        return false;
    bytes.assign(length, '\0');
    return length == 0 || static_cast<bool>(std::cin.read(&bytes[0], static_cast<std::streamsize>(length)));
}

} // namespace

int main()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#else
    static IconvPlatform platform;
    SetPlatform(&platform);
#endif
    std::string command, bytes;
    while (ReadRecord(command, bytes)) {
        std::string answer;
        try {
            if (command == "parse")
                answer = ParseCommand(bytes);
            else if (command == "build")
                answer = BuildCommand(bytes);
            else
                answer = "{\"error\":\"unknown command\"}";
        } catch (const std::exception& error) {
            answer = "{\"error\":" + JsonText(error.what()) + "}";
        }
        std::cout << answer << "\n" << std::flush;
    }
    return 0;
}
