// A message: a root part and, for a received message, the source bytes its parts point
// into, which the message shares with those parts. It decides which character set the
// message is read with, gives its texts, attachments, file names and sizes, and renders
// itself as MIME text.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/character_set.h"
#include "mail/core/header_encoding.h"
#include "mail/core/message_part.h"
#include "mail/core/streams.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// GetPartFileName flags.
enum : unsigned {
    // The name is made usable as a file name in a folder of the caller's choosing.
    PART_FILE_NAME_SAFE = 1,
};

class QLMessageBase {
public:
    virtual ~QLMessageBase() {}
    virtual QLMessagePart* GetRootPart() = 0;
    virtual const CS::CharacterSet* GetCharacterSet() = 0;
};

class QLMessage : public QLMessageBase, public QLCharacterSetResolver {
public:
    // Takes over the source bytes (or none) and the root part (or none).
    QLMessage(basic_buffer<char>* source, QLMessagePart* root);
    explicit QLMessage(QLMessagePart* root);
    QLMessage(const QLMessage&) = delete;
    QLMessage& operator=(const QLMessage&) = delete;
    ~QLMessage() override;

    QLMessagePart* GetRootPart() override;
    // The charset of the first HTML body, else of the first plain-text body, else of the
    // root part, as FindCharacterSet maps it.
    const CS::CharacterSet* GetCharacterSet() override;
    virtual bool GetPlainText(mbyte_string& text);
    virtual bool GetHtmlText(mbyte_string& text);
    // The parts of a PartSelection kind, in the order of the message (the first `limit` of
    // them at least); true when there are any.
    virtual bool GetParts(unsigned selection, std::vector<QLMessagePart*>& parts, std::size_t limit = kAllParts);
    // The index must be below the count of the kind's parts; null when it is not.
    virtual basic_buffer<char>* GetPartData(unsigned selection, std::size_t index, bool resourceFork);
    // The part's name decoded from header encoding (a default name when it has none);
    // PART_FILE_NAME_SAFE makes it usable as a file name. True when decoding succeeded.
    virtual bool GetPartFileName(unsigned selection, std::size_t index, mbyte_string& name, unsigned flags);
    // The "size" parameter of Content-Disposition; else, when computing, the length of the
    // decoded data; else 0 and false.
    virtual bool GetPartSize(unsigned selection, std::size_t index, bool compute, std::uint32_t& size);
    // The header block with its empty line, each byte as the unit of its value; false for a
    // message built in memory.
    virtual bool GetRawHeaderText(mbyte_string& text);

    // The whole message as MIME text, its last line ended. For transport (SMTP DATA) the
    // "BCC" field is left out, lines end in CR LF and lines that begin with "." get one more.
    bool Write(QLStream& stream, bool forTransport);
    // The bytes Write puts out for transport with CR LF line ends.
    std::size_t GetSize();

    // Sets the root part's field to the value in header encoding; an empty value removes
    // the field. False when the value cannot be encoded.
    bool SetField(const char* name, const mbyte_string& value);
    // RFC 2047 decoding with the message's character set; lenient decoding reads text the
    // set cannot convert through ToUnicodeFallback instead of failing.
    bool DecodeHeaderText(const char* text, bool lenient, mbyte_string& output);
    // Header encoding in the first character set that represents the whole text (see
    // EncodeHeaderTextW); false when none does.
    bool EncodeHeaderText(const mbyte_string& text, std::string& output, std::size_t firstLineOffset,
                          std::size_t lineWidth, std::size_t lineLimit = kMaxHeaderLineLength,
                          HeaderTextForm form = HeaderTextForm::PlainWherePossible);
    // iso-8859-1 is read as windows-1252 (as x-mac-roman-latin1 from one mail program that
    // mislabels its text); any other name as the registry has it.
    const CS::CharacterSet* FindCharacterSet(const char* name) override;
    // The field's unfolded value decoded into its decoded value, which is given; null
    // when it cannot be decoded.
    const mbyte_string* GetDecodedFieldValue(QLHeaderField& field, bool lenient);
    // The date of the first "Received" field whose date parses, kept after the first success.
    bool GetReceivedDateTime(std::tm& dateTime);
    // The bare addresses of the root part's field; false when it is absent. A list field is
    // read whole, an entry the grammar cannot take kept as written (ReadAddressField), so a
    // recipient field is never lost to one odd entry; the Sender field (one mailbox) gives
    // false also when it does not parse.
    bool GetFromAddresses(std::vector<std::string>& addresses);
    bool GetToAddresses(std::vector<std::string>& addresses);
    bool GetCcAddresses(std::vector<std::string>& addresses);
    bool GetBccAddresses(std::vector<std::string>& addresses);
    bool GetSenderAddresses(std::vector<std::string>& addresses);
    // The entries of To, CC and BCC, in that order, that can be no address (each holds a
    // control character and no well-formed angle address), as written.
    void GetLeftOutRecipients(std::vector<std::string>& entries);

protected:
    // What Write puts out before it ends the last line: the root part. `lineEnded` tells
    // whether that already ends with a line end.
    virtual bool WriteContent(QLStream& stream, bool forTransport, bool& lineEnded);
    // The text of the parts, each through its own transfer encoding and charset; false at
    // the first that cannot be converted.
    bool AppendPartsText(const std::vector<QLMessagePart*>& parts, mbyte_string& text);
    // Null when the index is not below the count.
    QLMessagePart* PartAt(unsigned selection, std::size_t index);
    bool GetAddresses(const char* field, std::vector<std::string>& addresses);
    // Takes the source bytes over and shares them with every part from `root` down whose
    // body lies in them, so that a part that outlives the message (one a caller kept, a
    // clone) still reads its body. Takes nothing when it throws.
    void TakeSource(basic_buffer<char>* source, QLMessagePart* root);

    std::shared_ptr<basic_buffer<char>> source_;
    QLMessagePart* root_;
    std::tm* receivedDate_ = nullptr;
};

// Whether bytes written with WriteTextLines end with a line end of their own: CR LF, a CR
// alone or a LF alone, as the reader takes them (kept as it is when not for transport).
bool EndsWithLineEnd(const char* bytes, std::size_t length);
// Undoes the transfer encoding (the raw bytes stand in when there is nothing to undo; the hard
// line breaks of quoted-printable become CR LF) and converts the bytes with the set; true when
// every byte converted. With the fallback a text the set cannot convert is read through
// ToUnicodeFallback instead (utf-8 with its ill-formed sequences replaced, any other set byte
// by byte), and the result is true.
bool DecodeBodyText(const char* bytes, std::size_t length, const CS::CharacterSet* set,
                    const char* transferEncoding, bool fallback, mbyte_string& text);
// Appends the text of each HTML body under the root, converted from HTML; the charsets are
// mapped as the message maps them when one is given, else by name. Always true.
bool HtmlPartsToText(QLMessagePart* root, QLMessage* message, mbyte_string& text);
// A name from a message made usable as a file name (IsValidFileName): characters that a
// long file name cannot hold (controls, separators, wildcards, < > " |) become "_", so do
// blanks and full stops at the end (which makes "." and ".." harmless), a device name
// (CON, LPT1 ...) gets "_" before it, and an empty name becomes "_".
void MakeSafeFileName(mbyte_string& name);
