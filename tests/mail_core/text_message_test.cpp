// Messages that are not MIME: the text around uuencoded blocks, the blocks as attachments,
// and the message written out again.
#include "mail/core/text_message.h"
#include "tests/mail_core/mime_test_util.h"

#include <gtest/gtest.h>

namespace {

// "begin" lines and blocks made with Python's binascii.b2a_uu.
const char kTwoFiles[] =
    "From: old@example.org\n"
    "Subject: two files\n"
    "\n"
    "Before the files.\n"
    "begin 644 first.txt\n"
    "%:&5L;&\\`\n"
    "`\n"
    "end\n"
    "Between them.\n"
    "begin 600 second.bin\n"
    "#`0(#\n"
    "`\n"
    "end\n"
    "After them.\n";

// A message without MIME structure parses as a QLTextMessage. Its two uuencoded blocks become
// attachments, in the order they appear and with the names from their begin lines, and the text
// outside the blocks is the plain body held by the root part.
TEST(TextMessage, UuencodedBlocksBecomeAttachments)
{
    const std::unique_ptr<QLMessage> message = ParseBytes(Crlf(kTwoFiles));
    ASSERT_NE(dynamic_cast<QLTextMessage*>(message.get()), nullptr);
    std::vector<QLMessagePart*> parts;
    ASSERT_TRUE(message->GetParts(PART_SELECT_ATTACHMENTS, parts));
    ASSERT_EQ(parts.size(), 2u);
    const char* names[] = {"first.txt", "second.bin"};
    const std::string data[] = {"hello", std::string("\x01\x02\x03", 3)};
    for (std::size_t i = 0; i < 2; ++i) {
        mbyte_string name;
        ASSERT_TRUE(message->GetPartFileName(PART_SELECT_ATTACHMENTS, i, name, 0));
        EXPECT_EQ(name, Units(names[i]));
        EXPECT_EQ(BufferText(message->GetPartData(PART_SELECT_ATTACHMENTS, i, false)), data[i]);
        // Each attachment part points back to the message that owns it.
        EXPECT_EQ(parts[i]->GetOwnerMessage(), message.get());
    }
    // Attachments also count as non-body parts, so the same two are selected again.
    EXPECT_TRUE(message->GetParts(PART_SELECT_NON_BODIES, parts));
    EXPECT_EQ(parts.size(), 2u);
    ASSERT_TRUE(message->GetParts(PART_SELECT_PLAIN_BODIES, parts));
    // The plain body is the root part itself, not a separate child part.
    EXPECT_EQ(parts, std::vector<QLMessagePart*>{message->GetRootPart()});
    // GetParts returns false when no part matches the selection.
    EXPECT_FALSE(message->GetParts(PART_SELECT_INLINE, parts));
    EXPECT_FALSE(message->GetParts(PART_SELECT_HTML_BODIES | PART_SELECT_IN_RELATED, parts));

    mbyte_string text;
    ASSERT_TRUE(message->GetPlainText(text));
    // The block lines are gone from the plain text, and each remaining line ends with a lone CR.
    EXPECT_EQ(text, u"Before the files.\rBetween them.\rAfter them.\r");
    ASSERT_TRUE(message->GetHtmlText(text));
    // GetHtmlText succeeds even when there is no HTML body, and leaves the text empty.
    EXPECT_TRUE(text.empty());
    ASSERT_TRUE(message->GetRawHeaderText(text));
    EXPECT_EQ(text, Units(Crlf("From: old@example.org\nSubject: two files\n\n")));
    // No character set is given in the header, and the test expects windows-1252 in that case.
    EXPECT_EQ(message->GetCharacterSet()->GetName(), "windows-1252");
}

// A block becomes an attachment only when every data line decodes and its end line is reached.
// Otherwise all of its lines stay in the plain text as they came, begin line included.
TEST(TextMessage, BlocksThatDoNotDecodeStayInTheText)
{
    // the data line is one character short once its length character is counted
    const std::unique_ptr<QLMessage> message =
        ParseBytes(Crlf("Subject: x\n\nbegin 644 short.bin\n#86)\n`\nend\nbegin 644 open.bin\n#86)C\n"));
    std::vector<QLMessagePart*> parts;
    EXPECT_FALSE(message->GetParts(PART_SELECT_ATTACHMENTS, parts));
    mbyte_string text;
    ASSERT_TRUE(message->GetPlainText(text));
    EXPECT_EQ(text, u"begin 644 short.bin\r#86)\r`\rend\rbegin 644 open.bin\r#86)C\r");
    // The same block with one more data character and its end line decodes to three bytes. This
    // shows that only the short line kept the first block out.
    const std::unique_ptr<QLMessage> whole = ParseBytes(Crlf("Subject: x\n\nbegin 644 ok.bin\n#86)C\n`\nend\n"));
    ASSERT_TRUE(whole->GetParts(PART_SELECT_ATTACHMENTS, parts));
    EXPECT_EQ(BufferText(parts[0]->GetDecodedData(false)), "abc");
}

// After one header field is changed, writing the message out reproduces the body from "Before"
// onward byte for byte, uuencoded blocks included. Parsing the written bytes therefore finds the
// same two attachments.
TEST(TextMessage, WrittenOutTheAttachmentsStay)
{
    const std::string original = Crlf(kTwoFiles);
    const std::unique_ptr<QLMessage> message = ParseBytes(original);
    message->SetField("Subject", u"changed");
    const std::string written = Rendered(*message, false);
    EXPECT_EQ(written, Crlf("From: old@example.org\nSubject: changed\n\n") + original.substr(original.find("Before")));
    const std::unique_ptr<QLMessage> again = ParseBytes(written);
    std::vector<QLMessagePart*> parts;
    ASSERT_TRUE(again->GetParts(PART_SELECT_ATTACHMENTS, parts));
    EXPECT_EQ(parts.size(), 2u);
    // Rendered as sent, the byte count must equal GetSize. The output must not contain a line
    // holding a single dot, which ends the data in SMTP.
    const std::string sent = Rendered(*message, true);
    EXPECT_EQ(message->GetSize(), sent.size());
    EXPECT_EQ(sent.find("\r\n.\r\n"), std::string::npos);
    // A body whose last line lacks a line end gains one when written out.
    const std::unique_ptr<QLMessage> unended = ParseBytes(Crlf("Subject: x\n\nno line end") + "!");
    EXPECT_EQ(Rendered(*unended, false), Crlf("Subject: x\n\nno line end!\n"));
}

} // namespace
