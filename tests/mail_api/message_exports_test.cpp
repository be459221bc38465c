// The message and message-part exports: parts of each kind with their fields and transfer
// encodings, the part tree and its ownership, header and address fields, parsing and
// rendering.
#include "mail/api/handles.h"
#include "mail/api/message_objects.h"
#include "mail/api/quelto.h"
#include "mail/core/header_grammar.h"
#include "mail/core/message_part.h"
#include "tests/mail_api/counted_allocations.h"
#include "tests/mail_api/full_tables.h"
#include "tests/mail_api/received_scores.h"
#include "tests/mail_api/thread_time.h"
#include "tests/mail_core/hex_text.h"
#include "tests/mail_core/nested_groups.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Rendered(QuelHandle message)
{
    const char* data = nullptr;
    int header = 0, total = 0;
    EXPECT_EQ(QuelMessageGetData(message, &data, &header, &total), QUEL_OK);
    return data != nullptr ? std::string(data, static_cast<std::size_t>(total)) : std::string();
}

QuelHandle Field(const wchar_t* value, const wchar_t* name = nullptr, const wchar_t* parameter = nullptr)
{
    QuelOpaqueContentField field = 0;
    EXPECT_EQ(QuelContentFieldCreate(&field, value), QUEL_OK);
    if (name != nullptr) {
        EXPECT_EQ(QuelContentFieldAddParameter(field, name, parameter), QUEL_OK);
    }
    return field;
}

QuelPartDescription Html(const std::string& text, int encoding = QUEL_ENCODING_AUTO)
{
    QuelPartDescription description = {};
    description.version = 1;
    description.transferEncoding = encoding;
    description.kind = QUEL_PART_HTML;
    description.content.html.text = text.c_str();
    description.content.html.length = static_cast<int>(text.size());
    return description;
}

int Create(const QuelPartDescription& description, QuelHandle& part)
{
    return QuelMessagePartCreate(&part, &description, 0);
}

// The part rendered as the root of a message, then the message released.
std::string RenderPart(QuelHandle part)
{
    QuelOpaqueMessage message = 0;
    EXPECT_EQ(QuelMessageCreate(&message, part), QUEL_OK);
    const std::string text = Rendered(message);
    EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
    return text;
}

