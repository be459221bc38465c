// The MIME writer: header lines, body lines for storing and for SMTP DATA, multipart
// delimiters, and the message around them.
#include "mail/core/message.h"
#include "tests/mail_core/mime_test_util.h"

#include <gtest/gtest.h>

namespace {

QLMessageCompositePart* Multipart(const char* type, const char* boundary)
{
    // The Content-Type value is folded with a bare CR before its tab. The tests expect it to come
    // out as CR LF and tab.
    QLHeader::Fields fields{
        new QLHeaderField(std::string("Content-Type: ") + type + ";\r\tboundary=\"" + boundary + "\"")};
    QLMessageCompositePart* part = new QLMessageCompositePart(fields, nullptr, 0);
    // The body is set to null, so the part is written from its subparts. WriteMultipart.TooDeep...
    // shows what a null body means for a part the writer treats as a leaf.
    part->SetBodyData(nullptr);
    return part;
}

std::string Header(QLMessagePart& part, bool forTransport)
{
    QLMemoryStream stream(0, true);
    // A failed header write is flagged here, but whatever reached the stream is still returned for
    // comparison.
    EXPECT_TRUE(part.WriteHeader(stream, forTransport));
    std::unique_ptr<basic_buffer<char>> bytes(stream.TakeBuffer());
    return std::string(bytes->Data(), bytes->Length());
}

// Refuses writes once `limit` bytes went through.
class ShortStream : public QLMemoryStream {
public:
    explicit ShortStream(std::size_t limit) : QLMemoryStream(0, true), limit_(limit) {}
    // limit_ holds the bytes still allowed. A write larger than that fails whole and writes
    // nothing. With a limit of 5, a write of 3 passes and leaves 2, and a next write of 3 fails.
    bool WriteData(const char* bytes, std::size_t count) override
    {
        if (count > limit_)
            return false;
        limit_ -= count;
        return QLMemoryStream::WriteData(bytes, count);
    }

private:
    std::size_t limit_;
};

TEST(WriteHeader, FoldsBecomeLineEndsAndBccStaysHomeForTransport)
{
    std::unique_ptr<QLMessagePart> part(new QLMessagePart(false));
    // Both fold forms, a CR and a tab or a CR LF and a space, must come out as CR LF followed by
    // the same blank. Bcc must be left out only when forTransport is true.
    part->SetField("Subject", "first\r\tsecond\r\n third");
    part->SetField("Bcc", "hidden@example.org");
    part->SetField("To", "shown@example.org");
    EXPECT_EQ(Header(*part, false), Crlf("Subject: first\n\tsecond\n third\nBcc: hidden@example.org\n"
                                         "To: shown@example.org\n\n"));
    EXPECT_EQ(Header(*part, true), Crlf("Subject: first\n\tsecond\n third\nTo: shown@example.org\n\n"));
    std::unique_ptr<QLMessagePart> empty(new QLMessagePart(false));
    // A part with no fields writes only the empty line that ends the header.
    EXPECT_EQ(Header(*empty, true), "\r\n");
}

TEST(WriteHeader, ABreakInAValueNeverStartsAFieldOrEndsTheHeader)
{
    std::unique_ptr<QLMessagePart> part(new QLMessagePart(false));
    // Without the added space, "Bcc: injected..." would start a field of its own. The two CRs in a
    // row give one break, not an empty line, which would end the header.
    part->SetField("Subject", "one\rBcc: injected@example.org\r\rtwo");
    EXPECT_EQ(Header(*part, false), Crlf("Subject: one\n Bcc: injected@example.org\n two\n\n"));
    // a bare line feed breaks the line, and continues the field the same way, whether the
    // message is sent or stored (an IMAP APPEND, a caller's copy): readers take it for a
    // line end either way
    part->SetField("Subject", "a\nBcc: x@example.org\n.");
    EXPECT_EQ(Header(*part, true), Crlf("Subject: a\n Bcc: x@example.org\n .\n\n"));
    EXPECT_EQ(Header(*part, false), Crlf("Subject: a\n Bcc: x@example.org\n .\n\n"));
    part->SetField("Subject", "");
    // The "\n\n" inside the value would otherwise end the header and make "injected body" the
    // body. The expected output keeps it as a continuation line of Content-ID.
    part->SetField("Content-ID", "<x>\nBcc: hidden@evil.test\nContent-Type: text/html\n\ninjected body");
    EXPECT_EQ(Header(*part, false), Crlf("Content-ID: <x>\n Bcc: hidden@evil.test\n Content-Type: text/html\n"
                                         " injected body\n\n"));
}

// A break followed by nothing or by blanks alone gives no line: a relay that strips trailing
// blanks would make that line the empty one that ends the header, and the fields after it
// the start of the body.
TEST(WriteHeader, NoLineOfAFieldIsEmptyOrBlank)
{
    std::unique_ptr<QLMessagePart> part(new QLMessagePart(false));
    // Traced: "a\r\r\tb" gives "a" and "\tb". The breaks followed only by blanks in "\r \r\t\r\n
    // \t\r" give nothing. "c\n\nd\r" gives " c" and " d", a space being added where the break is
    // not followed by a blank. The last "\r" gives nothing.
    part->SetField("X-Note", "a\r\r\tb\r \r\t\r\n \t\rc\n\nd\r");
    part->SetField("To", "ann@example.org");
    const std::string expected = Crlf("X-Note: a\n\tb\n c\n d\nTo: ann@example.org\n\n");
    EXPECT_EQ(Header(*part, false), expected);
    EXPECT_EQ(Header(*part, true), expected);
    // the first line of a field stays, whatever its value
    part->SetField("X-Note", " ");
    // The field's first line is kept with its value of one space, giving two spaces after the
    // colon.
    EXPECT_EQ(Header(*part, false), Crlf("X-Note:  \nTo: ann@example.org\n\n"));
}

TEST(WriteLeaf, BodyLinesStoredAndForTransport)
{
    struct Case {
        const char* body;
        const char* stored;
        const char* transport;
    } const cases[] = {
        {"one\rtwo\r\nthree", "one\r\ntwo\r\nthree", "one\r\ntwo\r\nthree"},
        {".\r\n..\r\n.x\r\nx.\r\n", ".\r\n..\r\n.x\r\nx.\r\n", "..\r\n...\r\n..x\r\nx.\r\n"},
        {"bare\nfeed\r\n", "bare\nfeed\r\n", "bare\r\nfeed\r\n"},
        {"ends\n.", "ends\n.", "ends\r\n.."},
        {".", ".", ".."},
        {"\r\n\r\n", "\r\n\r\n", "\r\n\r\n"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QLMessagePart> part(MakeLeaf("", c.body));
        // With no fields, a top-level part starts with the empty line that ends its header, hence
        // the "\r\n" before each body.
        EXPECT_EQ(RenderedPart(*part, false, true), std::string("\r\n") + c.stored) << c.body;
        EXPECT_EQ(RenderedPart(*part, true, true), std::string("\r\n") + c.transport) << c.body;
    }
}

TEST(WriteMultipart, TopLevelHasThePreambleANestedOneAnEmptyLine)
{
    std::unique_ptr<QLMessageCompositePart> root(Multipart("multipart/mixed", "outer"));
    QLMessageCompositePart* inner = Multipart("multipart/alternative", "inner");
    inner->AddSubPart(MakeLeaf("Content-Type: text/plain", "plain\r\n"), false);
    inner->AddSubPart(MakeLeaf("Content-Type: text/html", "<p>html</p>"), false);
    root->AddSubPart(MakeLeaf("Content-Type: text/plain", "first"), false);
    root->AddSubPart(inner, false);
    // The top-level multipart gets the preamble line, and the nested one only an empty line. Each
    // body gets a line end before the next delimiter, even "plain\r\n", which then leaves an empty
    // line before "--inner". "--inner--" is followed by an empty line before "--outer--".
    EXPECT_EQ(RenderedPart(*root, false, true),
              Crlf("Content-Type: multipart/mixed;\n\tboundary=\"outer\"\n"
                   "\n"
                   "This is a multi-part message in MIME format.\n"
                   "\n"
                   "--outer\n"
                   "Content-Type: text/plain\n"
                   "\n"
                   "first\n"
                   "--outer\n"
                   "Content-Type: multipart/alternative;\n\tboundary=\"inner\"\n"
                   "\n"
                   "\n"
                   "--inner\n"
                   "Content-Type: text/plain\n"
                   "\n"
                   "plain\n"
                   "\n"
                   "--inner\n"
                   "Content-Type: text/html\n"
                   "\n"
                   "<p>html</p>\n"
                   "--inner--\n"
                   "\n"
                   "--outer--\n"));
    std::unique_ptr<QLMessageCompositePart> empty(Multipart("multipart/mixed", "none"));
    // With no subparts and not at the top level, the multipart writes its header, an empty line
    // and one opening delimiter, with no closing one.
    EXPECT_EQ(RenderedPart(*empty, false, false), Crlf("Content-Type: multipart/mixed;\n\tboundary=\"none\"\n\n\n--none\n"));
}

TEST(WriteMultipart, TooDeepIsALeafToTheWriterCloneAndCollection)
{
    // a chain of multiparts built in memory, deeper than any reader would take apart
    std::unique_ptr<QLMessageCompositePart> root(Multipart("multipart/mixed", "b"));
    QLMessageCompositePart* bottom = root.get();
    // The chain holds root and kMaxMultipartDepth composites below it, so bottom lies
    // kMaxMultipartDepth levels down. It is the only non-body part collected, because its leaf is
    // never reached.
    for (int depth = 1; depth <= kMaxMultipartDepth; ++depth) {
        QLMessageCompositePart* next = Multipart("multipart/mixed", "b");
        bottom->AddSubPart(next, false);
        bottom = next;
    }
    bottom->AddSubPart(MakeLeaf("", "deepest"), false);
    std::vector<QLMessagePart*> parts;
    root->CollectParts(parts, PART_SELECT_NON_BODIES);
    EXPECT_EQ(parts, std::vector<QLMessagePart*>{bottom});
    std::unique_ptr<QLMessagePart> clone(root->Clone());
    int depth = 0;
    // Counting composites down the clone's first subparts gives kMaxMultipartDepth, one fewer than
    // in the original, so bottom comes over as a plain part.
    for (QLMessagePart* part = clone.get(); dynamic_cast<QLMessageCompositePart*>(part) != nullptr; ++depth)
        part = part->GetSubPart(0);
    EXPECT_EQ(depth, kMaxMultipartDepth);
    // bottom still has the null body from Multipart, so writing it as a leaf fails the whole
    // write.
    EXPECT_EQ(RenderedPart(*root, false, true), "<write failed>");
    auto_buffer<char>* raw = new auto_buffer<char>();
    raw->Append("kept as it came\r\n", 17);
    bottom->SetBodyData(raw);
    // Once given bytes, bottom's body is written as it is after its header, followed by the
    // closing "--b--" of its parent. The "deepest" leaf is never written.
    const std::string written = RenderedPart(*root, false, true);
    EXPECT_NE(written.find("boundary=\"b\"\r\n\r\nkept as it came\r\n\r\n--b--"), std::string::npos);
    EXPECT_EQ(written.find("deepest"), std::string::npos);
}

TEST(WriteMessage, EndsTheLastLineOnceAndMeasuresTheTransportForm)
{
    struct Case {
        const char* body;
        const char* stored;
        const char* sent;
    } const cases[] = {
        {"no break at the end", "no break at the end\r\n", "no break at the end\r\n"},
        {"a break at the end\r\n", "a break at the end\r\n", "a break at the end\r\n"},
        {"a CR at the end\r", "a CR at the end\r\n", "a CR at the end\r\n"},
        // a LF alone ends the line as the reader takes it: no empty line after it
        {"a LF at the end\n", "a LF at the end\n", "a LF at the end\r\n"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        QLMessage message(MakeLeaf("Subject: s\nBcc: b@example.org", c.body));
        const std::string stored = Rendered(message, false);
        const std::string sent = Rendered(message, true);
        EXPECT_EQ(stored, Crlf("Subject: s\nBcc: b@example.org\n\n") + c.stored) << c.body;
        EXPECT_EQ(sent, Crlf("Subject: s\n\n") + c.sent) << c.body;
        // GetSize is the length of the transport form, without Bcc and with the transport line
        // ends.
        EXPECT_EQ(message.GetSize(), sent.size()) << c.body;
    }
    QLMessageCompositePart* root = Multipart("multipart/mixed", "m");
    root->AddSubPart(MakeLeaf("", "x"), false);
    QLMessage multipart(root);
    const std::string sent = Rendered(multipart, true);
    // The last 10 bytes are "x" (1), CR LF (2), "--m--" (5) and CR LF (2).
    EXPECT_EQ(sent.substr(sent.size() - 10), "x\r\n--m--\r\n");
    EXPECT_EQ(multipart.GetSize(), sent.size());
}

TEST(WriteMessage, StopsAtTheFirstFailedWrite)
{
    QLMessageCompositePart* root = Multipart("multipart/mixed", "m");
    root->AddSubPart(MakeLeaf("Content-Type: text/plain", "one\r\ntwo\r\n"), false);
    root->AddSubPart(MakeLeaf("Content-Type: text/plain", "three"), false);
    QLMessage message(root);
    const std::size_t total = message.GetSize();
    // Every limit from 0 to total - 1 must make Write fail, and a limit of exactly total must let
    // it pass. This ties GetSize to the bytes the transport form really writes.
    for (std::size_t limit = 0; limit < total; ++limit) {
        ShortStream stream(limit);
        EXPECT_FALSE(message.Write(stream, true)) << limit;
    }
    ShortStream enough(total);
    EXPECT_TRUE(message.Write(enough, true));
    // A message without a root part refuses to write.
    QLMessage none(nullptr);
    QLMemoryStream stream(0, true);
    EXPECT_FALSE(none.Write(stream, false));
}

} // namespace
