// Reading IMAP responses from scripted servers: literals holding CR LF or ending like a
// marker, two literals in one response, a literal in many segments, the transfer report of
// message data, and literals above the cap.
#include "mail/transport/imap_response.h"

#include "mail/api/quelto_results.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Hands out numbered handles and checks that each comes back once.
class CountingFactory : public ImapObjectFactory {
public:
    ~CountingFactory() override { EXPECT_EQ(released_, made_) << "every handle comes back"; }

    int MakeStringList(const std::vector<std::string>& strings, std::uint32_t& handle) override
    {
        handle = strings.empty() ? 0 : ++made_;
        return QUEL_OK;
    }
    int MakeSequenceSetFromText(const char*, std::size_t, std::uint32_t& handle) override
    {
        handle = ++made_;
        return QUEL_OK;
    }
    int MakeSequenceSetFromNumbers(const std::vector<std::uint32_t>& numbers, std::uint32_t& handle) override
    {
        handle = numbers.empty() ? 0 : ++made_;
        return QUEL_OK;
    }
    int MakeContactList(const std::vector<std::pair<mbyte_string, mbyte_string>>& contacts,
                        std::uint32_t& handle) override
    {
        handle = contacts.empty() ? 0 : ++made_;
        return QUEL_OK;
    }
    int MakeContentField(const mbyte_string&, const std::vector<std::pair<std::string, mbyte_string>>&,
                         std::uint32_t& handle) override
    {
        handle = ++made_;
        return QUEL_OK;
    }
    // the reader never reads a caller's set
    int SequenceSetTextOfNumbers(const std::vector<std::uint32_t>&, std::string&) override
    {
        return QUEL_ERR_UNEXPECTED;
    }
    int SequenceSetContains(std::uint32_t, std::uint32_t, bool&) override { return QUEL_ERR_UNEXPECTED; }
    void Release(std::uint32_t) override { ++released_; }

private:
    std::uint32_t made_ = 0;
    std::uint32_t released_ = 0;
};

// Records the transfers a connection announces.
class TransferCallback : public RecordingCallback {
public:
    void SetTransferSize(std::size_t total) override { sizes.push_back(total); }
    std::vector<std::size_t> sizes;
};

class ImapReader : public testing::Test {
protected:
    // Connects to a server that sends the bytes, then waits for the client to leave.
    void Serve(const std::string& bytes)
    {
        server_.reset(new ScriptedServer([bytes](ScriptedPeer& peer) {
            peer.Send(bytes);
            peer.WaitForClose();
        }));
        connection_.reset(new QLConnection(10, &callback_));
        connection_->ConnectToAddress(server_->Address());
    }

    std::unique_ptr<QLIMAPResponse> Read(const char* tag = "0001")
    {
        return std::unique_ptr<QLIMAPResponse>(QLIMAPResponse::Read(tag, *connection_, factory_));
    }

    static std::string TextOf(const QLIMAPResponse& response)
    {
        return std::string(response.GetText(), response.GetTextLength());
    }

    CountingFactory factory_;
    TransferCallback callback_;
    std::unique_ptr<ScriptedServer> server_;
    std::unique_ptr<QLConnection> connection_;
};

TEST_F(ImapReader, CrLfInsideALiteralDoesNotEndTheResponse)
{
    const std::string literal = "ab\r\ncd\r\n\r\n0001 OK fake\r\n";
    Serve("* 1 FETCH (BODY[] {" + std::to_string(literal.size()) + "}\r\n" + literal + ")\r\n" +
          "* SEARCH 2 84 882\r\n0001 OK FETCH completed\r\n");
    const auto fetch = Read();
    EXPECT_EQ(TextOf(*fetch), "* 1 FETCH (BODY[] {" + std::to_string(literal.size()) + "}\r\n" + literal + ")");
    ASSERT_EQ(fetch->GetKind(), QUEL_IMAP_FETCH);
    const QuelImapFetchData& data = fetch->GetRecord().data.fetch;
    ASSERT_EQ(data.sectionCount, 1u);
    EXPECT_EQ(std::string(data.sections[0].data, data.sections[0].length), literal);
    EXPECT_EQ(fetch->GetRecord().raw, fetch->GetText());
    EXPECT_EQ(fetch->GetRecord().rawLength, fetch->GetTextLength());
    // message data other than RFC822 announces no transfer
    EXPECT_TRUE(callback_.sizes.empty());

    const auto search = Read();
    EXPECT_EQ(search->GetKind(), QUEL_IMAP_SEARCH);
    EXPECT_NE(search->GetRecord().data.search.numbers, 0u);
    const auto done = Read();
    EXPECT_EQ(done->GetKind(), QUEL_IMAP_STATUS);
    EXPECT_EQ(done->GetStatus(), QUEL_IMAP_OK | QUEL_IMAP_TAGGED);
}