bool Has(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

TEST(PartExports, TransferEncodingsOfHtmlParts)
{
    struct Case {
        const char* name;
        std::string text;
        int encoding;
        int result;
        const char* header;  // expected Content-Transfer-Encoding
    } cases[] = {
        {"ASCII lines choose 7bit", "<p>a</p>\r\n<p>b</p>\r\n", QUEL_ENCODING_AUTO, QUEL_OK, "7bit"},
        {"8-bit text chooses quoted-printable", "<p>f\xc3\xbcr</p>\r\n", QUEL_ENCODING_AUTO, QUEL_OK,
         "quoted-printable"},
        {"binary chooses base64", std::string("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89", 10), QUEL_ENCODING_AUTO,
         QUEL_OK, "base64"},
        {"forced base64", "<p>a</p>", QUEL_ENCODING_BASE64, QUEL_OK, "base64"},
        {"7bit asked for 7bit data", "<p>a</p>\r\n", QUEL_ENCODING_7BIT, QUEL_OK, "7bit"},
        {"7bit refused for 8-bit data", "<p>f\xc3\xbcr</p>\r\n", QUEL_ENCODING_7BIT, QUEL_ERR_INVALID_ARGUMENT, nullptr},
        {"7bit refused for a long line", std::string(100, 'a'), QUEL_ENCODING_7BIT, QUEL_ERR_INVALID_ARGUMENT, nullptr},
        {"unknown encoding", "<p>a</p>", 4, QUEL_ERR_INVALID_ARGUMENT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuelHandle part = 7;
        ASSERT_EQ(Create(Html(c.text, c.encoding), part), c.result);
        if (c.result != QUEL_OK)
            continue;
        const std::string text = RenderPart(part);
        EXPECT_TRUE(Has(text, std::string("Content-Transfer-Encoding: ") + c.header + "\r\n")) << text;
        EXPECT_TRUE(Has(text, "Content-Type: text/html\r\n")) << text;
        QuelPartData data = {};
        ASSERT_EQ(QuelMessagePartGetData(part, &data, 0), QUEL_OK);
        EXPECT_EQ(data.kind, QUEL_PART_DATA_HTML);
        EXPECT_EQ(std::string(data.data.bytes, static_cast<std::size_t>(data.extent.length)), c.text);
        EXPECT_EQ(QuelObjectRelease(part), QUEL_OK);
    }
}

TEST(PartExports, TextPartsGetTheirTypeAndCharsetFromTheLibrary)
{
    const std::string latin = "Gr\xfc\xdf" "e\r\n.\r\n";
    QuelPartDescription text = {};
    text.kind = QUEL_PART_TEXT;
    text.content.text.text = latin.c_str();
    text.content.text.length = static_cast<int>(latin.size());
    text.content.text.charset = 43;
    QuelHandle part = 0;
    EXPECT_EQ(Create(text, part), QUEL_ERR_INVALID_ARGUMENT);
    text.content.text.charset = -1;
    EXPECT_EQ(Create(text, part), QUEL_ERR_INVALID_ARGUMENT);
    // the caller may not name the type or the charset of a text part
    text.content.text.charset = 0;
    text.contentType = Field(L"text/plain");
    EXPECT_EQ(Create(text, part), QUEL_ERR_INVALID_ARGUMENT);
    QuelObjectRelease(text.contentType);
    text.contentType = Field(nullptr, L"charset", L"utf-8");
    EXPECT_EQ(Create(text, part), QUEL_ERR_INVALID_ARGUMENT);
    QuelObjectRelease(text.contentType);
    text.contentType = 0;

    const wchar_t unicode[] = L"Gr\x00fc\x00df" L"e \x20ac\r\n";
    QuelPartDescription wide = {};
    wide.kind = QUEL_PART_UNICODE_TEXT;
    wide.content.unicodeText.text = unicode;
    wide.content.unicodeText.length = static_cast<int>(wcslen(unicode));
    ASSERT_EQ(Create(wide, part), QUEL_OK);
    const std::string rendered = RenderPart(part);
    EXPECT_TRUE(Has(rendered, "Content-Type: text/plain;\r\n\tcharset=\"")) << rendered;
    QuelPartData data = {};
    ASSERT_EQ(QuelMessagePartGetData(part, &data, 0), QUEL_OK);
    EXPECT_EQ(data.kind, QUEL_PART_DATA_TEXT_UNICODE);
    EXPECT_EQ(std::wstring(data.data.text, static_cast<std::size_t>(data.extent.length)), unicode);
    EXPECT_TRUE(data.contentType != 0 && QuelContentFieldFindParameterValue(data.contentType, L"charset") != nullptr);
    ASSERT_EQ(QuelMessagePartGetData(part, &data, 1), QUEL_OK);
    EXPECT_EQ(data.kind, QUEL_PART_DATA_TEXT_BYTES);
    EXPECT_EQ(QuelMessagePartGetData(part, &data, 2), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(part), QUEL_OK);
}

TEST(PartExports, AttachmentsFromMemoryAndFromFiles)
{
    const std::string bytes("\x00\x01\xff\r\n.", 6);
    QuelPartDescription data = {};
    data.kind = QUEL_PART_DATA;
    data.content.data.bytes = bytes.data();
    data.content.data.size = static_cast<int>(bytes.size());
    QuelHandle part = 0;
    // neither a type nor a name: nothing to call it
    EXPECT_EQ(Create(data, part), QUEL_ERR_INVALID_ARGUMENT);
    data.contentType = Field(nullptr, L"name", L"photo.png");
    data.contentId = L"photo@example.test";
    ASSERT_EQ(Create(data, part), QUEL_OK);
    QuelObjectRelease(data.contentType);
    std::string text = RenderPart(part);
    EXPECT_TRUE(Has(text, "Content-ID: <photo@example.test>\r\n")) << text;
    EXPECT_TRUE(Has(text, "Content-Type: image/png;\r\n\tname=\"photo.png\"")) << text;
    QuelPartData read = {};
    ASSERT_EQ(QuelMessagePartGetData(part, &read, 0), QUEL_OK);
    EXPECT_EQ(read.kind, QUEL_PART_DATA_OTHER);
    EXPECT_EQ(std::string(read.data.bytes, static_cast<std::size_t>(read.extent.length)), bytes);
    EXPECT_EQ(std::wstring(read.contentId), L"photo@example.test");
    EXPECT_EQ(read.transferEncoding, QUEL_ENCODING_BASE64);
    EXPECT_EQ(QuelObjectRelease(part), QUEL_OK);
    data.contentType = 0;
    data.contentId = L"ph\x00f6to";
    data.contentType = Field(L"application/octet-stream");
    EXPECT_EQ(Create(data, part), QUEL_ERR_INVALID_ARGUMENT);
    QuelObjectRelease(data.contentType);

    wchar_t folder[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    swprintf(path, MAX_PATH, L"%lsgrades %lu.csv", folder, GetCurrentProcessId());
    FILE* file = _wfopen(path, L"wb");
    ASSERT_NE(file, nullptr);
    std::fwrite("a;b\r\n1;2\r\n", 1, 10, file);
    std::fclose(file);
    QuelPartDescription fromFile = {};
    fromFile.kind = QUEL_PART_FILE;
    fromFile.content.file.path = path;
    fromFile.contentDisposition = Field(L"attachment");
    ASSERT_EQ(Create(fromFile, part), QUEL_OK);
    text = RenderPart(part);
    EXPECT_TRUE(Has(text, "\tname=\"grades ")) << text;
    EXPECT_TRUE(Has(text, "Content-Disposition: attachment;\r\n\tfilename=\"grades ")) << text;
    EXPECT_TRUE(Has(text, "\r\n\r\na;b\r\n1;2\r\n")) << text;
    EXPECT_EQ(QuelObjectRelease(part), QUEL_OK);
    DeleteFileW(path);
    EXPECT_EQ(Create(fromFile, part), QUEL_ERR_FILE);
    fromFile.content.file.path = L"no folder";
    EXPECT_EQ(Create(fromFile, part), QUEL_ERR_INVALID_ARGUMENT);
    QuelObjectRelease(fromFile.contentDisposition);
}

// The Content-ID goes between "<" and ">" as it is: only a msg-id is taken, so that nothing
// of it can end the field and add fields or body lines, in the stored form as in the sent,
// and only one that leaves the field's line within 998 octets.
TEST(PartExports, AContentIdMustBeAMessageId)
{
    const std::string html = "<p>x</p>\r\n";
    const std::wstring longest = std::wstring(984 - 15, L'i') + L"@school.example";
    const std::wstring tooLong = L"i" + longest;
    const struct {
        const wchar_t* id;
        int result;
    } cases[] = {
        {L"photo@example.test", QUEL_OK},
        {L"part1.06090408.01060107@[192.0.2.1]", QUEL_OK},
        {L"x>\nBcc: hidden@evil.test\nContent-Type: text/html\n\ninjected@x", QUEL_ERR_INVALID_ARGUMENT},
        {L"x>\r\nBcc: hidden@evil.test", QUEL_ERR_INVALID_ARGUMENT},
        {L"photo", QUEL_ERR_INVALID_ARGUMENT},
        {L"<photo@example.test>", QUEL_ERR_INVALID_ARGUMENT},
        {L"pho to@example.test", QUEL_ERR_INVALID_ARGUMENT},
        {L"photo@example.test>", QUEL_ERR_INVALID_ARGUMENT},
        {L"", QUEL_ERR_INVALID_ARGUMENT},
        {longest.c_str(), QUEL_OK},
        {tooLong.c_str(), QUEL_ERR_INVALID_ARGUMENT},
    };
    for (const auto& c : cases) {
        QuelPartDescription description = Html(html);
        description.contentId = c.id;
        QuelHandle part = 0;
        ASSERT_EQ(Create(description, part), c.result);
        if (c.result != QUEL_OK)
            continue;
        const std::string text = RenderPart(part);
        const std::string line = "Content-ID: <" + std::string(c.id, c.id + wcslen(c.id)) + ">";
        EXPECT_TRUE(Has(text, "\r\n" + line + "\r\n") || text.compare(0, line.size() + 2, line + "\r\n") == 0)
            << text.substr(0, 200);
        EXPECT_LE(line.size(), 998u);
        EXPECT_EQ(QuelObjectRelease(part), QUEL_OK);
    }
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u);
}

// A caller's boundary is the delimiter text itself: written as it is, also when it reads
// like an encoded word.
TEST(PartExports, ACallersBoundaryIsWrittenAsItIs)
{
    QuelHandle first = 0, second = 0, multipart = 0;
    ASSERT_EQ(Create(Html("<p>1</p>"), first), QUEL_OK);
    ASSERT_EQ(Create(Html("<p>2</p>"), second), QUEL_OK);
    QuelPartDescription description = {};
    description.kind = QUEL_PART_MULTIPART;
    description.contentType = Field(L"multipart/alternative", L"boundary", L"=?x?q?y?=");
    const QuelOpaqueMessagePart parts[] = {first, second};
    description.content.multipart.count = 2;
    description.content.multipart.parts = parts;
    ASSERT_EQ(Create(description, multipart), QUEL_OK);
    QuelObjectRelease(description.contentType);
    const std::string text = RenderPart(multipart);
    EXPECT_TRUE(Has(text, "Content-Type: multipart/alternative;\r\n\tboundary=\"=?x?q?y?=\"\r\n")) << text;
    EXPECT_TRUE(Has(text, "\r\n--=?x?q?y?=\r\nContent-Transfer-Encoding: 7bit\r\n")) << text;
    EXPECT_TRUE(Has(text, "\r\n--=?x?q?y?=--\r\n")) << text;
    // and read back as the same two parts
    QuelOpaqueMessage parsed = 0;
    ASSERT_EQ(QuelMessageCreateFromData(&parsed, text.data(), static_cast<int>(text.size())), QUEL_OK);
    QuelOpaqueMessagePart root = 0;
    ASSERT_EQ(QuelMessageGetRootPart(parsed, &root), QUEL_OK);
    unsigned count = 0;
    ASSERT_EQ(QuelMessagePartGetSubParts(root, nullptr, &count), QUEL_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(QuelObjectRelease(parsed), QUEL_OK);
    for (QuelHandle handle : {multipart, first, second})
        EXPECT_EQ(QuelObjectRelease(handle), QUEL_OK);
}

// Attachments in quoted-printable, sent by the library or received, come back from
// QuelMessagePartGetData with the bytes they were sent with: a hard line break is the CR LF it
// stands for.
TEST(PartExports, QuotedPrintableAttachmentsComeBackAsSent)
{
    struct Attachment {
        const wchar_t* type;
        const wchar_t* name;
        std::string bytes;
    } const attachments[] = {
        {L"text/plain", L"notes.txt", "M\xfcller\r\nline two\r\n"},
        {L"text/csv", L"scores.csv", "name;score\r\n\"J\xf6rg\";15,5\r\nno line break at the end"},
    };
    const wchar_t note[] = L"See the files.\r\n";
    QuelPartDescription text = {};
    text.kind = QUEL_PART_UNICODE_TEXT;
    text.content.unicodeText.text = note;
    text.content.unicodeText.length = static_cast<int>(wcslen(note));
    QuelHandle body = 0;
    ASSERT_EQ(Create(text, body), QUEL_OK);
    std::vector<QuelOpaqueMessagePart> parts = {body};
    for (const Attachment& a : attachments) {
        QuelPartDescription data = {};
        data.kind = QUEL_PART_DATA;
        data.transferEncoding = QUEL_ENCODING_QUOTED_PRINTABLE;
        data.contentType = Field(a.type, L"name", a.name);
        data.contentDisposition = Field(L"attachment");
        data.content.data.bytes = a.bytes.data();
        data.content.data.size = static_cast<int>(a.bytes.size());
        QuelHandle part = 0;
        ASSERT_EQ(Create(data, part), QUEL_OK);
        QuelObjectRelease(data.contentType);
        QuelObjectRelease(data.contentDisposition);
        parts.push_back(part);
    }
    QuelPartDescription mixed = {};
    mixed.kind = QUEL_PART_MULTIPART;
    mixed.contentType = Field(L"multipart/mixed");
    mixed.content.multipart.count = static_cast<int>(parts.size());
    mixed.content.multipart.parts = parts.data();
    QuelHandle multipart = 0;
    ASSERT_EQ(Create(mixed, multipart), QUEL_OK);
    QuelObjectRelease(mixed.contentType);
    const std::string sent = RenderPart(multipart);
    EXPECT_TRUE(Has(sent, "M=FCller\r\nline two\r\n")) << sent;

    // as sent, and as received with the first one named by its type alone
    const std::string received =
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"qp\"\r\n\r\n"
        "--qp\r\nContent-Type: text/plain\r\n\r\nSee the files.\r\n"
        "--qp\r\nContent-Type: text/plain; charset=iso-8859-1; name=\"notes.txt\"\r\n"
        "Content-Disposition: attachment\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
        "M=FCller\r\nline two\r\n\r\n"
        "--qp\r\nContent-Type: text/csv\r\nContent-Disposition: attachment; filename=\"scores.csv\"\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
        "name;score\r\n\"J=F6rg\";15,5\r\nno line break at the end=\r\n--qp--\r\n";
    for (const std::string& source : {sent, received}) {
        QuelOpaqueMessage message = 0;
        ASSERT_EQ(QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size())), QUEL_OK);
        QuelOpaqueMessagePart root = 0;
        ASSERT_EQ(QuelMessageGetRootPart(message, &root), QUEL_OK);
        QuelOpaqueMessagePart read[3] = {};
        unsigned count = 3;
        ASSERT_EQ(QuelMessagePartGetSubParts(root, read, &count), QUEL_OK);
        ASSERT_EQ(count, 3u);
        for (unsigned i = 1; i < count; ++i) {
            QuelPartData data = {};
            ASSERT_EQ(QuelMessagePartGetData(read[i], &data, 0), QUEL_OK);
            EXPECT_EQ(data.kind, QUEL_PART_DATA_OTHER);
            EXPECT_EQ(data.transferEncoding, QUEL_ENCODING_QUOTED_PRINTABLE);
            EXPECT_EQ(std::string(data.data.bytes, static_cast<std::size_t>(data.extent.length)),
                      attachments[i - 1].bytes);
        }
        EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
    }
    EXPECT_EQ(QuelObjectRelease(multipart), QUEL_OK);
    for (QuelHandle part : parts)
        EXPECT_EQ(QuelObjectRelease(part), QUEL_OK);
}

// An attachment made from the caller's bytes reads back as those bytes, their CR LF line
// ends included: as it was made, once a message labels it 8bit, and once its message has
// been rendered and read again.
TEST(PartExports, AttachmentsTheLibraryMadeReadBackWithTheirLineEnds)
{
    const struct {
        const char* what;
        int encoding;
        int used;
        std::string bytes;
    } cases[] = {
        {"chosen 7bit", QUEL_ENCODING_AUTO, QUEL_ENCODING_7BIT, "name;score\r\nAnn;15\r\nBen;12\r\n"},
        {"asked 7bit", QUEL_ENCODING_7BIT, QUEL_ENCODING_7BIT, "name;score\r\nAnn;15\r\nBen;12\r\n"},
        {"no line end at the end", QUEL_ENCODING_AUTO, QUEL_ENCODING_7BIT, "one\r\n\r\ntwo"},
        {"quoted-printable", QUEL_ENCODING_QUOTED_PRINTABLE, QUEL_ENCODING_QUOTED_PRINTABLE, "M\xfcller\r\nx\r\n"},
        {"base64", QUEL_ENCODING_BASE64, QUEL_ENCODING_BASE64, "a\r\nb\r\n"},
    };
    const auto read = [](QuelHandle part) {
        QuelPartData data = {};
        EXPECT_EQ(QuelMessagePartGetData(part, &data, 0), QUEL_OK);
        EXPECT_EQ(data.kind, QUEL_PART_DATA_OTHER);
        return std::string(data.data.bytes, static_cast<std::size_t>(data.extent.length));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuelPartDescription data = {};
        data.kind = QUEL_PART_DATA;
        data.transferEncoding = c.encoding;
        data.contentType = Field(L"text/csv", L"name", L"scores.csv");
        data.contentDisposition = Field(L"attachment");
        data.content.data.bytes = c.bytes.data();
        data.content.data.size = static_cast<int>(c.bytes.size());
        QuelHandle part = 0;
        ASSERT_EQ(Create(data, part), QUEL_OK);
        QuelObjectRelease(data.contentType);
        QuelObjectRelease(data.contentDisposition);
        QuelPartData made = {};
        ASSERT_EQ(QuelMessagePartGetData(part, &made, 0), QUEL_OK);
        EXPECT_EQ(made.transferEncoding, c.used);
        EXPECT_EQ(read(part), c.bytes);

        QuelOpaqueMessage message = 0;
        ASSERT_EQ(QuelMessageCreate(&message, part), QUEL_OK);
        if (c.used == QUEL_ENCODING_7BIT) {
            ASSERT_EQ(QuelMessageSetField(message, L"Content-Transfer-Encoding", L"8bit", QUEL_FIELD_NAMED), QUEL_OK);
            EXPECT_EQ(read(part), c.bytes);
        }
        const std::string rendered = Rendered(message);
        QuelOpaqueMessage back = 0;
        ASSERT_EQ(QuelMessageCreateFromData(&back, rendered.data(), static_cast<int>(rendered.size())), QUEL_OK);
        QuelOpaqueMessagePart root = 0;
        ASSERT_EQ(QuelMessageGetRootPart(back, &root), QUEL_OK);
        // a body without a line end at its end gets one on the way: the message's last line ends
        const std::string expected = c.bytes.back() == '\n' ? c.bytes : c.bytes + "\r\n";
        EXPECT_EQ(read(root), expected);
        EXPECT_EQ(QuelObjectRelease(back), QUEL_OK);
        EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
        EXPECT_EQ(QuelObjectRelease(part), QUEL_OK);
    }

    wchar_t folder[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    swprintf(path, MAX_PATH, L"%lsroster %lu.csv", folder, GetCurrentProcessId());
    FILE* file = _wfopen(path, L"wb");
    ASSERT_NE(file, nullptr);
    const std::string roster = "name;id\r\nAnn;7\r\n";
    std::fwrite(roster.data(), 1, roster.size(), file);
    std::fclose(file);
    QuelPartDescription fromFile = {};
    fromFile.kind = QUEL_PART_FILE;
    fromFile.content.file.path = path;
    QuelHandle part = 0;
    ASSERT_EQ(Create(fromFile, part), QUEL_OK);
    DeleteFileW(path);
    EXPECT_EQ(read(part), roster);
    EXPECT_EQ(QuelObjectRelease(part), QUEL_OK);
}

// A part kept from a received message outlives it: after the message is released (and its
// memory has gone to another message of the same size) the part is read, decoded and
// forwarded as it was received.
TEST(PartExports, APartKeptFromAReceivedMessageOutlivesIt)
{
    const ReceivedScores scores = MakeReceivedScores();
    const std::string& received = scores.message;
    const std::string& notes = scores.notes;
    const std::string& bytes = scores.bytes;
    const std::string& encoded = scores.encoded;
    QuelOpaqueMessage message = 0;
    ASSERT_EQ(QuelMessageCreateFromData(&message, received.data(), static_cast<int>(received.size())), QUEL_OK);
    QuelOpaqueMessagePart root = 0;
    ASSERT_EQ(QuelMessageGetRootPart(message, &root), QUEL_OK);
    QuelOpaqueMessagePart kept[2] = {};
    unsigned n = 2;
    ASSERT_EQ(QuelMessagePartGetSubParts(root, kept, &n), QUEL_OK);
    ASSERT_EQ(n, 2u);
    for (QuelHandle part : kept)
        ASSERT_EQ(QuelObjectAddRef(part), QUEL_OK);
    ASSERT_EQ(QuelObjectRelease(message), QUEL_OK);
    const std::string filler(received.size(), 'x');
    QuelOpaqueMessage other = 0;
    ASSERT_EQ(QuelMessageCreateFromData(&other, filler.data(), static_cast<int>(filler.size())), QUEL_OK);

    QuelOpaqueMessage owner = 7;
    ASSERT_EQ(QuelMessagePartGetMessage(kept[1], &owner), QUEL_OK);
    EXPECT_EQ(owner, 0u);
    QuelPartData data = {};
    ASSERT_EQ(QuelMessagePartGetData(kept[0], &data, 1), QUEL_OK);
    EXPECT_EQ(data.kind, QUEL_PART_DATA_TEXT_BYTES);
    EXPECT_EQ(std::string(data.data.bytes, static_cast<std::size_t>(data.extent.length)), notes);
    ASSERT_EQ(QuelMessagePartGetData(kept[1], &data, 0), QUEL_OK);
    EXPECT_EQ(data.kind, QUEL_PART_DATA_OTHER);
    EXPECT_EQ(data.transferEncoding, QUEL_ENCODING_BASE64);
    EXPECT_EQ(std::string(data.data.bytes, static_cast<std::size_t>(data.extent.length)), bytes);

    // forwarded: sent as it was received
    QuelPartDescription mixed = {};
    mixed.kind = QUEL_PART_MULTIPART;
    mixed.contentType = Field(L"multipart/mixed");
    mixed.content.multipart.count = 2;
    mixed.content.multipart.parts = kept;
    QuelHandle forward = 0;
    ASSERT_EQ(Create(mixed, forward), QUEL_OK);
    QuelObjectRelease(mixed.contentType);
    QuelOpaqueMessage sent = 0;
    ASSERT_EQ(QuelMessageCreate(&sent, forward), QUEL_OK);
    ASSERT_EQ(QuelMessageSetField(sent, nullptr, L"Fwd: scores", QUEL_FIELD_SUBJECT), QUEL_OK);
    const std::string rendered = Rendered(sent);
    EXPECT_TRUE(Has(rendered, "\r\n\r\n" + notes)) << rendered;
    EXPECT_TRUE(Has(rendered, "\r\n\r\n" + encoded)) << rendered;
    QuelOpaqueMessage back = 0;
    ASSERT_EQ(QuelMessageCreateFromData(&back, rendered.data(), static_cast<int>(rendered.size())), QUEL_OK);
    ASSERT_EQ(QuelMessageGetRootPart(back, &root), QUEL_OK);
    QuelOpaqueMessagePart read[2] = {};
    n = 2;
    ASSERT_EQ(QuelMessagePartGetSubParts(root, read, &n), QUEL_OK);
    ASSERT_EQ(QuelMessagePartGetData(read[1], &data, 0), QUEL_OK);
    EXPECT_EQ(std::string(data.data.bytes, static_cast<std::size_t>(data.extent.length)), bytes);

    for (QuelHandle handle : {back, other, sent, forward, kept[0], kept[1]})
        EXPECT_EQ(QuelObjectRelease(handle), QUEL_OK);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE).CountLive(), 0u);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u);
}

