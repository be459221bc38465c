// Message and part objects behind handles: who holds which reference, what an owner's end
// does to its parts, parsed messages that get a handle for every part they hold, and parts
// used from two threads while their trees change.
#include "mail/api/message_objects.h"
#include "mail/core/mime_reader.h"
#include "tests/mail_api/received_scores.h"
#include "tests/mail_api/two_at_once.h"
#include "tests/mail_api/watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// One more reference to a part, as QuelObjectAddRef gives it.
void Keep(QuelHandle part)
{
    PartLock locked = LockMessagePartHandle(part);
    ASSERT_TRUE(locked);
    locked->AddRef();
}

std::string Text(const basic_buffer<char>* bytes)
{
    return bytes != nullptr ? std::string(bytes->Data(), bytes->Length()) : std::string("<none>");
}

// A new multipart/mixed that holds the parts, each with a reference of its own.
QuelHandle MixedAround(const std::vector<QuelHandle>& parts)
{
    const QuelHandle handle = CreateCompositePartHandle();
    PartLock multipart = LockCompositePartHandle(handle);
    EXPECT_TRUE(multipart);
    if (!multipart)
        return handle;
    QLMessageCompositePart* model = multipart->AsCompositePart();
    model->SetField("Content-Type", "multipart/mixed; boundary=\"" + model->GetBoundary() + "\"");
    for (const QuelHandle part : parts) {
        PartLock child = LockMessagePartHandle(part);
        EXPECT_TRUE(child);
        model->AddSubPart(child->AsAnyPart(), false);
        child->AddRef();
    }
    return handle;
}

// The part as a message's root, as written for an IMAP APPEND.
std::string RenderedText(QLMessagePart& part)
{
    QLMemoryStream stream(0, true);
    EXPECT_TRUE(part.Write(stream, false, true));
    const std::unique_ptr<basic_buffer<char>> bytes(stream.TakeBuffer());
    return Text(bytes.get());
}