TEST_F(ImapReader, TwoLiteralsInOneResponse)
{
    const std::string header = "Subject: a\r\nX: {3}\r\n";
    const std::string text = "* 7 FETCH (BODY[HEADER] {" + std::to_string(header.size()) + "}\r\n" + header +
                             " BODY[TEXT] {0}\r\n UID 9 RFC822.TEXT {2}\r\n\r\n)";
    Serve(text + "\r\n* STATUS {5}\r\nINBOX (MESSAGES 3)\r\n");
    EXPECT_EQ(TextOf(*Read()), text);
    // a literal where a string stands, parsed
    const auto status = Read();
    EXPECT_EQ(TextOf(*status), "* STATUS {5}\r\nINBOX (MESSAGES 3)");
    ASSERT_EQ(status->GetKind(), QUEL_IMAP_STATUS_ITEMS);
    EXPECT_EQ(status->GetRecord().data.statusItems.messages, 3u);
    // RFC822.TEXT announced its two bytes, and the end of its transfer
    EXPECT_EQ(callback_.sizes, (std::vector<std::size_t>{2, 0}));
}

TEST_F(ImapReader, ALiteralInManySegments)
{
    // larger than one step of the reader, sent in pieces with pauses between some
    std::string literal;
    for (int i = 0; literal.size() < 300000; ++i)
        literal += "line " + std::to_string(i) + "\r\n";
    const std::string head = "* 1 FETCH (RFC822 {" + std::to_string(literal.size()) + "}";
    server_.reset(new ScriptedServer([head, literal](ScriptedPeer& peer) {
        peer.Send(head.substr(0, 5));
        peer.Pause(50ms);
        peer.Send(head.substr(5) + "\r\n");
        for (std::size_t at = 0, step = 1; at < literal.size(); at += step, step = step * 3 % 7919 + 1) {
            peer.Send(literal.substr(at, step));
            if (at % 50 == 0)
                peer.Pause(5ms);
        }
        peer.Send(" UID 4)\r\n");
        peer.WaitForClose();
    }));
    connection_.reset(new QLConnection(10, &callback_));
    connection_->ConnectToAddress(server_->Address());
    const std::size_t before = callback_.received;
    const auto response = Read();
    EXPECT_EQ(TextOf(*response), head + "\r\n" + literal + " UID 4)");
    EXPECT_EQ(callback_.sizes, (std::vector<std::size_t>{literal.size(), 0}));
    EXPECT_GE(callback_.received - before, literal.size());
}

// A literal's own bytes may end with what looks like a marker: only the text after the
// literal can announce another.
TEST_F(ImapReader, ALiteralThatEndsWithAMarkerClosesItsResponse)
{
    Serve("* LIST () \"/\" {6}\r\nabc{3}\r\n0001 OK LIST done\r\n");
    const auto list = Read();
    EXPECT_EQ(TextOf(*list), "* LIST () \"/\" {6}\r\nabc{3}");
    ASSERT_EQ(list->GetKind(), QUEL_IMAP_LIST);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(list->GetRecord().data.list.mailbox)), u"abc{3}");
    const auto done = Read();
    EXPECT_EQ(TextOf(*done), "0001 OK LIST done");
    EXPECT_EQ(done->GetStatus(), QUEL_IMAP_OK | QUEL_IMAP_TAGGED);
}

TEST_F(ImapReader, AnEmptyLineIsAnUnparsedResponse)
{
    Serve("\r\n0001 OK\r\n");
    const auto empty = Read();
    EXPECT_EQ(empty->GetTextLength(), 0u);
    EXPECT_EQ(empty->GetKind(), QUEL_IMAP_UNPARSED);
}

// A length the server names is not trusted for memory: above the cap the connection is
// dropped at once, before any of the literal is read.
TEST_F(ImapReader, LiteralsAboveTheCapAreRefused)
{
    const std::uint64_t cap = QLIMAPResponse::kMaxResponseBytes;
    const std::string head = "* 1 FETCH (BODY[] {";
    const std::string lengths[] = {
        std::to_string(cap + 1),
        "4294967296",
        "18446744073709551617",
        std::to_string(cap - head.size()),  // the literal fits, the response with it does not
    };
    for (const std::string& length : lengths) {
        SCOPED_TRACE(length);
        Serve(head + length + "}\r\n" + std::string(1000, 'x'));
        std::string message;
        EXPECT_EQ(CodeOf([&] { Read(); }, &message), QUEL_ERR_NETWORK);
        EXPECT_EQ(message, "IMAP response is too long");
        EXPECT_FALSE(connection_->IsConnected());
        const std::vector<QLConnection*> changes = callback_.Changes();
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back(), nullptr);
    }
}

TEST_F(ImapReader, APeerThatClosesInsideALiteral)
{
    server_.reset(new ScriptedServer([](ScriptedPeer& peer) {
        peer.Send("* 1 FETCH (BODY[] {100}\r\nonly a part");
        peer.Close();
    }));
    connection_.reset(new QLConnection(10, &callback_));
    connection_->ConnectToAddress(server_->Address());
    EXPECT_EQ(CodeOf([&] { Read(); }), QUEL_ERR_NETWORK);
}

} // namespace