TEST(PartExports, MultipartsOwnTheirPartsAndRefuseLoops)
{
    QuelHandle first = 0, second = 0, multipart = 0, other = 0;
    ASSERT_EQ(Create(Html("<p>1</p>"), first), QUEL_OK);
    ASSERT_EQ(Create(Html("<p>2</p>"), second), QUEL_OK);
    QuelPartDescription description = {};
    description.kind = QUEL_PART_MULTIPART;
    // a multipart without a multipart type is refused and leaves nothing behind
    EXPECT_EQ(Create(description, multipart), QUEL_ERR_INVALID_ARGUMENT);
    description.contentType = Field(L"multipart/mixed", L"boundary", L"b o\"und");
    EXPECT_EQ(Create(description, multipart), QUEL_ERR_INVALID_ARGUMENT);
    QuelObjectRelease(description.contentType);
    description.contentType = Field(L"multipart/mixed");
    const QuelOpaqueMessagePart parts[] = {first, second};
    description.content.multipart.count = 2;
    description.content.multipart.parts = parts;
    ASSERT_EQ(Create(description, multipart), QUEL_OK);
    description.content.multipart.count = 0;
    ASSERT_EQ(Create(description, other), QUEL_OK);
    QuelObjectRelease(description.contentType);

    int count = 0;
    ASSERT_EQ(QuelObjectGetRefCount(first, &count), QUEL_OK);
    EXPECT_EQ(count, 2);
    // a part has one owner; a multipart cannot hold itself or its own ancestor
    EXPECT_EQ(QuelMessagePartAddSubParts(other, &first, 1), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelMessagePartAddSubParts(other, &other, 1), QUEL_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(QuelMessagePartAddSubParts(multipart, &other, 1), QUEL_OK);
    EXPECT_EQ(QuelMessagePartAddSubParts(other, &multipart, 1), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelMessagePartAddSubParts(first, &second, 1), QUEL_ERR_INVALID_ARGUMENT);

    unsigned n = 0;
    ASSERT_EQ(QuelMessagePartGetSubParts(multipart, nullptr, &n), QUEL_OK);
    EXPECT_EQ(n, 3u);
    QuelOpaqueMessagePart got[3] = {};
    n = 1;
    ASSERT_EQ(QuelMessagePartGetSubParts(multipart, got, &n), QUEL_OK);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(got[0], first);
    EXPECT_EQ(QuelMessagePartGetSubParts(first, got, &n), QUEL_ERR_INVALID_ARGUMENT);

    // the owner's last reference is not the caller's to give
    EXPECT_EQ(QuelObjectRelease(first), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(first), QUEL_ERR_INVALID_ARGUMENT);
    QuelOpaqueMessage message = 0;
    ASSERT_EQ(QuelMessageCreate(&message, multipart), QUEL_OK);
    QuelOpaqueMessage owner = 0;
    ASSERT_EQ(QuelMessagePartGetMessage(first, &owner), QUEL_OK);
    EXPECT_EQ(owner, message);
    QuelPartData data = {};
    ASSERT_EQ(QuelMessagePartGetData(multipart, &data, 0), QUEL_OK);
    EXPECT_EQ(data.kind, QUEL_PART_DATA_MULTIPART);
    ASSERT_EQ(data.data.subPartCount, 3u);
    EXPECT_EQ(data.extent.parts[1], second);
    EXPECT_NE(QuelContentFieldFindParameterValue(data.contentType, L"boundary"), nullptr);

    // releasing the message detaches the tree: the parts the caller holds live on
    EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
    ASSERT_EQ(QuelMessagePartGetMessage(second, &owner), QUEL_OK);
    EXPECT_EQ(owner, 0u);
    EXPECT_EQ(QuelObjectRelease(multipart), QUEL_OK);
    EXPECT_EQ(QuelObjectGetRefCount(first, &count), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(second), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(other), QUEL_OK);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_CONTENT_FIELD).CountLive(), 0u);
}

