// Message and part objects behind handles: who holds which reference, what an owner's end
// does to its parts, and parsed messages that get a handle for every part they hold.
#include "mail/api/message_objects.h"
#include "mail/core/mime_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

int RefCount(QuelHandle handle)
{
    HandleLock lock = GetRegistry(HandleKindOf(handle)).Lock(handle);
    return lock ? lock.GetObject()->GetRefCount() : -1;
}

bool Attached(QuelHandle part)
{
    PartLock locked = LockMessagePartHandle(part);
    return locked && locked->IsAttachedToOwner();
}

QLMessage* Parse(const std::string& text)
{
    auto* source = new auto_buffer<char>();
    source->Append(text.data(), text.size());
    QuelMessageFactory factory;
    return ParseMessageFromBuffer(source, false, factory);
}

void ExpectEmptyRegistries()
{
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE).CountLive(), 0u);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_CONTENT_FIELD).CountLive(), 0u);
}

TEST(MessageObjects, AMessageHoldsItsOwnReferenceToItsRootAndGivesItBackDetached)
{
    const QuelHandle part = CreateLeafPartHandle();
    QuelHandle message = 0;
    {
        PartLock locked = LockLeafPartHandle(part);
        ASSERT_TRUE(locked);
        locked->AsLeafPart()->SetField("MIME-Version", "1.0");
        message = CreateMessageHandle(locked->AsAnyPart());
    }
    ASSERT_NE(message, 0u);
    EXPECT_EQ(RefCount(part), 2);
    EXPECT_TRUE(Attached(part));
    {
        MessageLock locked = LockMessageHandle(message);
        PartLock root = LockMessagePartHandle(part);
        EXPECT_EQ(locked->Model().GetRootPart(), root->AsAnyPart());
        EXPECT_EQ(root->AsAnyPart()->GetOwnerMessage(), &locked->Model());
        // a field the part had is kept
        EXPECT_STREQ(root->AsAnyPart()->GetFieldValue("MIME-Version"), "1.0");
        EXPECT_EQ(MessageHandleOf(&locked->Model()), message);
        EXPECT_EQ(PartHandleOf(root->AsAnyPart()), part);
    }
    // the owner's last reference is not the caller's
    ASSERT_TRUE(TryReleaseMessagePart(part));
    EXPECT_FALSE(TryReleaseMessagePart(part));
    EXPECT_EQ(ReleaseMessagePartHandle(part, false), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(RefCount(part), 1);
    ASSERT_TRUE(TryReleaseMessage(message));
    ExpectEmptyRegistries();
}

TEST(MessageObjects, APartTheCallerStillHoldsOutlivesItsOwnersFree)
{
    const QuelHandle leaf = CreateLeafPartHandle();
    const QuelHandle multipart = CreateCompositePartHandle();
    {
        PartLock parent = LockCompositePartHandle(multipart);
        PartLock child = LockMessagePartHandle(leaf);
        ASSERT_TRUE(parent && child);
        EXPECT_FALSE(LockLeafPartHandle(multipart));
        EXPECT_FALSE(LockCompositePartHandle(leaf));
        parent->AsCompositePart()->AddSubPart(child->AsAnyPart(), false);
        child->AddRef();
    }
    QuelHandle message = 0;
    {
        PartLock parent = LockCompositePartHandle(multipart);
        message = CreateMessageHandle(parent->AsAnyPart());
    }
    {
        PartLock child = LockMessagePartHandle(leaf);
        MessageLock owner = LockMessageHandle(message);
        EXPECT_EQ(child->AsAnyPart()->GetOwnerMessage(), &owner->Model());
    }
    ASSERT_TRUE(TryReleaseMessagePart(multipart));
    ASSERT_TRUE(TryReleaseMessage(message));
    // the multipart is gone with the message; the leaf is free again
    EXPECT_EQ(RefCount(multipart), -1);
    EXPECT_EQ(RefCount(leaf), 1);
    EXPECT_FALSE(Attached(leaf));
    {
        PartLock child = LockMessagePartHandle(leaf);
        EXPECT_EQ(child->AsAnyPart()->GetOwnerMessage(), nullptr);
    }
    ASSERT_TRUE(TryReleaseMessagePart(leaf));
    ExpectEmptyRegistries();
}

TEST(MessageObjects, EveryPartOfAParsedMessageHasAHandleAndGoesWithTheMessage)
{
    QLMessage* message = Parse(
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"o\"\r\n\r\n"
        "--o\r\nContent-Type: multipart/alternative; boundary=\"i\"\r\n\r\n"
        "--i\r\nContent-Type: text/plain\r\n\r\nplain\r\n--i\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n--i--\r\n"
        "--o\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\nAAEC\r\n--o--\r\n");
    ASSERT_NE(message, nullptr);
    const QuelHandle handle = MessageHandleOf(message);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 5u);
    std::vector<QLMessagePart*> parts;
    message->GetParts(PART_SELECT_ATTACHMENTS, parts);
    ASSERT_EQ(parts.size(), 1u);
    const QuelHandle attachment = PartHandleOf(parts[0]);
    EXPECT_NE(attachment, 0u);
    EXPECT_TRUE(Attached(attachment));
    EXPECT_EQ(RefCount(attachment), 1);
    {
        PartLock part = LockMessagePartHandle(attachment);
        const CS::CharacterSet* set = QLCharacterSet::GetISO8859_1CharacterSet();
        QuelHandle type = 0;
        EXPECT_TRUE(part->MakeContentTypeField(set, type));
        EXPECT_NE(type, 0u);
        // a second call replaces the handle
        QuelHandle again = 0;
        EXPECT_TRUE(part->MakeContentTypeField(set, again));
        EXPECT_NE(again, type);
        QuelHandle disposition = 7;
        EXPECT_TRUE(part->MakeContentDispositionField(set, disposition));
        EXPECT_EQ(disposition, 0u);
        EXPECT_EQ(GetRegistry(QUEL_HANDLE_CONTENT_FIELD).CountLive(), 1u);
        EXPECT_EQ(part->GetTransferEncodingCode(), 1);
        EXPECT_EQ(part->GetTextBody(), std::string("\x00\x01\x02", 3));
    }
    ASSERT_TRUE(TryReleaseMessage(handle));
    ExpectEmptyRegistries();
}

