// The MIME reader: header blocks, delimiter lines, the split of multiparts, and what a
// parsed message looks like when it is written again.
#include "mail/core/mime_reader.h"
#include "mail/core/text_message.h"
#include "tests/mail_core/mime_test_util.h"

#include <gtest/gtest.h>

namespace {

// The sample multipart from RFC 2046, with LF line ends; the tests pass it through Crlf before
// reading. It has a preamble, an untyped first part whose text has no final break, a typed second
// part ending in a blank line, and an epilogue.
const char kRfc2046Sample[] =
    "From: Nathaniel Borenstein <nsb@bellcore.com>\n"
    "To: Ned Freed <ned@innosoft.com>\n"
    "Date: Sun, 21 Mar 1993 23:56:48 -0800 (PST)\n"
    "Subject: Sample message\n"
    "MIME-Version: 1.0\n"
    "Content-type: multipart/mixed; boundary=\"simple boundary\"\n"
    "\n"
    "This is the preamble.  It is to be ignored, though it\n"
    "is a handy place for composition agents to include an\n"
    "explanatory note to non-MIME conformant readers.\n"
    "\n"
    "--simple boundary\n"
    "\n"
    "This is implicitly typed plain US-ASCII text.\n"
    "It does NOT end with a linebreak.\n"
    "--simple boundary\n"
    "Content-type: text/plain; charset=us-ascii\n"
    "\n"
    "This is explicitly typed plain US-ASCII text.\n"
    "It DOES end with a linebreak.\n"
    "\n"
    "--simple boundary--\n"
    "\n"
    "This is the epilogue.  It is also to be ignored.\n";

// Prefixes the body with a MIME header naming multipart/mixed with boundary "b" and the blank
// line, then passes the whole through Crlf, so bodies can be written with LF.
std::string Multipart(const std::string& body)
{
    return Crlf("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n" + body);
}

// The text with each LF made the given line end.
std::string WithLineEnds(const std::string& text, const char* end)
{
    std::string out;
    // For example "a\nb" with end "\r" gives "a\rb"; CR characters already in the text are copied
    // unchanged.
    for (const char c : text) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    return out;
}

// Every line end of the text, CR LF, CR or LF, made CR LF.
std::string CrlfLines(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            // Skipping the LF of a CR LF pair keeps it one line end. "a\r\nb" stays "a\r\nb"
            // rather than gaining an empty line, while "a\rb" and "a\nb" both become "a\r\nb".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

QLMessageCompositePart* Root(QLMessage& message)
{
    // Null when the root part is not a multipart, which the tests use to see whether a message was
    // split.
    return dynamic_cast<QLMessageCompositePart*>(message.GetRootPart());
}

std::vector<std::string> SubPartBodies(QLMessage& message)
{
    std::vector<std::string> bodies;
    QLMessageCompositePart* root = Root(message);
    // Only the root's direct sub-parts are listed. A root that is not a multipart gives an empty
    // list, because the loop condition checks root first.
    for (std::size_t i = 0; root != nullptr && i < root->GetSubPartCount(); ++i)
        bodies.push_back(BodyText(*root->GetSubPart(i)));
    return bodies;
}

// Fails its reads after `limit` bytes.
class FailingStream : public QLExternalBufferStream {
public:
    FailingStream(const std::string& text, std::size_t limit)
        : QLExternalBufferStream(text.data(), text.size()), limit_(limit) {}
    // read byte by byte, as a file is
    bool ReadLine(basic_buffer<char>& line, LineBreaks breaks) override { return QLStream::ReadLine(line, breaks); }
    bool ReadData(char* destination, std::size_t& count) override
    {
        // A read that would end past the limit fails whole, even if some of its bytes lie before
        // the limit. At position 8 with limit 10, a read of 4 bytes fails rather than returning 2.
        if (GetPosition() + count > limit_)
            return false;
        return QLExternalBufferStream::ReadData(destination, count);
    }

private:
    // Offset into the text from which reads start to fail.
    std::size_t limit_;
};

// Makes nothing at the `failAt`-th request (counting every creator from 1).
class FailingFactory : public QLMessageFactory {
public:
    explicit FailingFactory(int failAt) : failAt_(failAt) {}
    QLMessage* CreateMessage(basic_buffer<char>* source, QLMessagePart* root) override
    {
        return Fails() ? nullptr : QLMessageFactory::CreateMessage(source, root);
    }
    QLMessage* CreateTextMessage(basic_buffer<char>* source, std::size_t headerLength, QLMessagePart* root,
                                 std::vector<QLMessagePart*>& attachments) override
    {
        return Fails() ? nullptr : QLMessageFactory::CreateTextMessage(source, headerLength, root, attachments);
    }
    QLMessagePart* CreatePart(QLHeader::Fields& fields, const char* body, std::size_t length) override
    {
        return Fails() ? nullptr : QLMessageFactory::CreatePart(fields, body, length);
    }
    QLMessageCompositePart* CreateCompositePart(QLHeader::Fields& fields, const char* body,
                                                std::size_t length) override
    {
        return Fails() ? nullptr : QLMessageFactory::CreateCompositePart(fields, body, length);
    }
    // Counts every request, the failing one too; public so a test can learn how many objects a
    // message needs.
    int requests = 0;

private:
    // The pre-increment numbers the first request 1. Only the request whose number equals failAt
    // fails, and those after it succeed again.
    bool Fails() { return ++requests == failAt_; }
    int failAt_;
};

TEST(ReadHeaderBlock, ContinuationLinesAndTheEndOfTheBlock)
{
    // A field folded over three lines, an empty field and a last field, then the blank line ending
    // the block, then body text.
    const std::string lines = "Subject: first\n\tsecond\n  third\nX-Empty:\nTo: a@example.org\n\nbody\n";
    // lines ended by CR LF, by LF alone (mail saved on another system) and by CR alone
    for (const std::string& form : {WithLineEnds(lines, "\r\n"), lines, WithLineEnds(lines, "\r")}) {
        SCOPED_TRACE(form);
        QLExternalBufferStream stream(form.data(), form.size());
        QLOwnedFields fields;
        // Unfolded reading: continuation lines are joined with a CR whatever line end the input
        // used. The decoded value (true) turns each fold into one space.
        ReadHeaderBlock(stream, false, fields.fields);
        ASSERT_EQ(fields.fields.size(), 3u);
        EXPECT_EQ(fields.fields[0]->GetName(), "Subject");
        EXPECT_EQ(fields.fields[0]->GetValue(false), "first\r\tsecond\r  third");
        EXPECT_EQ(fields.fields[0]->GetValue(true), "first second third");
        EXPECT_EQ(fields.fields[1]->GetValue(false), "");
        EXPECT_EQ(fields.fields[2]->GetValue(false), "a@example.org");
        // The stream is left just past the blank line, at the first byte of the body.
        EXPECT_EQ(form.substr(stream.GetPosition(), 4), "body");
    }
    const std::string text = Crlf(lines);

    QLExternalBufferStream again(text.data(), text.size());
    QLOwnedFields folded;
    // With the flag set, the fold breaks are removed and the leading blanks of each continuation
    // line are kept.
    ReadHeaderBlock(again, true, folded.fields);
    EXPECT_EQ(folded.fields[0]->GetValue(false), "first\tsecond  third");
}

TEST(ReadHeaderBlock, AReadFailureDropsTheFieldBeingGathered)
{
    const std::string text = Crlf("From: a@example.org\nSubject: cut\n off\n\n");
    // Reads fail from the continuation line " off" on, while Subject is still being gathered. The
    // field before it is kept and the unfinished one is dropped.
    FailingStream stream(text, text.find("off"));
    QLOwnedFields fields;
    ReadHeaderBlock(stream, false, fields.fields);
    ASSERT_EQ(fields.fields.size(), 1u);
    EXPECT_EQ(fields.fields[0]->GetName(), "From");
}

TEST(FindBoundaryLine, DelimiterLines)
{
    // opens is FindBoundaryLine's result; found and closing are what it records in the line. opens
    // is false for a close delimiter and for a delimiter with no data after it. The table shows
    // that "b" plus one extra character is no delimiter while "b" plus "xy" is one, that blanks
    // and tabs may follow, and that a leading blank spoils the line.
    struct Case {
        const char* text;
        bool opens, found, closing;
    } const cases[] = {
        {"--b\r\nx", true, true, false},
        {"--b--\r\nx", false, true, true},
        {"--bxy\r\nx", true, true, false},
        {"--bx\r\nx", false, false, false},
        // blanks a transport added after the line (RFC 2046 section 5.1.1)
        {"--b \r\nx", true, true, false},
        {"--b \t \r\nx", true, true, false},
        {"--b-- \r\nx", false, true, true},
        {"--b--\t\r\nx", false, true, true},
        {"--bxy \r\nx", true, true, false},
        {"--bx \r\nx", false, false, false},
        {"--b-\t\r\nx", false, false, false},
        {" --b\r\nx", false, false, false},
        {"--b\r\n", false, true, false},
        {"--b", false, true, false},
        {"-b\r\n--bb\r\n---b\r\nx", false, false, false},
        {"preamble\r\n--b\r\nx", true, true, false},
        // lines ended by a LF alone or a CR alone
        {"preamble\n--b\nx", true, true, false},
        {"--b--\nx", false, true, true},
        {"--b \t\nx", true, true, false},
        {"--bx\n--b\rx", true, true, false},
        {"--b\n", false, true, false},
        {"x--b\n--b-\nx", false, false, false},
    };
    for (const Case& c : cases) {
        QLExternalBufferStream stream(c.text, std::strlen(c.text));
        QLBoundaryLine line;
        EXPECT_EQ(FindBoundaryLine(stream, "b", line), c.opens) << c.text;
        EXPECT_EQ(line.found, c.found) << c.text;
        EXPECT_EQ(line.closing, c.closing) << c.text;
    }
}

TEST(ParseMessage, Rfc2046SampleKeepsBodiesWithoutTheirDelimiterBreaks)
{
    const std::unique_ptr<QLMessage> message = ParseBytes(Crlf(kRfc2046Sample));
    ASSERT_NE(message, nullptr);
    // Each body ends before the line break that precedes the next delimiter, since that break
    // belongs to the delimiter. The first part loses its only final break; the second keeps the
    // break before its blank line.
    EXPECT_EQ(SubPartBodies(*message),
              (std::vector<std::string>{"This is implicitly typed plain US-ASCII text.\r\n"
                                        "It does NOT end with a linebreak.",
                                        "This is explicitly typed plain US-ASCII text.\r\n"
                                        "It DOES end with a linebreak.\r\n"}));
    QLMessageCompositePart* root = Root(*message);
    // The first part has an empty line right after its delimiter, so it has no header fields.
    EXPECT_EQ(root->GetSubPart(0)->GetHeader().size(), 0u);
    EXPECT_STREQ(root->GetSubPart(1)->GetCharset(), "us-ascii");
    // the multipart's own body runs to its close delimiter: the epilogue is left out
    const std::string body = BodyText(*root);
    // "--simple boundary--\r\n" is 21 bytes and ends the multipart's own body.
    EXPECT_EQ(body.substr(body.size() - 21), "--simple boundary--\r\n");
    mbyte_string header;
    ASSERT_TRUE(message->GetRawHeaderText(header));
    // The raw header runs from the start up to and including the blank line, which is where the
    // preamble begins.
    EXPECT_EQ(header, Units(Crlf(kRfc2046Sample).substr(0, Crlf(kRfc2046Sample).find("This is the preamble"))));
}

TEST(ParseMessage, BodiesAreWindowsOntoTheSource)
{
    const std::unique_ptr<QLMessage> message = ParseBytes(Crlf(kRfc2046Sample));
    mbyte_string header;
    message->GetRawHeaderText(header);
    // The root body is taken to start right after the raw header, so subtracting the header length
    // gives the start of the source bytes.
    const char* start = message->GetRootPart()->GetBodyData()->Data() - header.size();
    QLMessageCompositePart* root = Root(*message);
    for (std::size_t i = 0; i < root->GetSubPartCount(); ++i) {
        const char* body = root->GetSubPart(i)->GetBodyData()->Data();
        // Each sub-part body must point into those source bytes rather than at a copy.
        EXPECT_GT(body, start);
        EXPECT_LT(body, start + Crlf(kRfc2046Sample).size());
    }
}

TEST(ParseMessage, WritingAndReadingAgainChangesNothing)
{
    // The inputs include an empty part followed by one with blank lines, a header-only part, a
    // body without a final break and a body ending in a blank line.
    for (const std::string& original :
         {Crlf(kRfc2046Sample), Multipart("--b\n\n--b\n\nx\n\n\n--b--\n"), Multipart("--b\nContent-Type: text/html\n--b--\n"),
          Crlf("Subject: plain\n\nbody without a break"), Crlf("Subject: plain\n\nbody\n\n")}) {
        const std::unique_ptr<QLMessage> first = ParseBytes(original);
        ASSERT_NE(first, nullptr);
        const std::string written = Rendered(*first, false);
        const std::unique_ptr<QLMessage> second = ParseBytes(written);
        ASSERT_NE(second, nullptr);
        // Second reading is compared with first reading, and second writing with first writing,
        // since the first writing may differ from the input.
        EXPECT_EQ(SubPartBodies(*second), SubPartBodies(*first)) << original;
        EXPECT_EQ(Rendered(*second, false), written) << original;
    }
    // a single-part body keeps its length through any number of rounds
    for (const std::string& original : {Crlf("Subject: plain\n\nbody\n\n"), Crlf("MIME-Version: 1.0\n\nbody\n\n")}) {
        std::string text = original;
        // Each round reads the previous writing. The temporary message lives until the end of the
        // statement, after Rendered has returned its string.
        for (int round = 0; round < 3; ++round)
            text = Rendered(*ParseBytes(text), false);
        // Three rounds must give back the input byte for byte, trailing blank line included.
        EXPECT_EQ(text, original);
    }
}

TEST(ParseMessage, EmptySubPartsDoNotEndTheMultipart)
{
    const std::unique_ptr<QLMessage> message =
        ParseBytes(Multipart("--b\n--b\n\n--b\nContent-Type: text/plain\n\nlast\n--b--\n"));
    ASSERT_NE(message, nullptr);
    // nothing at all between two delimiters is no part; an empty line is an empty one
    EXPECT_EQ(SubPartBodies(*message), (std::vector<std::string>{"", "last"}));
    EXPECT_EQ(Root(*message)->GetSubPart(0)->GetHeader().size(), 0u);
}

TEST(ParseMessage, HeaderOnlyPartsHaveEmptyBodies)
{
    const std::unique_ptr<QLMessage> message =
        ParseBytes(Multipart("--b\nContent-Type: text/html\n--b\nContent-Type: image/png\n\n--b--\n"));
    ASSERT_EQ(SubPartBodies(*message), (std::vector<std::string>{"", ""}));
    EXPECT_STREQ(Root(*message)->GetSubPart(0)->GetContentType(), "text/html");
    EXPECT_STREQ(Root(*message)->GetSubPart(1)->GetContentType(), "image/png");
}

TEST(ParseMessage, AnUnterminatedMultipartKeepsAllItsBytes)
{
    // With no close delimiter, the last part runs to the end of the data and keeps its final line
    // break. "one" instead loses its break to the following delimiter.
    const std::string original = Multipart("--b\n\none\n--b\n\ntwo\nthree\n");
    const std::unique_ptr<QLMessage> message = ParseBytes(original);
    EXPECT_EQ(SubPartBodies(*message), (std::vector<std::string>{"one", "two\r\nthree\r\n"}));
    const std::string noBreakText = Multipart("--b\n\none\n--b\n\ntwo\nx");
    const std::unique_ptr<QLMessage> noBreak = ParseBytes(noBreakText);
    EXPECT_EQ(SubPartBodies(*noBreak), (std::vector<std::string>{"one", "two\r\nx"}));
    // The root's own body is everything after the header's blank line, with nothing cut.
    EXPECT_EQ(BodyText(*Root(*noBreak)), noBreakText.substr(noBreakText.find("\r\n\r\n") + 4));
    // an opening delimiter that ends the data opens nothing
    const std::unique_ptr<QLMessage> dangling = ParseBytes(Multipart("--b\n\none\n--b\n"));
    // Only the part before the trailing delimiter is made, as in the "--b\r\n" row of the
    // delimiter table.
    EXPECT_EQ(SubPartBodies(*dangling), (std::vector<std::string>{"one"}));
}

TEST(ParseMessage, PreambleAndEpilogueAreNeverParts)
{
    const std::unique_ptr<QLMessage> message = ParseBytes(
        Multipart("pre\n--bxyz\n--bb\n--b\n\nin\n--b--\nepilogue\n--b\n\nnot a part\n--b--\n"));
    EXPECT_EQ(SubPartBodies(*message), (std::vector<std::string>{"in"}));
    const std::unique_ptr<QLMessage> none = ParseBytes(Multipart("no delimiter at all\n"));
    // With no delimiter, the root is still a multipart, one with no sub-parts.
    EXPECT_EQ(Root(*none)->GetSubPartCount(), 0u);
}

TEST(ParseMessage, DelimiterLinesPaddedWithBlanks)
{
    // a text line that only looks like an enclosing delimiter still is one
    const std::unique_ptr<QLMessage> message = ParseBytes(
        Multipart("--b \nContent-Type: multipart/alternative; boundary=\"c\"\n\n--c\t\n\ntext\n--b \n\n"
                  "next\n--b\t \n\nlast\n--b-- \nepilogue\n"));
    ASSERT_NE(message, nullptr);
    // written out again with plain delimiter lines, it reads the same
    const std::string written = Rendered(*message, false);
    // The epilogue is not written out.
    EXPECT_EQ(written.find("epilogue"), std::string::npos);
    const std::unique_ptr<QLMessage> again = ParseBytes(written);
    // The first reading and the reading of its writing must have the same tree.
    for (QLMessage* read : {message.get(), again.get()}) {
        QLMessageCompositePart* root = Root(*read);
        ASSERT_EQ(root->GetSubPartCount(), 3u);
        QLMessageCompositePart* inner = dynamic_cast<QLMessageCompositePart*>(root->GetSubPart(0));
        ASSERT_NE(inner, nullptr);
        ASSERT_EQ(inner->GetSubPartCount(), 1u);
        EXPECT_EQ(BodyText(*inner->GetSubPart(0)), "text");
        EXPECT_EQ(BodyText(*root->GetSubPart(1)), "next");
        EXPECT_EQ(BodyText(*root->GetSubPart(2)), "last");
    }
}

// RFC 2046 section 5.1.5: inside multipart/digest a part without Content-Type is a message.
TEST(ParseMessage, UntypedPartsOfADigestAreMessages)
{
    // The first untyped part sits in multipart/mixed. Inside the digest come an untyped part
    // holding a message header, a typed text part, and a nested multipart/mixed whose untyped part
    // falls under the mixed rule again.
    const std::unique_ptr<QLMessage> message = ParseBytes(Crlf(
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n"
        "--b\n\nuntyped in mixed\n"
        "--b\nContent-Type: multipart/digest; boundary=\"d\"\n\n"
        "--d\n\nFrom: one@example.org\nSubject: first\n\nfirst message\n"
        "--d\nContent-Type: text/plain\n\ntyped\n"
        "--d\nContent-Type: multipart/mixed; boundary=\"m\"\n\n--m\n\nuntyped in mixed again\n--m--\n"
        "--d--\n--b--\n"));
    ASSERT_NE(message, nullptr);
    QLMessageCompositePart* root = Root(*message);
    ASSERT_EQ(root->GetSubPartCount(), 2u);
    // Outside a digest, an untyped part is plain text.
    EXPECT_TRUE(root->GetSubPart(0)->IsPlainText());
    QLMessageCompositePart* digest = dynamic_cast<QLMessageCompositePart*>(root->GetSubPart(1));
    ASSERT_NE(digest, nullptr);
    ASSERT_EQ(digest->GetSubPartCount(), 3u);
    QLMessagePart* first = digest->GetSubPart(0);
    EXPECT_STREQ(first->GetContentType(), "message/rfc822");
    EXPECT_TRUE(first->HasContentType("message", "rfc822"));
    // The type is set as if declared, so it is not reported as the default one.
    EXPECT_FALSE(first->HasDefaultContentType());
    EXPECT_FALSE(first->IsPlainText());
    EXPECT_EQ(first->AsMessagePart(), first);
    std::string name;
    // No file name is given, so the call returns false while still filling in a fallback name.
    EXPECT_FALSE(first->GetFileName(name));
    EXPECT_EQ(name, "Message.msg");
    EXPECT_STREQ(digest->GetSubPart(1)->GetContentType(), "text/plain");
    QLMessageCompositePart* mixed = dynamic_cast<QLMessageCompositePart*>(digest->GetSubPart(2));
    ASSERT_NE(mixed, nullptr);
    // Inside a nested mixed part the digest rule no longer applies: the part has no content type
    // at all and reads as plain text.
    EXPECT_EQ(mixed->GetSubPart(0)->GetContentType(), nullptr);
    EXPECT_TRUE(mixed->GetSubPart(0)->IsPlainText());

    // the attached message is an attachment, not a body; the writer adds no field
    std::vector<QLMessagePart*> parts;
    message->GetParts(PART_SELECT_ATTACHMENTS, parts);
    EXPECT_EQ(parts, std::vector<QLMessagePart*>{first});
    // The vector is reused, and the expected result holds only three entries, so the call must
    // replace what the vector held.
    message->GetParts(PART_SELECT_PLAIN_BODIES, parts);
    EXPECT_EQ(parts, (std::vector<QLMessagePart*>{root->GetSubPart(0), digest->GetSubPart(1), mixed->GetSubPart(0)}));
    const std::string written = Rendered(*message, false);
    // The rfc822 type comes from the digest, so the writer adds no Content-Type field for it.
    EXPECT_EQ(written.find("rfc822"), std::string::npos);

    // a copy, and a part taken into a digest built in memory, read the same way
    std::unique_ptr<QLMessagePart> clone(digest->Clone());
    // The clone's sub-part keeps the type it took from the digest.
    EXPECT_STREQ(clone->GetSubPart(0)->GetContentType(), "message/rfc822");
    QLMessageCompositePart built(false);
    // The part already has a boundary before any Content-Type field names one, and the field is
    // built from that boundary.
    built.SetField("Content-Type", "multipart/digest; boundary=\"" + built.GetBoundary() + "\"");
    QLMessagePart* leaf = MakeLeaf("Subject: inside", "body\r\n");
    // Before joining the digest, the leaf is untyped and reads as plain text; once added, it takes
    // the message type.
    EXPECT_TRUE(leaf->IsPlainText());
    built.AddSubPart(leaf, false);
    EXPECT_STREQ(leaf->GetContentType(), "message/rfc822");
}

// A boundary given only in the form of RFC 2231 (as some signing agents write it).
TEST(ParseMessage, BoundariesGivenInRfc2231Form)
{
    // Three forms are tried: an extended boundary with a charset and an empty language; one split
    // into numbered sections, the first percent-encoded; and a plain boundary with an extended one
    // beside it. All three must decode to the same boundary, which in the third case is the plain
    // one.
    const char* const fields[] = {
        "multipart/signed; protocol=\"application/pgp-signature\";\n\tboundary*=\"ansi-x3.4-1968''EeQfGwPcQSOJBaQU\"",
        "multipart/signed; boundary*0*=us-ascii'en'EeQf%47wPc; boundary*1=QSOJBaQU",
        "multipart/signed; boundary=EeQfGwPcQSOJBaQU; boundary*=''other",
    };
    for (const char* field : fields) {
        const std::string text =
            Crlf(std::string("MIME-Version: 1.0\nContent-Type: ") + field +
                 "\n\n--EeQfGwPcQSOJBaQU\nContent-Type: text/plain\n\nsigned text\n"
                 "--EeQfGwPcQSOJBaQU\nContent-Type: application/pgp-signature\n\nsignature\n--EeQfGwPcQSOJBaQU--\n");
        const std::unique_ptr<QLMessage> message = ParseBytes(text);
        ASSERT_NE(Root(*message), nullptr) << field;
        EXPECT_EQ(SubPartBodies(*message), (std::vector<std::string>{"signed text", "signature"})) << field;
        EXPECT_EQ(Root(*message)->GetBoundary(), "EeQfGwPcQSOJBaQU") << field;
        // written out with the field as it came and the decoded boundary in the delimiters
        const std::string written = Rendered(*message, false);
        // Delimiters use the decoded boundary, while the Content-Type field itself is written as
        // it was read.
        EXPECT_NE(written.find("\r\n--EeQfGwPcQSOJBaQU--\r\n"), std::string::npos) << field;
        // Reading the writing again gives the same bodies.
        EXPECT_EQ(SubPartBodies(*ParseBytes(written)), SubPartBodies(*message)) << field;
    }
}

TEST(ParseMessage, NestedMultiparts)
{
    const std::unique_ptr<QLMessage> message = ParseBytes(
        Multipart("--b\nContent-Type: multipart/alternative; boundary=\"c\"\n\n--c\n\nplain\n--c\n"
                  "Content-Type: text/html\n\n<p>html</p>\n--c--\n--b--\n"));
    QLMessageCompositePart* inner = dynamic_cast<QLMessageCompositePart*>(Root(*message)->GetSubPart(0));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetSubPartCount(), 2u);
    // The HTML body ends before the line break that precedes the close delimiter.
    EXPECT_EQ(BodyText(*inner->GetSubPart(1)), "<p>html</p>");
}

// `levels` multiparts, each the one part of the one before, around a text part.
std::string NestedMultiparts(int levels)
{
    // With two levels, the header names b0. "--b0" opens a part whose header names b1, "--b1"
    // opens the text part "bottom", and "--b1--" and "--b0--" follow. That is `levels` multiparts
    // and one leaf, levels + 1 parts in all.
    std::string text = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b0\"\r\n\r\n";
    for (int level = 1; level < levels; ++level)
        text += "--b" + std::to_string(level - 1) + "\r\nContent-Type: multipart/mixed; boundary=\"b" +
                std::to_string(level) + "\"\r\n\r\n";
    text += "--b" + std::to_string(levels - 1) + "\r\n\r\nbottom\r\n";
    for (int level = levels - 1; level >= 0; --level)
        text += "--b" + std::to_string(level) + "--\r\n";
    return text;
}

// A multipart of `leaves` parts, or a message that is not MIME with `leaves` uuencoded files.
std::string ManyLeaves(std::size_t leaves, bool uuencoded)
{
    // In the MIME form, each leaf is a header-less part holding its index. In the other form, each
    // block from "begin 644" to "end" is one uuencoded file named after its index.
    std::string text = uuencoded ? "Subject: files\r\n\r\n"
                                 : "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    for (std::size_t i = 0; i < leaves; ++i)
        text += uuencoded ? "begin 644 f" + std::to_string(i) + "\r\n#86)C\r\n`\r\nend\r\n"
                          : "--b\r\n\r\n" + std::to_string(i) + "\r\n";
    return uuencoded ? text : text + "--b--\r\n";
}

std::size_t CountParts(QLMessagePart& part)
{
    // One for the part itself plus all parts below it: a multipart of three leaves counts four.
    std::size_t count = 1;
    if (QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(&part))
        for (std::size_t i = 0; i < multipart->GetSubPartCount(); ++i)
            count += CountParts(*multipart->GetSubPart(i));
    return count;
}

// What one message may make is bounded: up to the bound of parts, and of multiparts nested
// in each other, it is read whole; one more and it is refused whole, saying why.
TEST(ParseMessage, PartsAndNestingUpToTheirBounds)
{
    // kMaxMessageParts - 1 leaves plus the root make exactly kMaxMessageParts parts, and one leaf
    // more passes the bound. kMaxMultipartDepth nested multiparts plus the text leaf make
    // kMaxMultipartDepth + 1 parts.
    const struct {
        const char* what;
        std::string text;
        std::size_t parts;  // 0: refused
    } cases[] = {
        {"parts up to the bound", ManyLeaves(kMaxMessageParts - 1, false), kMaxMessageParts},
        {"one part more", ManyLeaves(kMaxMessageParts, false), 0},
        {"uuencoded files up to the bound", ManyLeaves(kMaxMessageParts - 1, true), kMaxMessageParts},
        {"one file more", ManyLeaves(kMaxMessageParts, true), 0},
        {"multiparts nested up to the bound", NestedMultiparts(kMaxMultipartDepth), kMaxMultipartDepth + 1u},
        {"one level more", NestedMultiparts(kMaxMultipartDepth + 1), 0},
        {"sixty levels", NestedMultiparts(60), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto_buffer<char>* source = new auto_buffer<char>();
        source->Append(c.text.data(), c.text.size());
        QLMessageFactory factory;
        // Started at Failed so the test sees the reader set None on success.
        QLReadFailure failure = QLReadFailure::Failed;
        const std::unique_ptr<QLMessage> message(ParseMessageFromBuffer(source, false, factory, &failure));
        if (c.parts == 0) {
            EXPECT_EQ(message, nullptr);
            EXPECT_EQ(failure, QLReadFailure::TooComplex);
            continue;
        }
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(failure, QLReadFailure::None);
        std::vector<QLMessagePart*> files;
        message->GetParts(PART_SELECT_ATTACHMENTS, files);
        const bool text = dynamic_cast<QLTextMessage*>(message.get()) != nullptr;
        // A text message's tree holds only its root, so its files are counted apart from it. In
        // the MIME form the files list is not added.
        EXPECT_EQ(CountParts(*message->GetRootPart()) + (text ? files.size() : 0), c.parts);
    }

    // the deepest multipart the reader takes apart is written as it was read
    const std::unique_ptr<QLMessage> deep = ParseBytes(NestedMultiparts(kMaxMultipartDepth));
    QLMessagePart* part = deep->GetRootPart();
    int depth = 0;
    // Descends through single sub-parts; depth counts the multiparts passed before the leaf is
    // reached.
    while (QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(part)) {
        ASSERT_EQ(multipart->GetSubPartCount(), 1u) << depth;
        part = multipart->GetSubPart(0);
        ++depth;
    }
    EXPECT_EQ(depth, kMaxMultipartDepth);
    EXPECT_EQ(BodyText(*part), "bottom");
    // Writing, reading that and writing again must give the first writing.
    EXPECT_EQ(Rendered(*ParseBytes(Rendered(*deep, false)), false), Rendered(*deep, false));
    std::vector<QLMessagePart*> bodies;
    deep->GetParts(PART_SELECT_PLAIN_BODIES, bodies);
    // The leaf at the bottom is the only plain body.
    EXPECT_EQ(bodies, std::vector<QLMessagePart*>{part});

    // a factory that makes nothing is another failure
    FailingFactory failing(1);
    auto_buffer<char>* source = new auto_buffer<char>();
    // 17 is the length of the literal.
    source->Append("Subject: x\r\n\r\ny\r\n", 17);
    // Started at None so the test sees the reader set Failed.
    QLReadFailure failure = QLReadFailure::None;
    // The very first request fails, so nothing is made at all.
    EXPECT_EQ(ParseMessageFromBuffer(source, false, failing, &failure), nullptr);
    EXPECT_EQ(failure, QLReadFailure::Failed);
}

// Lines end at CR LF, at a CR alone and at a LF alone, also mixed in one message: each form
// of the message reads as the same header, the same tree of parts and the same bodies (those
// of quoted-printable and uuencoded files once decoded, with their hard line breaks as CR LF).
TEST(ParseMessage, LinesEndAtCrLfAtCrAndAtLf)
{
    // A header of four fields, one folded. Between a preamble and an epilogue come a plain text
    // part, a quoted-printable part with a soft and a hard break, and a base64 part.
    const std::string text =
        "From: Ann <ann@example.org>\nSubject: line\n ends\nMIME-Version: 1.0\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\n\npreamble\n--b\nContent-Type: text/plain\n\none\ntwo\n"
        "--b\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
        "soft=\nbreak caf=C3=A9\nhard\n--b\nContent-Type: application/octet-stream\n"
        "Content-Transfer-Encoding: base64\n\nAAECAwQF\nBgcICQoL\n--b--\nepilogue\n";
    const std::string crlf = WithLineEnds(text, "\r\n");
    // The plain text is compared after CrlfLines because it keeps its own line ends. The
    // quoted-printable text has its soft break joined and its hard break as CR LF. The base64 part
    // must give the twelve bytes listed.
    const std::string expected[] = {"one\r\ntwo", "softbreak caf\xc3\xa9\r\nhard",
                                    std::string("\0\1\2\3\4\5\6\7\b\t\n\v", 12)};
    // every other line end a LF alone (a CR alone before a LF alone would make one CR LF)
    std::string mixed = crlf;
    // After the CR is erased the LF sits at `at`, so searching from at + 1 finds the next CR LF. n
    // counts the pairs, and even-numbered ones lose their CR.
    for (std::size_t at = mixed.find("\r\n"), n = 0; at != std::string::npos; at = mixed.find("\r\n", at + 1), ++n)
        if (n % 2 == 0)
            mixed.erase(at, 1);
    for (const std::string& form : {crlf, WithLineEnds(text, "\n"), WithLineEnds(text, "\r"), mixed}) {
        SCOPED_TRACE(form);
        const std::unique_ptr<QLMessage> message = ParseBytes(form);
        ASSERT_NE(message, nullptr);
        const QLHeader& header = message->GetRootPart()->GetHeader();
        // From, Subject, MIME-Version and Content-Type.
        ASSERT_EQ(header.size(), 4u);
        EXPECT_EQ((*header.begin())->GetValue(true), "Ann <ann@example.org>");
        EXPECT_EQ((*(header.begin() + 1))->GetValue(true), "line ends");
        std::vector<std::string> addresses;
        ASSERT_TRUE(message->GetFromAddresses(addresses));
        EXPECT_EQ(addresses, std::vector<std::string>{"ann@example.org"});
        QLMessageCompositePart* root = Root(*message);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->GetSubPartCount(), 3u);
        // the plain text keeps the line ends it came with
        EXPECT_EQ(CrlfLines(BodyText(*root->GetSubPart(0))), expected[0]);
        for (std::size_t i = 1; i < 3; ++i)
            EXPECT_EQ(BufferText(root->GetSubPart(i)->GetDecodedData(false)), expected[i]) << i;
        // the header written again ends its lines in CR LF; sent, every line does
        const std::string written = Rendered(*message, false);
        // Whatever line ends the form used, the written header equals the CR LF form's header.
        EXPECT_EQ(written.substr(0, written.find("\r\n\r\n")), crlf.substr(0, crlf.find("\r\n\r\n")));
        const std::string sent = Rendered(*message, true);
        // CrlfLines changes nothing only if every line end is already CR LF.
        EXPECT_EQ(CrlfLines(sent), sent);
    }

    // a text message: its text in CR-ended lines, its uuencoded file taken out
    for (const char* end : {"\r\n", "\n", "\r"}) {
        const std::unique_ptr<QLMessage> message =
            ParseBytes(WithLineEnds("Subject: old\n\nhello\nbegin 644 a.txt\n#86)C\n`\nend\nbye\n", end));
        ASSERT_NE(dynamic_cast<QLTextMessage*>(message.get()), nullptr) << end;
        // The remaining lines are ended by a CR alone, whatever line end the input used.
        EXPECT_EQ(BodyText(*message->GetRootPart()), "hello\rbye\r") << end;
        std::vector<QLMessagePart*> files;
        message->GetParts(PART_SELECT_ATTACHMENTS, files);
        ASSERT_EQ(files.size(), 1u) << end;
        // The block becomes the one attachment, read back decoded.
        EXPECT_EQ(BufferText(files[0]->GetDecodedData(false)), "abc") << end;
    }
}

TEST(ParseMessage, NestedBoundariesTheOuterWouldReadAsItsOwnKeepTheInnerWhole)
{
    // inner boundaries equal to the outer one, two characters longer, or two shorter with
    // the closing line then reading as the outer's delimiter
    for (const char* inner : {"b", "bxy", "b--"}) {
        // The inner delimiter lines also read as the outer's. "--b" is the outer's delimiter
        // itself, "--bxy" matches with two extra characters, and the opening "--b--" reads as the
        // outer's close.
        const std::string text = Multipart(std::string("--b\nContent-Type: multipart/mixed; boundary=\"") + inner +
                                           "\"\n\n--" + inner + "\n\ninner\n--" + inner + "--\n--b--\n");
        const std::unique_ptr<QLMessage> message = ParseBytes(text);
        QLMessageCompositePart* root = Root(*message);
        ASSERT_NE(root, nullptr) << inner;
        ASSERT_GE(root->GetSubPartCount(), 1u) << inner;
        // The first sub-part is therefore not split as a multipart; its bytes stay in one part.
        EXPECT_EQ(dynamic_cast<QLMessageCompositePart*>(root->GetSubPart(0)), nullptr) << inner;
        const std::string written = Rendered(*message, false);
        // Writing, reading that and writing again must give the same bytes.
        EXPECT_EQ(Rendered(*ParseBytes(written), false), written) << inner;
    }
    const std::unique_ptr<QLMessage> distinct = ParseBytes(
        Multipart("--b\nContent-Type: multipart/mixed; boundary=\"bx\"\n\n--bx\n\ninner\n--bx--\n--b--\n"));
    EXPECT_NE(dynamic_cast<QLMessageCompositePart*>(Root(*distinct)->GetSubPart(0)), nullptr);
}

TEST(ParseMessage, WhatIsNotMimeBecomesATextMessage)
{
    // Three inputs: no header lines at all, a header without MIME-Version, and a MIME-Version
    // other than 1.0 with an unreadable type. Each must read as a text message.
    for (const std::string& text : {Crlf("\nno header lines\n"), Crlf("Subject: old\n\nplain\n"),
                                    Crlf("MIME-Version: 2.0\nContent-Type: bad type\n\nplain\n")}) {
        const std::unique_ptr<QLMessage> message = ParseBytes(text);
        ASSERT_NE(dynamic_cast<QLTextMessage*>(message.get()), nullptr) << text;
    }
    const std::unique_ptr<QLMessage> noHeader = ParseBytes(Crlf("\nno header lines\n"));
    EXPECT_EQ(noHeader->GetRootPart()->GetHeader().size(), 0u);
    // A MIME-Version 1.0 field alone, or a Content-Type field alone, is enough for a MIME reading.
    for (const std::string& text : {Crlf("MIME-Version: 1.0\n\nx\n"), Crlf("Content-Type: text/plain\n\nx\n")})
        EXPECT_EQ(dynamic_cast<QLTextMessage*>(ParseBytes(text).get()), nullptr) << text;
    const std::unique_ptr<QLMessage> noBoundary = ParseBytes(Crlf("Content-Type: multipart/mixed\n\n--b\nx\n"));
    // A multipart without a boundary is not split; its body is kept whole as the root's body.
    EXPECT_EQ(Root(*noBoundary), nullptr);
    EXPECT_EQ(BodyText(*noBoundary->GetRootPart()), Crlf("--b\nx\n"));
}

// A message is read whole or not at all: whichever object cannot be made, the root, a
// sub-part at any depth or the message, no message results (and the sanitizers see that
// nothing made before is left behind).
TEST(ParseMessage, AFactoryThatMakesNothingLeavesNothingBehind)
{
    const std::string original = Multipart("--b\n\none\n--b\nContent-Type: multipart/mixed; boundary=\"c\"\n\n"
                                           "--c\n\ntwo\n--c--\n--b\n\nthree\n--b--\n");
    // failAt 1000 lies beyond any request this message makes, so this run only counts.
    FailingFactory counter(1000);
    ASSERT_NE(ParseBytes(original, counter), nullptr);
    ASSERT_EQ(counter.requests, 6);  // two multiparts, three leaves, the message
    // Failing at each request in turn covers the root, every sub-part and the message, and each
    // must give no message.
    for (int failAt = 1; failAt <= counter.requests; ++failAt) {
        FailingFactory factory(failAt);
        EXPECT_EQ(ParseBytes(original, factory), nullptr) << failAt;
    }
    // Failing any of the first three requests for a text message with one uuencoded file must also
    // give no message.
    for (int failAt = 1; failAt <= 3; ++failAt) {
        FailingFactory factory(failAt);
        EXPECT_EQ(ParseBytes(Crlf("Subject: x\n\nbegin 644 a\n#86)C\n`\nend\ntext\n"), factory), nullptr) << failAt;
    }
    QLMessageFactory factory;
    // No source buffer gives no message.
    EXPECT_EQ(ParseMessageFromBuffer(nullptr, false, factory), nullptr);
}

} // namespace