TEST(MessageExports, FieldsAddressesAndRendering)
{
    QuelHandle part = 0;
    ASSERT_EQ(Create(Html("<p>x</p>\r\n"), part), QUEL_OK);
    QuelOpaqueMessage message = 0;
    ASSERT_EQ(QuelMessageCreate(&message, part), QUEL_OK);
    int count = 0;
    ASSERT_EQ(QuelObjectGetRefCount(part, &count), QUEL_OK);
    EXPECT_EQ(count, 2);
    QuelOpaqueMessage again = 0;
    EXPECT_EQ(QuelMessageCreate(&again, part), QUEL_ERR_INVALID_ARGUMENT);
    QuelOpaqueMessagePart root = 0;
    ASSERT_EQ(QuelMessageGetRootPart(message, &root), QUEL_OK);
    EXPECT_EQ(root, part);
    EXPECT_EQ(QuelObjectRelease(part), QUEL_OK);

    EXPECT_EQ(QuelMessageSetField(message, nullptr, L"Noten f\x00fcr \x00dcnal", QUEL_FIELD_SUBJECT), QUEL_OK);
    EXPECT_EQ(QuelMessageSetField(message, nullptr, L"Ann <ann@example.org>, bob@example.org", QUEL_FIELD_TO), QUEL_OK);
    EXPECT_EQ(QuelMessageSetField(message, nullptr, L"not an address", QUEL_FIELD_CC), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelMessageSetField(message, L"X-Class", L"Algebra 2", QUEL_FIELD_NAMED), QUEL_OK);
    EXPECT_EQ(QuelMessageSetField(message, L"X-Cl\x00e4ss", L"x", QUEL_FIELD_NAMED), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelMessageSetField(message, nullptr, L"x", QUEL_FIELD_NAMED), QUEL_ERR_INVALID_ARGUMENT);
    // a line break in a value cannot start a field of its own
    EXPECT_EQ(QuelMessageSetField(message, L"X-Note", L"a\r\nBcc: evil@example.org", QUEL_FIELD_NAMED), QUEL_OK);

    void* value = nullptr;
    ASSERT_EQ(QuelMessageGetFieldByName(message, nullptr, &value, QUEL_FIELD_SUBJECT), QUEL_OK);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), L"Noten f\x00fcr \x00dcnal");
    value = &count;
    EXPECT_EQ(QuelMessageGetFieldByName(message, L"Reply-To", &value, QUEL_FIELD_NAMED), QUEL_ERR_MISSING_FIELD);
    EXPECT_EQ(value, &count);

    QuelOpaqueContactList list = 7;
    ASSERT_EQ(QuelMessageCopyContactList(message, &list, QUEL_FIELD_TO), QUEL_OK);
    ASSERT_EQ(QuelContactListGetCount(list, &count), QUEL_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::wstring(QuelContactListGetContactName(list, 0)), L"Ann");
    EXPECT_EQ(QuelMessageSetContactList(message, list, QUEL_FIELD_BCC), QUEL_OK);
    EXPECT_EQ(QuelMessageSetContactList(message, list, QUEL_FIELD_SUBJECT), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelMessageSetContactList(list, message, QUEL_FIELD_TO), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
    list = 7;
    EXPECT_EQ(QuelMessageCopyContactList(message, &list, QUEL_FIELD_CC), QUEL_ERR_MISSING_FIELD);
    EXPECT_EQ(list, 0u);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_CONTACT_LIST).CountLive(), 0u);
    EXPECT_EQ(QuelMessageSetField(message, nullptr, L"", QUEL_FIELD_TO), QUEL_OK);

    const char* data = nullptr;
    int header = 0, total = 0;
    ASSERT_EQ(QuelMessageGetData(message, nullptr, &header, &total), QUEL_OK);
    ASSERT_EQ(QuelMessageGetData(message, &data, nullptr, nullptr), QUEL_OK);
    const std::string text(data, static_cast<std::size_t>(total));
    EXPECT_EQ(text.substr(static_cast<std::size_t>(header) - 4, 4), "\r\n\r\n");
    EXPECT_TRUE(Has(text, "MIME-Version: 1.0 (created by quelto library)\r\n")) << text;
    EXPECT_TRUE(Has(text, "Subject: =?")) << text;
    EXPECT_TRUE(Has(text, "BCC: Ann <ann@example.org>")) << text;
    EXPECT_FALSE(Has(text, "\r\nTo:")) << text;
    EXPECT_FALSE(Has(text, "\r\nBcc: evil")) << text;
    EXPECT_EQ(QuelMessageGetData(message, nullptr, nullptr, nullptr), QUEL_ERR_INVALID_ARGUMENT);

    std::tm when = {};
    ASSERT_EQ(QuelMessageGetReceivedDateTime(message, &when), QUEL_OK);
    EXPECT_GE(when.tm_year, 124);
    EXPECT_EQ(QuelMessageCopyFields(), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u);
}