TEST(MessageObjects, TextMessagesOwnTheirUuencodedAttachments)
{
    QLMessage* message = Parse("From: ann@example.org\r\n\r\nHi\r\nbegin 644 a.txt\r\n#86)C\r\n`\r\nend\r\nBye\r\n");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(dynamic_cast<QuelTextMessageObject*>(message), nullptr);
    std::vector<QLMessagePart*> parts;
    message->GetParts(PART_SELECT_ATTACHMENTS, parts);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(Attached(PartHandleOf(parts[0])));
    EXPECT_TRUE(Attached(PartHandleOf(message->GetRootPart())));
    ASSERT_TRUE(TryReleaseMessage(MessageHandleOf(message)));
    ExpectEmptyRegistries();
}

TEST(MessageObjects, TextBodiesAreHandedOutWithCrLfLineEnds)
{
    const QuelHandle handle = CreateLeafPartHandle();
    {
        PartLock part = LockLeafPartHandle(handle);
        const char raw[] = "a\rb\nc\r\nd";
        auto* body = new auto_buffer<char>();
        body->Append(raw, std::strlen(raw));
        part->AsLeafPart()->SetBodyData(body);
        EXPECT_EQ(part->GetTextBody(), "a\r\nb\r\nc\r\nd");
        EXPECT_EQ(part->GetContentIdText(), nullptr);
        part->AsLeafPart()->SetContentId("x@y");
        EXPECT_EQ(std::u16string(part->GetContentIdText()), u"x@y");
        EXPECT_EQ(part->GetTransferEncodingCode(), 3);
    }
    ASSERT_TRUE(TryReleaseMessagePart(handle));
    ExpectEmptyRegistries();
}

} // namespace
