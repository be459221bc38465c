// Messages: the character-set rule, texts, parts by kind, file names and sizes, header
// fields, the received date and the raw header.
#include "mail/core/header_grammar.h"
#include "mail/core/message.h"
#include "tests/mail_core/mime_test_util.h"

#include <gtest/gtest.h>

namespace {

// The message is a multipart/alternative with boundary "a". Each argument is one part's header
// lines, a blank line and a body, and Crlf gives it CRLF line endings.
std::string Alternative(const std::string& plain, const std::string& html)
{
    return Crlf("MIME-Version: 1.0\nContent-Type: multipart/alternative; boundary=\"a\"\n\n--a\n" + plain +
                "\n--a\n" + html + "\n--a--\n");
}

// A declared ISO-8859-1 is read as windows-1252. The same bytes give other characters, U+201E and
// U+2030, when the User-Agent line prepended below is present. A message with no charset also gets
// windows-1252. FindCharacterSet falls back to iso-8859-1 for a name it does not know.
TEST(MessageCharacterSet, Iso88591IsReadAsWindows1252OrMacRomanFromOneMailer)
{
    const std::string body = "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n\r\n\x93hi\x94";
    const std::unique_ptr<QLMessage> windows = ParseBytes(body);
    EXPECT_EQ(windows->GetCharacterSet()->GetName(), "windows-1252");
    mbyte_string text;
    ASSERT_TRUE(windows->GetPlainText(text));
    EXPECT_EQ(text, u"\u201Chi\u201D");
    const std::unique_ptr<QLMessage> mac = ParseBytes("User-Agent: microsoft-entourage/10.1.0.2006\r\n" + body);
    EXPECT_EQ(mac->GetCharacterSet()->GetName(), "x-mac-roman-latin1");
    ASSERT_TRUE(mac->GetPlainText(text));
    EXPECT_EQ(text, u"\u201Ehi\u2030");
    const std::unique_ptr<QLMessage> none = ParseBytes(Crlf("MIME-Version: 1.0\n\nx"));
    EXPECT_EQ(none->GetCharacterSet()->GetName(), "windows-1252");
    EXPECT_EQ(none->FindCharacterSet("no-such-set")->GetName(), "iso-8859-1");
}

// A charset written with blanks around its "=" is the body's charset all the same, not the
// default one: UTF-8 text reads as UTF-8, not as windows-1252.
TEST(MessageCharacterSet, BlanksAroundTheEqualsSignOfTheCharset)
{
    // The four spellings put a space, a tab or quotes around the "=" or the value. Each should
    // select utf-8.
    for (const char* parameter : {"charset=utf-8", "charset = utf-8", "charset =\t\"utf-8\"", "charset= utf-8 "}) {
        const std::string source = std::string("MIME-Version: 1.0\nContent-Type: text/plain; ") + parameter +
                                   "\n\nGr\xC3\xBC\xC3\x9F" "e";
        const std::unique_ptr<QLMessage> message = ParseBytes(Crlf(source));
        EXPECT_EQ(message->GetCharacterSet()->GetName(), "utf-8") << parameter;
        mbyte_string text;
        ASSERT_TRUE(message->GetPlainText(text)) << parameter;
        EXPECT_EQ(text, u"Gr\u00FC\u00DFe") << parameter;
    }
}

// The html body's charset is chosen over the plain one. In the second message there is no html
// body, so the plain body's koi8-r beats the charset on the root multipart.
TEST(MessageCharacterSet, HtmlBodyFirstThenPlainThenRoot)
{
    const std::unique_ptr<QLMessage> message =
        ParseBytes(Alternative("Content-Type: text/plain; charset=koi8-r\n\nx",
                               "Content-Type: text/html; charset=utf-8\n\n<p>x</p>"));
    EXPECT_EQ(message->GetCharacterSet()->GetName(), "utf-8");
    const std::unique_ptr<QLMessage> plain = ParseBytes(Crlf(
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"m\"; charset=utf-8\n\n--m\n"
        "Content-Type: text/plain; charset=koi8-r\n\nx\n--m--\n"));
    EXPECT_EQ(plain->GetCharacterSet()->GetName(), "koi8-r");
}

// The plain body is decoded from base64 utf-8. The html body is returned as written, entities and
// all.
TEST(MessageText, PlainAndHtmlBodiesAndHtmlOnly)
{
    const std::unique_ptr<QLMessage> message =
        ParseBytes(Alternative("Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\nw6lsw6h2ZQ==",
                               "Content-Type: text/html; charset=utf-8\n\n<p>&eacute;l&egrave;ve</p>"));
    mbyte_string text;
    ASSERT_TRUE(message->GetPlainText(text));
    EXPECT_EQ(text, u"\u00E9l\u00E8ve");
    ASSERT_TRUE(message->GetHtmlText(text));
    EXPECT_EQ(text, u"<p>&eacute;l&egrave;ve</p>");
    const std::unique_ptr<QLMessage> htmlOnly =
        ParseBytes(Crlf("MIME-Version: 1.0\nContent-Type: text/html\n\n<p>Hello &amp; welcome</p>"));
    // With no plain body, the plain text is derived from the html, with tags dropped and "&amp;"
    // turned into "&".
    ASSERT_TRUE(htmlOnly->GetPlainText(text));
    EXPECT_EQ(text, u"Hello & welcome");
    // several plain bodies are joined as they come
    const std::unique_ptr<QLMessage> two = ParseBytes(Crlf(
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"m\"\n\n--m\n\none \n--m\n"
        "Content-Disposition: inline\n\ntwo\n--m--\n"));
    // The first body ends in a space and the second has none before it. The joined text "one two"
    // shows that nothing is inserted between bodies.
    ASSERT_TRUE(two->GetPlainText(text));
    EXPECT_EQ(text, u"one two");
}

// An HTML part whose quoted-printable text runs up to the delimiter: the sender encoded
// 12 bytes, and 12 come back.
TEST(MessageText, TheLastQuotedPrintableLineOfARelatedHtmlPart)
{
    // "<p>html1</p>" is 12 characters. The line break before "--r" is part of the delimiter, so
    // the decoded part must not end in a CR or LF.
    const std::unique_ptr<QLMessage> message = ParseBytes(Crlf(
        "MIME-Version: 1.0\nContent-Type: multipart/related; boundary=\"r\"\n\n--r\n"
        "Content-Type: text/html; charset=us-ascii\nContent-Transfer-Encoding: quoted-printable\n\n"
        "<p>html1</p>\n--r\nContent-Type: image/png\nContent-ID: <logo>\n"
        "Content-Transfer-Encoding: base64\n\niVBORw==\n--r--\n"));
    mbyte_string text;
    ASSERT_TRUE(message->GetHtmlText(text));
    EXPECT_EQ(text, u"<p>html1</p>");
    std::vector<QLMessagePart*> parts;
    ASSERT_TRUE(message->GetParts(PART_SELECT_HTML_BODIES, parts));
    // Reading through the message by kind and index gives the same 12 bytes as reading the part
    // found by GetParts.
    EXPECT_EQ(BufferText(message->GetPartData(PART_SELECT_HTML_BODIES, 0, false)), "<p>html1</p>");
    EXPECT_EQ(BufferText(parts[0]->GetDecodedData(false)), "<p>html1</p>");
}

// Bytes the charset cannot read: in utf-8 only the ill-formed sequences are replaced, in
// any other set the text comes through byte by byte.
TEST(MessageText, BytesTheCharsetCannotReadAreReadLeniently)
{
    // The fifth argument decides what happens to a truncated utf-8 sequence. With false the decode
    // fails; with true the sequence becomes a single U+FFFD.
    mbyte_string text;
    EXPECT_FALSE(DecodeBodyText("caf\xC3", 4, QLCharacterSet::GetCharacterSetByName("utf-8"), "8bit", false,
                                text));
    ASSERT_TRUE(DecodeBodyText("caf\xC3", 4, QLCharacterSet::GetCharacterSetByName("utf-8"), "8bit", true,
                               text));
    EXPECT_EQ(text, u"caf\uFFFD");
    const std::unique_ptr<QLMessage> utf8 = ParseBytes(
        Crlf("MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n\nGr\xC3\xBC\xC3\x9F" "e \xE9 \xC3\xA9t\xC3\xA9"));
    // Only the lone byte between the two spaces is replaced. The well-formed sequences on either
    // side decode as usual.
    ASSERT_TRUE(utf8->GetPlainText(text));
    EXPECT_EQ(text, u"Gr\u00FC\u00DFe \uFFFD \u00E9t\u00E9");
    // an encoded surrogate and a value past U+10FFFF are no UTF-8 either, in a header or a body
    const std::unique_ptr<QLMessage> wide = ParseBytes(
        Crlf("Subject: =?utf-8?B?7aCA?= =?utf-8?B?9JCAgA==?=\nMIME-Version: 1.0\n"
             "Content-Type: text/plain; charset=utf-8\n\n\xED\xA0\x80 \xF4\x90\x80\x80"));
    // The two encoded words join with no blank between them. Every byte of the two ill-formed
    // sequences becomes its own U+FFFD, 3 + 4 = 7 in all, as in the body below.
    const mbyte_string* subject =
        wide->GetDecodedFieldValue(**wide->GetRootPart()->GetHeader().FindField("Subject"), true);
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(*subject, u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    ASSERT_TRUE(wide->GetPlainText(text));
    EXPECT_EQ(text, u"\uFFFD\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD\uFFFD");
    // The encoding name is matched whatever its letter case, and each "=XX" escape becomes one
    // iso-8859-1 character.
    ASSERT_TRUE(DecodeBodyText("=E9t=E9\r\n", 9, QLCharacterSet::GetCharacterSetByName("iso-8859-1"),
                               "Quoted-Printable", false, text));
    EXPECT_EQ(text, u"\u00E9t\u00E9\r\n");
    // us-ascii cannot hold the byte, so it comes through as the code point of the same value,
    // U+00E9.
    const std::unique_ptr<QLMessage> message =
        ParseBytes(Crlf("MIME-Version: 1.0\nContent-Type: text/plain; charset=us-ascii\n\n8-bit \xE9 text"));
    ASSERT_TRUE(message->GetPlainText(text));
    EXPECT_EQ(text, u"8-bit \u00E9 text");
}

// Each row gives a raw parameter value, the name decoded, and the name after PART_FILE_NAME_SAFE.
// Path separators, drive colons, wildcards, control characters and quotes become underscores.
// Names made only of dots, and trailing dots and spaces, are replaced. A reserved device name,
// alone or before an extension, gets a leading underscore, but longer names such as "console" or
// "com10" are left as they are.
TEST(MessageParts, FileNamesDecodedAndMadeSafe)
{
    struct Case {
        const char* raw;
        const char16_t* decoded;
        const char16_t* safe;
    } const cases[] = {
        {"report.pdf", u"report.pdf", u"report.pdf"},
        {"=?utf-8?B?w4lsw6h2ZS5wZGY=?=", u"\u00C9l\u00E8ve.pdf", u"\u00C9l\u00E8ve.pdf"},
        {"what?*.txt", u"what?*.txt", u"what__.txt"},
        {"../../etc/passwd", u"../../etc/passwd", u".._.._etc_passwd"},
        {"..\\\\..\\\\boot.ini", u"..\\..\\boot.ini", u".._.._boot.ini"},
        {"C:autoexec.bat", u"C:autoexec.bat", u"C_autoexec.bat"},
        {"..", u"..", u"__"},
        {".", u".", u"_"},
        {"trailing. .", u"trailing. .", u"trailing___"},
        {"CON", u"CON", u"_CON"},
        {"con.txt", u"con.txt", u"_con.txt"},
        {"Lpt9.tar.gz", u"Lpt9.tar.gz", u"_Lpt9.tar.gz"},
        {"console.txt", u"console.txt", u"console.txt"},
        {"com10", u"com10", u"com10"},
        {"tab\there|x<y>\\\"z\\\"", u"tab\there|x<y>\"z\"", u"tab_here_x_y__z_"},
        {"=?utf-8?q?a=2Fb?=", u"a/b", u"a_b"},
    };
    for (const Case& c : cases) {
        // Quoted-string escapes are removed before decoding. The C source's four backslashes
        // become two in the header and one in the name. The last row shows that safety is applied
        // after an encoded word yields "/".
        QLMessage message(MakeLeaf(std::string("Content-Type: application/octet-stream; name=\"") + c.raw + "\"", "x"));
        mbyte_string name;
        ASSERT_TRUE(message.GetPartFileName(PART_SELECT_ATTACHMENTS, 0, name, 0)) << c.raw;
        EXPECT_EQ(name, c.decoded) << c.raw;
        ASSERT_TRUE(message.GetPartFileName(PART_SELECT_ATTACHMENTS, 0, name, PART_FILE_NAME_SAFE)) << c.raw;
        EXPECT_EQ(name, c.safe) << c.raw;
    }
    mbyte_string empty;
    // An empty name is never returned as-is. It becomes a single underscore.
    MakeSafeFileName(empty);
    EXPECT_EQ(empty, u"_");
    QLMessage message(MakeLeaf("Content-Type: application/octet-stream", "x"));
    mbyte_string name = u"unchanged";
    // With only one attachment, index 1 finds nothing. The call returns false and empties the name
    // it was given.
    EXPECT_FALSE(message.GetPartFileName(PART_SELECT_ATTACHMENTS, 1, name, 0));
    EXPECT_TRUE(name.empty());
    // Unlike QLMessagePart::GetFileName, this returns true for a default name.
    ASSERT_TRUE(message.GetPartFileName(PART_SELECT_ATTACHMENTS, 0, name, 0));
    EXPECT_EQ(name.substr(0, 10), u"Attachment") << "a default name";
}

// Names in the form of RFC 2231 are read in their declared charsets; in a field that gives
// both forms the extended one wins, and Content-Disposition comes before Content-Type.
TEST(MessageParts, FileNamesInTheFormOfRfc2231)
{
    // Each row's header is added after a generic Content-Type line, so rows that give only
    // Content-Disposition still have a type. The rows cover several forms. Continuation segments
    // join whether encoded or quoted. A language tag is skipped. An invalid utf-8 byte becomes
    // U+FFFD. With an empty or unusable charset, "%E9" still reads as é. A decoded value shaped
    // like an encoded word is not decoded a second time.
    struct Case {
        const char* header;
        const char16_t* name;
    } const cases[] = {
        {"Content-Disposition: attachment; filename*=utf-8''r%C3%A9sum%C3%A9.pdf", u"r\u00E9sum\u00E9.pdf"},
        {"Content-Disposition: attachment; filename*0*=iso-8859-1''r%E9sum; filename*1*=%E9; filename*2=\".pdf\"",
         u"r\u00E9sum\u00E9.pdf"},
        {"Content-Disposition: attachment; filename*0=\"long \"; filename*1=name.txt", u"long name.txt"},
        {"Content-Type: application/pdf; name*=koi8-r''%F0%D2%C9%D7%C5%D4.pdf", u"\u041F\u0440\u0438\u0432\u0435\u0442.pdf"},
        {"Content-Disposition: attachment; filename*=utf-8'fr'%C3%A9t%C3%A9.txt", u"\u00E9t\u00E9.txt"},
        {"Content-Disposition: attachment; filename*=UTF-8''%e2%82%ac.txt; filename=\"euro.txt\"", u"\u20AC.txt"},
        {"Content-Disposition: attachment; filename=\"euro.txt\"; filename*=UTF-8''%e2%82%ac.txt", u"\u20AC.txt"},
        {"Content-Type: application/pdf; name*=utf-8''n%C3%A9.pdf\nContent-Disposition: attachment; filename=a.pdf",
         u"a.pdf"},
        {"Content-Disposition: attachment; filename*=utf-8''a%E9b.txt", u"a\uFFFDb.txt"},
        {"Content-Disposition: attachment; filename*=''caf%E9.txt", u"caf\u00E9.txt"},
        {"Content-Disposition: attachment; filename*=\"a?b''caf%E9.txt\"", u"caf\u00E9.txt"},
        {"Content-Disposition: attachment; filename*=utf-8''%3D%3Fx%3Fq%3Fy%3F%3D", u"=?x?q?y?="},
    };
    for (const Case& c : cases) {
        QLMessage message(MakeLeaf(std::string("Content-Type: application/octet-stream\n") + c.header, "x"));
        mbyte_string name;
        ASSERT_TRUE(message.GetPartFileName(PART_SELECT_ATTACHMENTS, 0, name, 0)) << c.header;
        EXPECT_EQ(name, c.name) << c.header;
    }
}

// The first part has no header, so it is a plain body. The attachments are the pdf at index 0 and
// the png at index 1.
TEST(MessageParts, DataAndSizes)
{
    const std::unique_ptr<QLMessage> message = ParseBytes(Crlf(
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"m\"\n\n--m\n\nbody\n--m\n"
        "Content-Type: application/pdf\nContent-Disposition: attachment; size=99999\n"
        "Content-Transfer-Encoding: base64\n\nJVBERg==\n--m\nContent-Type: image/png\n"
        "Content-Transfer-Encoding: base64\n\niVBO\n--m--\n"));
    std::vector<QLMessagePart*> parts;
    ASSERT_TRUE(message->GetParts(PART_SELECT_ATTACHMENTS, parts));
    ASSERT_EQ(parts.size(), 2u);
    std::uint32_t size = 0;
    EXPECT_TRUE(message->GetPartSize(PART_SELECT_ATTACHMENTS, 0, false, size));
    EXPECT_EQ(size, 99999u) << "the size parameter, without decoding";
    // Without decoding, only the size parameter can answer. The png has none, so the call fails
    // and leaves 0.
    EXPECT_FALSE(message->GetPartSize(PART_SELECT_ATTACHMENTS, 1, false, size));
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(message->GetPartSize(PART_SELECT_ATTACHMENTS, 1, true, size));
    // With decoding, the four base64 characters "iVBO" give 3 bytes.
    EXPECT_EQ(size, 3u);
    EXPECT_FALSE(message->GetPartSize(PART_SELECT_ATTACHMENTS, 2, true, size));
    EXPECT_EQ(BufferText(message->GetPartData(PART_SELECT_ATTACHMENTS, 0, false)), "%PDF");
    EXPECT_EQ(message->GetPartData(PART_SELECT_ATTACHMENTS, 0, true), nullptr);
    EXPECT_EQ(message->GetPartData(PART_SELECT_ATTACHMENTS, 2, false), nullptr);
    // With no html body, GetParts returns false and empties the vector it was given.
    EXPECT_FALSE(message->GetParts(PART_SELECT_HTML_BODIES, parts));
    EXPECT_TRUE(parts.empty());
}

TEST(MessageFields, SetFieldEncodesAndAnEmptyValueRemoves)
{
    QLMessage message(MakeLeaf("Subject: old", ""));
    // A value with non-ASCII characters, 60 x's long, is stored encoded and folded. The decoded
    // form equals the input.
    ASSERT_TRUE(message.SetField("Subject", u"Bulletin de Fran\u00E7oise \u2013 " + mbyte_string(60, u'x')));
    const char* raw = message.GetRootPart()->GetFieldValue("Subject");
    ASSERT_NE(raw, nullptr);
    QLHeaderField& field = **message.GetRootPart()->GetHeader().FindField("Subject");
    EXPECT_NE(field.GetValue(false).find("=?"), std::string::npos);
    EXPECT_NE(field.GetValue(false).find('\r'), std::string::npos) << "folded";
    const mbyte_string* decoded = message.GetDecodedFieldValue(field, false);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*decoded, u"Bulletin de Fran\u00E7oise \u2013 " + mbyte_string(60, u'x'));
    // A CR LF inside the value must not start a new header line in the rendered message.
    ASSERT_TRUE(message.SetField("Subject", u"line\r\nBcc: injected@example.org"));
    EXPECT_EQ(Rendered(message, true).find("\r\nBcc:"), std::string::npos);
    ASSERT_TRUE(message.SetField("Subject", u""));
    EXPECT_EQ(message.GetRootPart()->GetFieldValue("Subject"), nullptr);
    // A name with a colon or a space is refused, and so is an empty name.
    EXPECT_FALSE(message.SetField("Bad: name", u"x"));
    EXPECT_FALSE(message.SetField("", u"x"));
}

TEST(MessageFields, AddressesAndDecodedValues)
{
    const std::unique_ptr<QLMessage> message = ParseBytes(Crlf(
        "From: =?utf-8?q?J=C3=B6rg?= <jorg@example.org>\nTo: a@example.org, \"B, C\" <bc@example.net>\n"
        "CC: undisclosed-recipients:;\nBCC: <hidden@example.org>\nSubject: =?koi8-r?b?6dfBzg==?=\n\n"));
    std::vector<std::string> addresses;
    // Display names are dropped. A comma inside a quoted display name does not split the entry.
    ASSERT_TRUE(message->GetFromAddresses(addresses));
    EXPECT_EQ(addresses, std::vector<std::string>{"jorg@example.org"});
    ASSERT_TRUE(message->GetToAddresses(addresses));
    EXPECT_EQ(addresses, (std::vector<std::string>{"a@example.org", "bc@example.net"}));
    // A group with no members gives true and an empty list.
    ASSERT_TRUE(message->GetCcAddresses(addresses));
    EXPECT_TRUE(addresses.empty());
    ASSERT_TRUE(message->GetBccAddresses(addresses));
    EXPECT_EQ(addresses, std::vector<std::string>{"hidden@example.org"});
    // an entry the grammar cannot take is kept as written, and a missing field is none
    const std::unique_ptr<QLMessage> bare = ParseBytes(Crlf("To: <unclosed\n\n"));
    // An entry the address grammar cannot parse is returned as written. A field that is missing
    // gives false and an empty list.
    ASSERT_TRUE(bare->GetToAddresses(addresses));
    EXPECT_EQ(addresses, std::vector<std::string>{"<unclosed"});
    EXPECT_FALSE(bare->GetFromAddresses(addresses));
    EXPECT_TRUE(addresses.empty());
    // The subject's koi8-r base64 encoded word decodes to the four Cyrillic letters expected.
    const mbyte_string* subject = message->GetDecodedFieldValue(**message->GetRootPart()->GetHeader().FindField("Subject"), false);
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(*subject, u"\u0418\u0432\u0430\u043D");
}

// Choosing the character set reads the User-Agent field, which may be the one being decoded.
TEST(MessageFields, TheUserAgentFieldDecodesAsAnyOther)
{
    // The value is plain ASCII and long, and it is the same field that is read to choose the
    // character set. The decode must still return it unchanged, unit for unit.
    const std::string agent = "Mailer/5.02.2106 (a product name long enough to live on the heap)";
    const std::unique_ptr<QLMessage> message =
        ParseBytes(Crlf("User-Agent: " + agent + "\nMIME-Version: 1.0\n\nbody\n"));
    const mbyte_string* decoded =
        message->GetDecodedFieldValue(**message->GetRootPart()->GetHeader().FindField("User-Agent"), false);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*decoded, Units(agent));
}