// The To fields of the header cases of one kind (tests/tools/header_crosscheck.py writes what
// Python's email package reads in them), each in a received message, are copied whole: every
// address Python reads, and every display name but the odd entry's.
void ExpectCopiedListsAsPythonReadsThem(char kind)
{
    std::ifstream file(MAIL_API_HEADER_CASES);
    ASSERT_TRUE(file) << "missing " << MAIL_API_HEADER_CASES;
    int cases = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.size() < 2 || line[0] != kind || line[1] != ' ')
            continue;
        ++cases;
        std::istringstream fields(line.substr(2));
        std::string text;
        std::size_t odd = 0, count = 0;
        fields >> text >> odd >> count;
        const std::string to = FromHex(text);
        SCOPED_TRACE(to);
        const std::string source = "From: teacher@school.example\r\nTo: " + to + "\r\n\r\nGrades\r\n";
        QuelOpaqueMessage message = 0;
        ASSERT_EQ(QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size())), QUEL_OK);
        // the handles go back whatever the list holds, so that no later test counts them
        QuelOpaqueContactList list = 0;
        EXPECT_EQ(QuelMessageCopyContactList(message, &list, QUEL_FIELD_TO), QUEL_OK);
        int copied = 0;
        EXPECT_EQ(QuelContactListGetCount(list, &copied), QUEL_OK);
        EXPECT_EQ(static_cast<std::size_t>(copied), count);
        for (std::size_t i = 0; i < count && i < static_cast<std::size_t>(copied); ++i) {
            std::string name, address;
            fields >> name >> address;
            const int index = static_cast<int>(i);
            if (i != odd) {
                const std::string expected = name == "-" ? std::string() : FromHex(name);
                EXPECT_EQ(std::wstring(QuelContactListGetContactName(list, index)),
                          std::wstring(expected.begin(), expected.end()));
            }
            const std::string expected = FromHex(address);
            EXPECT_EQ(std::wstring(QuelContactListGetContactAddress(list, index)),
                      std::wstring(expected.begin(), expected.end()));
        }
        if (list != 0) {
            EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
        }
        EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
    }
    EXPECT_GT(cases, 500);
}

// One entry is odd (two full stops in a row, a full stop at either end of a local part, an
// address written as a display name), as the default policy reads it.
TEST(MessageExports, ACopiedListWithAnOddEntryHasEveryAddressPythonReads)
{
    ExpectCopiedListsAsPythonReadsThem('L');
}

// Groups followed by the next entry without a "," and display names holding a control
// character, as getaddresses reads them: each group's ";" ends it, and the control character
// costs its entry nothing.
TEST(MessageExports, ACopiedListOfGroupsAndControlCharactersHasEveryAddressPythonReads)
{
    ExpectCopiedListsAsPythonReadsThem('G');
}

// The date of a received message is that of its first Received field, read after the
// field's own ";": a ";" in a comment or quoted string after the date, or one ending the
// field, neither hides it (the message would count as received now) nor passes the date to
// an older field.
TEST(MessageExports, TheReceivedDateFollowsTheFieldsOwnSemicolon)
{
    const std::string older = "Received: from a by b; Mon, 4 Mar 2024 08:00:00 +0000\r\n";
    for (const char* newest : {"from c by d; Tue, 5 Mar 2024 10:00:00 +0100 (comment; with a semicolon)",
                               "from c by d; Tue, 5 Mar 2024 10:00:00 +0100 (envelope-from <x@y>; tls)",
                               "from c by d; Tue, 5 Mar 2024 10:00:00 +0100;",
                               "from c by d; Tue, 5 Mar 2024 10:00:00 +0100 (queued; Wed, 6 Mar 2024 11:00:00 +0100)",
                               "from c (helo; x) by d \"id;1\";\r\n\tTue, 5 Mar 2024 10:00:00 +0100 ;"}) {
        SCOPED_TRACE(newest);
        for (const bool withOlder : {false, true}) {
            const std::string source = "From: ann@example.org\r\nReceived: " + std::string(newest) + "\r\n" +
                                       (withOlder ? older : std::string()) + "Subject: s\r\n\r\nbody\r\n";
            QuelOpaqueMessage message = 0;
            ASSERT_EQ(QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size())), QUEL_OK);
            std::tm when = {};
            ASSERT_EQ(QuelMessageGetReceivedDateTime(message, &when), QUEL_OK);
            std::tm expected = {};
            ASSERT_TRUE(ParseDateTime("Tue, 5 Mar 2024 10:00:00 +0100", expected));
            EXPECT_EQ(std::mktime(&when), std::mktime(&expected));
            EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
        }
    }
}

// Runs the call on a thread of its own with the program's default stack, and tells whether
// it returned. Under Wine a stack that overflows can end its thread without a word, and a
// program of several threads with status 0, so the end of the thread is what is checked.
constexpr DWORD kReturned = 0x600D;

DWORD WINAPI RunCall(void* argument)
{
    (*static_cast<const std::function<void()>*>(argument))();
    return kReturned;
}

bool ReturnsOnAThreadOfItsOwn(const std::function<void()>& call)
{
    const HANDLE thread = CreateThread(nullptr, 0, RunCall, const_cast<std::function<void()>*>(&call), 0, nullptr);
    if (thread == nullptr)
        return false;
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code == kReturned;
}

// The address fields a caller reads of a received message.
const struct {
    QuelFieldId type;
    const char* name;
} kAddressFields[] = {{QUEL_FIELD_TO, "To"}, {QUEL_FIELD_CC, "CC"}, {QUEL_FIELD_FROM, "From"},
                      {QUEL_FIELD_REPLY_TO, "Reply-To"}};