// The message as QuelMessageGetData renders it.
std::string Render(QuelHandle message)
{
    MessageLock locked = LockMessageHandle(message);
    std::size_t header = 0;
    EXPECT_TRUE(locked && locked->Render(header));
    return locked ? Text(locked->GetRendering()) : std::string();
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

// A part kept from a received message reads its body from the message's bytes, which live
// as long as the part does: after the message is gone (and its memory given to another
// message) the part still reads, decodes and forwards what was received.
TEST(MessageObjects, APartKeptFromAParsedMessageOutlivesTheMessage)
{
    const ReceivedScores scores = MakeReceivedScores();
    const std::string& received = scores.message;
    const std::string& notes = scores.notes;
    const std::string& bytes = scores.bytes;
    const std::string& encoded = scores.encoded;

    QLMessage* message = Parse(received);
    ASSERT_NE(message, nullptr);
    QLMessageCompositePart* root = dynamic_cast<QLMessageCompositePart*>(message->GetRootPart());
    ASSERT_TRUE(root != nullptr && root->GetSubPartCount() == 2);
    const QuelHandle text = PartHandleOf(root->GetSubPart(0));
    const QuelHandle attachment = PartHandleOf(root->GetSubPart(1));
    Keep(text);
    Keep(attachment);
    ASSERT_TRUE(TryReleaseMessage(MessageHandleOf(message)));
    // a message of the same size takes the memory the first one gave back
    QLMessage* other = Parse(std::string(received.size(), 'x'));
    ASSERT_NE(other, nullptr);

    {
        PartLock part = LockMessagePartHandle(text);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->AsAnyPart()->GetOwnerMessage(), nullptr);
        EXPECT_EQ(Text(part->AsAnyPart()->GetDecodedData(false)), notes);
        EXPECT_EQ(part->GetTextBody(), notes);
    }
    {
        PartLock part = LockMessagePartHandle(attachment);
        ASSERT_TRUE(part);
        EXPECT_EQ(Text(part->AsAnyPart()->GetDecodedData(false)), bytes);
    }

    // forwarded in a message of their own: sent as they were received
    const QuelHandle forward = MixedAround({text, attachment});
    QuelHandle sent = 0;
    {
        PartLock locked = LockCompositePartHandle(forward);
        sent = CreateMessageHandle(locked->AsAnyPart());
    }
    ASSERT_NE(sent, 0u);
    const std::string rendered = Render(sent);
    EXPECT_NE(rendered.find("\r\n\r\n" + notes), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("\r\n\r\n" + encoded), std::string::npos) << rendered;
    QLMessage* back = Parse(rendered);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Text(back->GetPartData(PART_SELECT_PLAIN_BODIES, 0, false)), notes);
    EXPECT_EQ(Text(back->GetPartData(PART_SELECT_ATTACHMENTS, 0, false)), bytes);

    EXPECT_TRUE(TryReleaseMessage(MessageHandleOf(back)));
    EXPECT_TRUE(TryReleaseMessage(MessageHandleOf(other)));
    EXPECT_TRUE(TryReleaseMessage(sent));
    EXPECT_TRUE(TryReleaseMessagePart(forward));
    EXPECT_TRUE(TryReleaseMessagePart(text));
    EXPECT_TRUE(TryReleaseMessagePart(attachment));

    // the root kept instead: the parts below it read as well
    message = Parse(received);
    ASSERT_NE(message, nullptr);
    const QuelHandle keptRoot = PartHandleOf(message->GetRootPart());
    Keep(keptRoot);
    ASSERT_TRUE(TryReleaseMessage(MessageHandleOf(message)));
    other = Parse(std::string(received.size(), 'x'));
    {
        PartLock part = LockCompositePartHandle(keptRoot);
        ASSERT_TRUE(part);
        EXPECT_EQ(Text(part->AsCompositePart()->GetSubPart(1)->GetDecodedData(false)), bytes);
        EXPECT_NE(RenderedText(*part->AsAnyPart()).find(encoded), std::string::npos);
    }
    EXPECT_TRUE(TryReleaseMessage(MessageHandleOf(other)));
    EXPECT_TRUE(TryReleaseMessagePart(keptRoot));
    ExpectEmptyRegistries();
}

// One thread puts a part in a message and lets the message go while it keeps the message's
// root, again and again; another reads the part with its message, locked first as the part
// exports lock them. The reader finds the part's message or none, never one that is gone.
TEST(MessageObjects, APartIsReadWithItsMessageWhileAnotherThreadLetsTheMessageGo)
{
    Watchdog watchdog("reading a part while its message goes", std::chrono::seconds(300));
    const QuelHandle leaf = CreateLeafPartHandle();
    {
        PartLock part = LockLeafPartHandle(leaf);
        ASSERT_TRUE(part);
        part->AsAnyPart()->SetField("Content-Type", "text/plain");
        auto* body = new auto_buffer<char>();
        body->Append("kept\r\n", 6);
        part->AsAnyPart()->SetBodyData(body);
    }
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::atomic<long> withMessage{0};
    std::thread reader([&] {
        while (!done) {
            PartWithOwner locked = LockPartWithOwner(leaf, LockMessagePartHandle);
            if (!locked.part) {
                ++wrong;
                continue;
            }
            if (locked.message) {
                ++withMessage;
                std::vector<QLMessagePart*> bodies;
                locked.message->Model().GetParts(PART_SELECT_PLAIN_BODIES, bodies);
                if (bodies.size() != 1 || bodies[0] != locked.part->AsAnyPart())
                    ++wrong;
            }
            if (locked.part->GetTextBody() != "kept\r\n")
                ++wrong;
        }
    });
    // on until the reader has met the part in a message often enough, however the threads
    // are scheduled
    for (long round = 0; round < 20000 || (withMessage.load() < 100 && round < 200000); ++round) {
        const QuelHandle root = MixedAround({leaf});
        QuelHandle message = 0;
        {
            PartLock locked = LockCompositePartHandle(root);
            message = CreateMessageHandle(locked->AsAnyPart());
        }
        EXPECT_TRUE(TryReleaseMessage(message));
        EXPECT_TRUE(TryReleaseMessagePart(root));
    }
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(withMessage.load(), 100);
    EXPECT_TRUE(TryReleaseMessagePart(leaf));
    ExpectEmptyRegistries();
}