// The first Received field has no date after its ";", so the date comes from the second field,
// folded across two lines. The third is never used.
TEST(MessageReceived, FirstFieldWhoseDateParses)
{
    const std::unique_ptr<QLMessage> message = ParseBytes(Crlf(
        "Received: from a by b; not a date\nReceived: from c by d with SMTP;\n\tTue, 4 Jun 2024 10:20:30 +0000\n"
        "Received: from e by f; Wed, 5 Jun 2024 11:00:00 +0000\n\n"));
    std::tm first = {};
    ASSERT_TRUE(message->GetReceivedDateTime(first));
    std::tm expected = {};
    ASSERT_TRUE(ParseReceivedDate("x; Tue, 4 Jun 2024 10:20:30 +0000", expected));
    EXPECT_EQ(std::mktime(&first), std::mktime(&expected));
    // Even after Received fields are blanked, the date found earlier is still returned, so it is
    // kept once found.
    message->GetRootPart()->SetField("Received", "");
    message->GetRootPart()->SetField("Received", "");
    std::tm again = {};
    ASSERT_TRUE(message->GetReceivedDateTime(again)) << "kept after the first success";
    EXPECT_EQ(std::mktime(&again), std::mktime(&expected));
    // A field with no parsable date makes the call return false.
    const std::unique_ptr<QLMessage> none = ParseBytes(Crlf("Received: nothing\n\n"));
    EXPECT_FALSE(none->GetReceivedDateTime(first));
}

TEST(MessageRawHeader, TheHeaderBlockOrNothingForABuiltMessage)
{
    const std::string text = Crlf("MIME-Version: 1.0\nSubject: \xE9t\xE9\n\nbody\n");
    const std::unique_ptr<QLMessage> message = ParseBytes(text);
    mbyte_string header;
    // The raw header includes the blank line that ends it. Units maps each byte to one unit, so
    // the 8-bit subject bytes appear by value.
    ASSERT_TRUE(message->GetRawHeaderText(header));
    EXPECT_EQ(header, Units(Crlf("MIME-Version: 1.0\nSubject: \xE9t\xE9\n\n")));
    QLMessage built(MakeLeaf("Subject: x", "body"));
    // A message built from parts, not parsed, has no raw header. The call returns false and clears
    // the string.
    EXPECT_FALSE(built.GetRawHeaderText(header));
    EXPECT_TRUE(header.empty());
}

} // namespace