// A received address field of groups nested 30,000 deep, or of 12,000 groups never closed, is
// read whole by the copy of every address field a caller reads (To, CC, From, Reply-To), on a
// thread with the default stack that lives on, each member once, and the cost follows the
// field's length: twice the field, about twice the bytes allocated.
TEST(MessageExports, AddressFieldsOfGroupsNestedAnyNumberDeepAreReadWhole)
{
    const struct {
        const char* repeated;  // written `count` times
        const char* middle;    // then this
        const char* closing;   // then this `count` times
        std::size_t count;
        bool eachMember;       // "b@c.org" is read once for each repetition, else once
    } shapes[] = {
        {"a:", "", "", 30000, false},
        {"a:", "b@c.org", ";", 30000, false},
        {"a:b@c.org,", "", "", 12000, true},
    };
    for (const auto& shape : shapes) {
        for (const auto& field : kAddressFields) {
            std::size_t cost[2] = {0, 0};
            for (const std::size_t times : {std::size_t(1), std::size_t(2)}) {
                const std::size_t count = shape.count * times;
                const std::string value = NestedGroups(shape.repeated, shape.middle, shape.closing, count);
                SCOPED_TRACE(std::string(field.name) + ": " + shape.repeated + shape.middle + " x " +
                             std::to_string(count));
                const std::string source = "Subject: groups\r\n" + std::string(field.name) + ": " + value +
                                           "\r\nMIME-Version: 1.0\r\n\r\nGrades\r\n";
                QuelOpaqueMessage message = 0;
                ASSERT_EQ(QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size())),
                          QUEL_OK);
                QuelOpaqueContactList list = 0;
                int copy = QUEL_ERR_UNEXPECTED;
                ASSERT_TRUE(ReturnsOnAThreadOfItsOwn([&] {
                    const std::size_t before = CountedAllocations::Allocated();
                    copy = QuelMessageCopyContactList(message, &list, field.type);
                    cost[times - 1] = CountedAllocations::Allocated() - before;
                }));
                ASSERT_EQ(copy, QUEL_OK);
                int copied = -1;
                EXPECT_EQ(QuelContactListGetCount(list, &copied), QUEL_OK);
                const std::size_t members = shape.eachMember ? count : *shape.middle != '\0' ? 1 : 0;
                EXPECT_EQ(static_cast<std::size_t>(copied), members);
                for (const int index : {0, copied - 1}) {
                    if (copied <= 0)
                        break;
                    EXPECT_EQ(std::wstring(QuelContactListGetContactAddress(list, index)), L"b@c.org");
                    EXPECT_EQ(std::wstring(QuelContactListGetContactName(list, index)), L"");
                }
                EXPECT_LE(cost[times - 1], 64 * source.size());
                EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
                EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
            }
            EXPECT_LE(cost[1], 3 * cost[0] + 4096) << field.name << ": " << shape.repeated;
        }
    }
}

// A received message whose To, CC, From and Reply-To fields each hold `value`, or only the
// field named `only` when given.
std::string MessageOfAddressFields(const std::string& value, const char* only = nullptr)
{
    std::string source = "Subject: literals\r\n";
    for (const auto& field : kAddressFields)
        if (only == nullptr || std::string(only) == field.name)
            source += std::string(field.name) + ": " + value + "\r\n";
    return source + "MIME-Version: 1.0\r\n\r\nGrades\r\n";
}

// What the copy of one address field gives: each entry's display name, a tab and its address.
std::vector<std::wstring> CopiedContacts(QuelOpaqueMessage message, QuelFieldId type)
{
    std::vector<std::wstring> contacts;
    QuelOpaqueContactList list = 0;
    EXPECT_EQ(QuelMessageCopyContactList(message, &list, type), QUEL_OK);
    int count = 0;
    EXPECT_EQ(QuelContactListGetCount(list, &count), QUEL_OK);
    for (int i = 0; i < count; ++i)
        contacts.push_back(std::wstring(QuelContactListGetContactName(list, i)) + L"\t" +
                           QuelContactListGetContactAddress(list, i));
    if (list != 0) {
        EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
    }
    return contacts;
}

// The contacts of the address field `type` of the received message `source`, and the least
// processor time the thread spends in `runs` runs on making the message and copying them.
double CopyContacts(const std::string& source, QuelFieldId type, int runs, std::vector<std::wstring>& contacts)
{
    return LeastThreadSeconds(runs, [&] {
        QuelOpaqueMessage message = 0;
        EXPECT_EQ(QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size())), QUEL_OK);
        contacts = CopiedContacts(message, type);
        EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
    });
}

// A domain literal of a received address field ends at its own "]" ("\" quotes within it,
// and a "," in it is its own), a mailbox around it counting when its entry ends after it;
// an entry whose literal is left open is kept as written, and so is every other entry.
TEST(MessageExports, AddressFieldsOfDomainLiteralsAreCopiedAsTheGrammarReadsThem)
{
    const struct {
        const char* value;
        std::vector<std::wstring> contacts;
    } cases[] = {
        {"a@[x, Ann <b@y.org>", {L"\ta@[x", L"Ann\tb@y.org"}},
        {"Ann <a@[x, b@y.org", {L"\tAnn <a@[x", L"\tb@y.org"}},
        {"a@[1,2], Ann <b@[x\\]y]>", {L"\ta@[1,2]", L"Ann\tb@[x\\]y]"}},
        {"a@[x, b@y.org] (home), c@y.org", {L"home\ta@[x, b@y.org]", L"\tc@y.org"}},
        {"a@[x\\\\], b@y.org", {L"\ta@[x\\\\]", L"\tb@y.org"}},
        {"Ann <a@[x\\]>, b@y.org", {L"\tAnn <a@[x\\]>", L"\tb@y.org"}},
        {"a@[x, b@[y, c@y.org] junk, d@y.org", {L"\ta@[x", L"\tb@[y", L"\tc@y.org] junk", L"\td@y.org"}},
        {"Ann <a@y.org>, b@y.org", {L"Ann\ta@y.org", L"\tb@y.org"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string source = MessageOfAddressFields(c.value);
        QuelOpaqueMessage message = 0;
        ASSERT_EQ(QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size())), QUEL_OK);
        for (const auto& field : kAddressFields)
            EXPECT_EQ(CopiedContacts(message, field.type), c.contacts) << field.name;
        EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
    }
}

// However many entries of a received address field reach one domain literal left open, or
// one closed far on, the copy of an address field reads it in time that follows its length:
// at a size each field (To, CC, From, Reply-To) and at four times that size the To field is
// copied as the grammar reads it, and there the reading thread spends no more than ten times
// what a field of plain addresses as long costs it, give or take a tick of its clock (reading
// each entry to the far end again cost some hundreds of times as much).
TEST(MessageExports, AddressFieldsOfDomainLiteralsLeftOpenOrClosedFarOnCostTheirLength)
{
    const struct {
        const char* repeated;  // written `count` times
        const char* end;       // then this
        std::size_t count;
        std::vector<std::wstring> each;  // copied for each repetition
        const wchar_t* last;             // copied after those
    } shapes[] = {
        {"a@[x, ", "b@y.org", 16000, {L"\ta@[x"}, L"\tb@y.org"},
        {"a@[x, ", "] junk", 16000, {L"\ta@[x"}, L"\t] junk"},
        {"<a@[\"](x\", ", "b@y.org", 3000, {L"\t<a@[\"](x\""}, L"\tb@y.org"},
    };
    for (const auto& shape : shapes) {
        for (const std::size_t times : {std::size_t(1), std::size_t(4)}) {
            const std::size_t count = shape.count * times;
            const std::string value = NestedGroups(shape.repeated, shape.end, "", count);
            SCOPED_TRACE(std::string(shape.repeated) + shape.end + " x " + std::to_string(count));
            std::vector<std::wstring> expected;
            for (std::size_t i = 0; i < count; ++i)
                expected.insert(expected.end(), shape.each.begin(), shape.each.end());
            expected.push_back(shape.last);
            // every field at the smaller size, the To field at the larger
            for (std::size_t i = 0; i < (times == 1 ? std::size(kAddressFields) : 1); ++i) {
                const auto& field = kAddressFields[i];
                std::vector<std::wstring> copied;
                const double spent =
                    CopyContacts(MessageOfAddressFields(value, field.name), field.type, times == 1 ? 1 : 2, copied);
                EXPECT_TRUE(copied == expected) << field.name << ": " << copied.size() << " entries";
                if (times == 1)
                    continue;
                std::string plain;
                while (plain.size() < value.size())
                    plain += "b@y.org, ";
                const double plainSpent =
                    CopyContacts(MessageOfAddressFields(plain, field.name), field.type, 2, copied);
                EXPECT_LE(spent, 10 * (plainSpent + kThreadTimeGrain)) << plainSpent << " s for plain addresses";
            }
        }
    }
}