// Parts added to each other from two threads at once: each pair of calls finishes, one of
// them refused; and two calls that would close a loop through parts neither of them holds
// (a under c under b under a) are never both taken.
TEST(MessageObjects, PartsAddedToEachOtherFromTwoThreadsMakeNoLoop)
{
    Watchdog watchdog("adding parts to each other", std::chrono::seconds(300));
    TwoAtOnce race;
    const auto add = [](QuelHandle parent, QuelHandle child) {
        return [parent, child] { return AddSubPartHandle(parent, child); };
    };
    const auto subParts = [](QuelHandle multipart) {
        PartLock locked = LockCompositePartHandle(multipart);
        return locked ? locked->AsCompositePart()->GetSubPartCount() : std::size_t(99);
    };
    for (int round = 0; round < 2000; ++round) {
        const QuelHandle p = MixedAround({});
        const QuelHandle q = MixedAround({});
        const auto results = race(add(p, q), add(q, p));
        ASSERT_EQ(std::min(results.first, results.second), QUEL_ERR_INVALID_ARGUMENT) << round;
        ASSERT_EQ(std::max(results.first, results.second), QUEL_OK) << round;
        ASSERT_EQ(subParts(p) + subParts(q), 1u) << round;
        EXPECT_TRUE(TryReleaseMessagePart(results.first == QUEL_OK ? p : q));
        EXPECT_TRUE(TryReleaseMessagePart(results.first == QUEL_OK ? q : p));

        // a holds b and c holds d; b takes c while d takes a
        const QuelHandle b = MixedAround({});
        const QuelHandle d = MixedAround({});
        const QuelHandle a = MixedAround({b});
        const QuelHandle c = MixedAround({d});
        const auto looped = race(add(b, c), add(d, a));
        ASSERT_EQ(std::min(looped.first, looped.second), QUEL_ERR_INVALID_ARGUMENT) << round;
        ASSERT_EQ(std::max(looped.first, looped.second), QUEL_OK) << round;
        for (const QuelHandle part : {b, d, a, c})
            ASSERT_TRUE(TryReleaseMessagePart(part)) << round;
        ASSERT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE_PART).CountLive(), 0u) << round;
    }
}

// A part under itself is refused directly and through any chain of multiparts, and a part
// with an owner is refused; the tree is left as it was.
TEST(MessageObjects, APartGoesUnderNoPartItHoldsNorUnderASecondOwner)
{
    const QuelHandle inner = MixedAround({});
    const QuelHandle middle = MixedAround({inner});
    const QuelHandle outer = MixedAround({middle});
    const QuelHandle leaf = CreateLeafPartHandle();
    const struct {
        QuelHandle parent, child;
        int result;
    } cases[] = {
        {outer, outer, QUEL_ERR_INVALID_ARGUMENT},   // itself
        {middle, outer, QUEL_ERR_INVALID_ARGUMENT},  // its parent
        {inner, outer, QUEL_ERR_INVALID_ARGUMENT},   // through two multiparts
        {outer, inner, QUEL_ERR_INVALID_ARGUMENT},   // has an owner already
        {leaf, inner, QUEL_ERR_INVALID_ARGUMENT},    // a leaf holds nothing
        {inner, 0, QUEL_ERR_INVALID_ARGUMENT},
        {inner, leaf, QUEL_OK},
        {middle, leaf, QUEL_ERR_INVALID_ARGUMENT},   // now it has one
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddSubPartHandle(c.parent, c.child), c.result) << c.parent << " " << c.child;
    PartLock locked = LockCompositePartHandle(inner);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->AsCompositePart()->GetSubPartCount(), 1u);
    locked.Clear();
    for (const QuelHandle part : {outer, middle, inner, leaf})
        EXPECT_TRUE(TryReleaseMessagePart(part));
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