TEST(MessageExports, ParsedMessagesHaveAHandleForEveryPart)
{
    const std::string source =
        "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: =?utf-8?q?f=C3=BCr?=\r\n"
        "Received: from x by y; Tue, 3 Sep 2024 10:20:30 +0000\r\n"
        "MIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=\"b1\"\r\n\r\n"
        "--b1\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
        "Gr=C3=BC=C3=9Fe\r\n--b1\r\nContent-Type: text/html\r\n\r\n<p>hi</p>\r\n--b1--\r\n";
    QuelOpaqueMessage message = 0;
    EXPECT_EQ(QuelMessageCreateFromData(&message, nullptr, 3), QUEL_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size())), QUEL_OK);
    QuelOpaqueMessagePart root = 0;
    ASSERT_EQ(QuelMessageGetRootPart(message, &root), QUEL_OK);
    QuelOpaqueMessagePart parts[2] = {};
    unsigned n = 2;
    ASSERT_EQ(QuelMessagePartGetSubParts(root, parts, &n), QUEL_OK);
    ASSERT_EQ(n, 2u);
    QuelPartData data = {};
    ASSERT_EQ(QuelMessagePartGetData(parts[0], &data, 0), QUEL_OK);
    EXPECT_EQ(data.kind, QUEL_PART_DATA_TEXT_UNICODE);
    // (the quoted-printable decoder ends a last line that had no line end)
    EXPECT_EQ(std::wstring(data.data.text, static_cast<std::size_t>(data.extent.length)).substr(0, 5),
              L"Gr\x00fc\x00df" L"e");
    EXPECT_EQ(data.transferEncoding, QUEL_ENCODING_QUOTED_PRINTABLE);
    ASSERT_EQ(QuelMessagePartGetData(parts[1], &data, 0), QUEL_OK);
    EXPECT_EQ(data.kind, QUEL_PART_DATA_HTML);
    EXPECT_EQ(data.transferEncoding, QUEL_ENCODING_7BIT);
    // the message's parts are its own: the caller has no reference to give
    EXPECT_EQ(QuelObjectRelease(parts[0]), QUEL_ERR_INVALID_ARGUMENT);
    std::tm when = {};
    ASSERT_EQ(QuelMessageGetReceivedDateTime(message, &when), QUEL_OK);
    EXPECT_EQ(when.tm_year, 124);
    EXPECT_EQ(when.tm_hour, 10);
    EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE).CountLive(), 0u);

    // a message that is not MIME, with a uuencoded attachment
    const std::string text = "From: ann@example.org\r\nSubject: old\r\n\r\nHello\r\nbegin 644 a.txt\r\n"
                             "#86)C\r\n`\r\nend\r\nBye\r\n";
    ASSERT_EQ(QuelMessageCreateFromData(&message, text.data(), static_cast<int>(text.size())), QUEL_OK);
    ASSERT_EQ(QuelMessageGetRootPart(message, &root), QUEL_OK);
    EXPECT_EQ(QuelMessagePartGetMessage(root, &message), QUEL_OK);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 2u);
    EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u);
}

// A multipart of `count` leaves, each holding its number.
std::string ManyParts(std::size_t count)
{
    std::string source = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    for (std::size_t i = 0; i < count; ++i)
        source += "--b\r\n\r\n" + std::to_string(i) + "\r\n";
    return source + "--b--\r\n";
}

// `levels` multiparts, each the one part of the one before, around a text part.
std::string NestedParts(int levels)
{
    std::string source = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b0\"\r\n\r\n";
    for (int level = 1; level < levels; ++level)
        source += "--b" + std::to_string(level - 1) + "\r\nContent-Type: multipart/mixed; boundary=\"b" +
                  std::to_string(level) + "\"\r\n\r\n";
    source += "--b" + std::to_string(levels - 1) + "\r\n\r\nbottom\r\n";
    for (int level = levels - 1; level >= 0; --level)
        source += "--b" + std::to_string(level) + "--\r\n";
    return source;
}

// A message that is not MIME, with `count` uuencoded files.
std::string UuencodedFiles(std::size_t count)
{
    std::string source = "From: ann@example.org\r\n\r\ntext\r\n";
    for (std::size_t i = 0; i < count; ++i)
        source += "begin 644 f" + std::to_string(i) + ".txt\r\n#86)C\r\n`\r\nend\r\n";
    return source;
}

// An ordinary message of two parts parses, and both parts get handles.
void AnOrdinaryMessageStillParses()
{
    const std::string source = ManyParts(2);
    QuelOpaqueMessage message = 0;
    ASSERT_EQ(QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size())), QUEL_OK);
    QuelOpaqueMessagePart root = 0;
    ASSERT_EQ(QuelMessageGetRootPart(message, &root), QUEL_OK);
    QuelOpaqueMessagePart parts[2] = {};
    unsigned n = 2;
    ASSERT_EQ(QuelMessagePartGetSubParts(root, parts, &n), QUEL_OK);
    ASSERT_EQ(n, 2u);
    for (unsigned i = 0; i < 2; ++i) {
        QuelPartData data = {};
        ASSERT_EQ(QuelMessagePartGetData(parts[i], &data, 0), QUEL_OK) << i;
        EXPECT_EQ(std::wstring(data.data.text, static_cast<std::size_t>(data.extent.length)), std::to_wstring(i));
    }
    QuelHandle made = 0;
    ASSERT_EQ(Create(Html("<p>made meanwhile</p>"), made), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(made), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
}

// One received message takes at most its bound of parts and of nesting: up to them it is read
// whole, past them it is refused whole with an error of its own and leaves nothing behind.
// Either way the messages and parts made afterwards get their handles, also while the
// largest message lives.
TEST(MessageExports, OneMessageTakesNoMoreThanItsBoundOfParts)
{
    const struct {
        const char* what;
        std::string source;
        std::size_t parts;  // 0: refused
    } cases[] = {
        {"parts up to the bound", ManyParts(kMaxMessageParts - 1), kMaxMessageParts},
        {"one part more", ManyParts(kMaxMessageParts), 0},
        {"a server's 262,141 parts", ManyParts(262140), 0},
        {"multiparts nested up to the bound", NestedParts(kMaxMultipartDepth), kMaxMultipartDepth + 1u},
        {"one level more", NestedParts(kMaxMultipartDepth + 1), 0},
        {"uuencoded files up to the bound", UuencodedFiles(kMaxMessageParts - 1), kMaxMessageParts},
        {"one file more", UuencodedFiles(kMaxMessageParts), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuelOpaqueMessage message = 0;
        const int result = QuelMessageCreateFromData(&message, c.source.data(), static_cast<int>(c.source.size()));
        if (c.parts == 0) {
            EXPECT_EQ(result, QUEL_ERR_MESSAGE_TOO_COMPLEX);
            EXPECT_EQ(message, 0u);
            EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u);
            EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE).CountLive(), 0u);
            AnOrdinaryMessageStillParses();
            continue;
        }
        ASSERT_EQ(result, QUEL_OK);
        EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), c.parts);
        // the message of every part it may have lives on, and still others parse
        AnOrdinaryMessageStillParses();
        EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
        EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u);
    }

    // the largest message there may be, read whole: its last part is the last one sent
    const std::string largest = ManyParts(kMaxMessageParts - 1);
    QuelOpaqueMessage message = 0;
    ASSERT_EQ(QuelMessageCreateFromData(&message, largest.data(), static_cast<int>(largest.size())), QUEL_OK);
    QuelOpaqueMessagePart root = 0;
    ASSERT_EQ(QuelMessageGetRootPart(message, &root), QUEL_OK);
    std::vector<QuelOpaqueMessagePart> parts(kMaxMessageParts);
    unsigned n = static_cast<unsigned>(parts.size());
    ASSERT_EQ(QuelMessagePartGetSubParts(root, parts.data(), &n), QUEL_OK);
    ASSERT_EQ(n, kMaxMessageParts - 1);
    QuelPartData data = {};
    ASSERT_EQ(QuelMessagePartGetData(parts[n - 1], &data, 0), QUEL_OK);
    EXPECT_EQ(std::wstring(data.data.text, static_cast<std::size_t>(data.extent.length)),
              std::to_wstring(kMaxMessageParts - 2));
    EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
}

// A create that finds no room left among its kind's handles makes nothing and returns
// QUEL_ERR_UNEXPECTED, whichever road it takes: with every part handle taken, a valid message
// read from memory (MIME or not) is not called invalid, and neither it nor a part made by the
// caller leaves a handle behind. Once one message goes, the same calls succeed.
TEST(MessageExports, ACreateWithNoRoomLeftIsUnexpectedOnEveryRoad)
{
    std::vector<QuelHandle> messages = FillPartTable();
    ASSERT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), kMaxLiveHandles);
    const std::size_t messagesAlive = GetRegistry(QUEL_HANDLE_MESSAGE).CountLive();
    const std::string sources[] = {"Subject: hi\r\n\r\nhello\r\n", ManyParts(2), UuencodedFiles(1)};
    const QuelHandle mixed = Field(L"multipart/mixed");
    QuelPartDescription multipart = {};
    multipart.kind = QUEL_PART_MULTIPART;
    multipart.contentType = mixed;
    for (bool room : {false, true}) {
        SCOPED_TRACE(room ? "room for one message" : "no room");
        const int expected = room ? QUEL_OK : QUEL_ERR_UNEXPECTED;
        for (const std::string& source : sources) {
            QuelOpaqueMessage message = 0;
            EXPECT_EQ(QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size())), expected)
                << source;
            EXPECT_EQ(message != 0, room);
            if (message != 0) {
                EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
            }
        }
        for (const QuelPartDescription& description : {Html("<p>made</p>"), multipart}) {
            QuelHandle part = 0;
            EXPECT_EQ(Create(description, part), expected) << description.kind;
            EXPECT_EQ(part != 0, room);
            if (part != 0) {
                EXPECT_EQ(QuelObjectRelease(part), QUEL_OK);
            }
        }
        EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE).CountLive(), messagesAlive - (room ? 1 : 0));
        if (!room) {
            EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), kMaxLiveHandles);
            EXPECT_EQ(QuelObjectRelease(messages.back()), QUEL_OK);
            messages.pop_back();
        }
    }
    ReleaseAll(messages);
    EXPECT_EQ(QuelObjectRelease(mixed), QUEL_OK);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u);
}

// A part's data hands out handles of its content fields: with no room left among them the
// read fails as unexpected, rather than telling the caller that the part has no Content-Type;
// with room for them it succeeds again.
TEST(PartExports, PartDataWithNoRoomForItsFieldsIsUnexpected)
{
    const std::string source = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                               "--b\r\nContent-Type: text/plain; charset=us-ascii\r\n"
                               "Content-Disposition: inline\r\n\r\nhello\r\n--b--\r\n";
    QuelOpaqueMessage message = 0;
    ASSERT_EQ(QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size())), QUEL_OK);
    QuelOpaqueMessagePart root = 0;
    ASSERT_EQ(QuelMessageGetRootPart(message, &root), QUEL_OK);
    QuelOpaqueMessagePart leaf = 0;
    unsigned n = 1;
    ASSERT_EQ(QuelMessagePartGetSubParts(root, &leaf, &n), QUEL_OK);

    std::vector<QuelHandle> fields =
        FillTable(QUEL_HANDLE_CONTENT_FIELD, [](QuelHandle* field) { return QuelContentFieldCreate(field, L"x"); });
    QuelPartData data = {};
    EXPECT_EQ(QuelMessagePartGetData(leaf, &data, 0), QUEL_ERR_UNEXPECTED);
    // room for the Content-Type, none for the Content-Disposition
    EXPECT_EQ(QuelObjectRelease(fields.back()), QUEL_OK);
    fields.pop_back();
    EXPECT_EQ(QuelMessagePartGetData(leaf, &data, 0), QUEL_ERR_UNEXPECTED);
    EXPECT_EQ(QuelObjectRelease(fields.back()), QUEL_OK);
    fields.pop_back();
    ASSERT_EQ(QuelMessagePartGetData(leaf, &data, 0), QUEL_OK);
    EXPECT_EQ(std::wstring(QuelContentFieldGetValue(data.contentType)), L"text/plain");
    EXPECT_EQ(std::wstring(QuelContentFieldGetValue(data.contentDisposition)), L"inline");
    EXPECT_EQ(std::wstring(data.data.text, static_cast<std::size_t>(data.extent.length)), L"hello");
    ReleaseAll(fields);
    EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_CONTENT_FIELD).CountLive(), 0u);
}

// Reading every part of a message walks its parts a few times, not a few times a part:
// reading all 4,095 leaves of the largest message there may be visits at most eight parts a
// leaf, where each read walked the whole message three times (4,095 * 4,095 * 3 visits). A
// change to the message has its parts walked again at the next read, so what the reads say
// follows the change: a part added is read as the body it is, and a root part made an
// attachment is read as one.
TEST(PartExports, ReadingEveryPartOfAMessageWalksItOnlyAfterAChange)
{
    const std::size_t leaves = kMaxMessageParts - 1;
    const std::string source = ManyParts(leaves);
    QuelOpaqueMessage message = 0;
    ASSERT_EQ(QuelMessageCreateFromData(&message, source.data(), static_cast<int>(source.size())), QUEL_OK);
    QuelOpaqueMessagePart root = 0;
    ASSERT_EQ(QuelMessageGetRootPart(message, &root), QUEL_OK);
    std::vector<QuelOpaqueMessagePart> parts(leaves);
    unsigned n = static_cast<unsigned>(leaves);
    ASSERT_EQ(QuelMessagePartGetSubParts(root, parts.data(), &n), QUEL_OK);
    QuelPartData data = {};
    const std::size_t walked = GetPartsWalked();
    for (std::size_t i = 0; i < leaves; ++i) {
        ASSERT_EQ(QuelMessagePartGetData(parts[i], &data, 0), QUEL_OK) << i;
        ASSERT_EQ(data.kind, QUEL_PART_DATA_TEXT_UNICODE) << i;
        ASSERT_EQ(std::wstring(data.data.text, static_cast<std::size_t>(data.extent.length)), std::to_wstring(i));
    }
    EXPECT_LE(GetPartsWalked() - walked, 8 * (leaves + 1));

    // an HTML part added to the message is read as its HTML body
    QuelHandle html = 0;
    ASSERT_EQ(Create(Html("<p>added</p>"), html), QUEL_OK);
    ASSERT_EQ(QuelMessagePartAddSubParts(root, &html, 1), QUEL_OK);
    ASSERT_EQ(QuelMessagePartGetData(html, &data, 0), QUEL_OK);
    EXPECT_EQ(data.kind, QUEL_PART_DATA_HTML);
    ASSERT_EQ(QuelMessagePartGetData(parts[7], &data, 0), QUEL_OK);
    EXPECT_LE(GetPartsWalked() - walked, 16 * (leaves + 2));
    EXPECT_EQ(QuelObjectRelease(html), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);

    // a message of one part: its text body until its Content-Type says otherwise
    const std::string single = "MIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\nhello\r\n";
    ASSERT_EQ(QuelMessageCreateFromData(&message, single.data(), static_cast<int>(single.size())), QUEL_OK);
    ASSERT_EQ(QuelMessageGetRootPart(message, &root), QUEL_OK);
    ASSERT_EQ(QuelMessagePartGetData(root, &data, 0), QUEL_OK);
    EXPECT_EQ(data.kind, QUEL_PART_DATA_TEXT_UNICODE);
    ASSERT_EQ(QuelMessageSetField(message, L"Content-Type", L"application/octet-stream", QUEL_FIELD_NAMED), QUEL_OK);
    ASSERT_EQ(QuelMessagePartGetData(root, &data, 0), QUEL_OK);
    EXPECT_EQ(data.kind, QUEL_PART_DATA_OTHER);
    EXPECT_EQ(std::string(data.data.bytes, static_cast<std::size_t>(data.extent.length)), "hello\r\n");
    EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
}

// A released handle names nothing while its slot is taken again and again: the slot waits
// behind the other free ones each time, and every time it holds a new part the old handle
// reads nothing and releases nothing.
TEST(MessageExports, AReleasedHandleStaysInvalidWhileItsSlotIsReused)
{
    QuelHandle stale = 0;
    ASSERT_EQ(Create(Html("<p>first</p>"), stale), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(stale), QUEL_OK);
    int reuses = 0;
    for (std::size_t made = 0; reuses < 3 && made < 4 * kMaxHandleSlots; ++made) {
        QuelHandle part = 0;
        ASSERT_EQ(Create(Html("<p>again</p>"), part), QUEL_OK);
        ASSERT_NE(part, stale) << made;
        if (HandleIndexOf(part) == HandleIndexOf(stale)) {
            ++reuses;
            QuelPartData data = {};
            ASSERT_EQ(QuelMessagePartGetData(stale, &data, 0), QUEL_ERR_INVALID_ARGUMENT) << made;
            ASSERT_EQ(QuelObjectRelease(stale), QUEL_ERR_INVALID_ARGUMENT) << made;
            ASSERT_EQ(QuelMessagePartGetData(part, &data, 0), QUEL_OK) << made;
        }
        ASSERT_EQ(QuelObjectRelease(part), QUEL_OK) << made;
    }
    EXPECT_EQ(reuses, 3);
}

} // namespace
