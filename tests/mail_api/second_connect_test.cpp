// A connect of a session that is connected already is refused and changes nothing of the
// live connection. The servers offer only clear-text logins, and those only over TLS (the
// aiosmtpd server that announces PLAIN and LOGIN after STARTTLS, the dovecot instance that
// refuses plain text before STLS or STARTTLS): a session that took its TLS connection for a
// plain one would withhold every login. After a connect refused by host name, to a prepared
// address or through a proxy, each protocol's session still logs in with the clear-text
// login chosen; once disconnected, or once the server has closed the connection, the same
// way connects again; so does an IMAP session whose server said BYE and closed.
#include "mail/api/quelto.h"
#include "tests/mail_transport/captured_log.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

int QUEL_CALL IgnoreResponse(QuelHandle, const ImapCommandContext*, const QuelImapResponseRecord*, void*)
{
    return 0;
}

// One way to connect: through the proxy when one is given, else to the prepared address when
// one is given, else by the host name alone.
struct Way {
    const wchar_t* host;
    int port;
    const QuelProxySettings* proxy;
    const sockaddr_in* address;
};

// The exports of one protocol's session, its server and the clear-text logins it offers.
struct SessionKind {
    const char* name;
    std::function<int(QuelHandle*)> create;  // a session that asks for TLS
    std::function<int(QuelHandle, const Way&)> connect;
    std::function<int(QuelHandle, const std::wstring&, const std::wstring&, int)> login;
    std::function<int(QuelHandle)> noop;
    std::function<int(QuelHandle)> disconnect;
    bool preparedAddress;  // the connect export takes one
    std::string host;
    std::uint16_t port;
    std::wstring user, password;
    std::vector<int> clearTextLogins;
};

std::vector<SessionKind> Kinds()
{
    const std::wstring user = Widen(PeerFact("mail_user"));
    const std::wstring password = Widen(PeerFact("mail_password"));
    const std::string strict = PeerFact("strict_address");
    return {
        {"SMTP", [](QuelHandle* session) { return QuelSmtpSessionCreate(session, nullptr, nullptr, 20, kTls); },
         [](QuelHandle session, const Way& way) {
             const QuelConnectTarget target = {way.address, "client.example.test", nullptr};
             return QuelSmtpConnectEx(session, way.host, way.port, way.proxy,
                                      way.address != nullptr ? &target : nullptr, 0);
         },
         [](QuelHandle session, const std::wstring& user, const std::wstring& password, int type) {
             return QuelSmtpAuthenticate(session, user.c_str(), password.c_str(), static_cast<QuelAuthType>(type));
         },
         QuelSmtpNoop, QuelSmtpDisconnect, true, "127.0.0.1", PeerPort("smtp_tls_plain_login_port"), user, password,
         {QUEL_AUTH_PLAIN, QUEL_AUTH_LOGIN}},
        {"POP3", [](QuelHandle* session) { return QuelPop3SessionCreate(session, nullptr, nullptr, 20, kTls); },
         [](QuelHandle session, const Way& way) {
             return QuelPop3ConnectEx(session, way.host, way.port, way.proxy, way.address, 0);
         },
         [](QuelHandle session, const std::wstring& user, const std::wstring& password, int type) {
             return QuelPop3Authenticate(session, user.c_str(), password.c_str(), type);
         },
         QuelPop3Noop, QuelPop3Disconnect, true, strict, PeerPort("strict_pop3_port"), user, password,
         {QUEL_POP3_AUTH_USER_PASS, QUEL_POP3_AUTH_PLAIN, QUEL_POP3_AUTH_LOGIN}},
        {"IMAP",
         [](QuelHandle* session) {
             return QuelImapSessionCreate(session, IgnoreResponse, nullptr, nullptr, nullptr, 20, kTls);
         },
         [](QuelHandle session, const Way& way) {
             return QuelImapConnectEx(session, way.host, way.port, way.proxy, nullptr, 0);
         },
         [](QuelHandle session, const std::wstring& user, const std::wstring& password, int type) {
             return QuelImapAuthenticate(session, user.c_str(), password.c_str(), type);
         },
         QuelImapNoop, QuelImapDisconnect, false, strict, PeerPort("strict_imap_port"), user, password,
         {QUEL_AUTH_IMAP_LOGIN_COMMAND, QUEL_AUTH_PLAIN, QUEL_AUTH_LOGIN}},
    };
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(SecondConnect, IsRefusedAndLeavesTheTlsSessionAsItWas)
{
    CapturedLog log;
    const Socks5Peer socks;
    const QuelProxySettings http = {L"127.0.0.1", PeerPort("http_proxy_port"), L"", L"", PROXY_HTTP_CONNECT};
    std::size_t refused = 0;
    for (const SessionKind& kind : Kinds()) {
        const std::wstring host = Widen(kind.host);
        const sockaddr_in prepared = AddressOf(kind.host, kind.port);
        const struct {
            const char* what;
            Way way;
        } ways[] = {
            {"by host name", {host.c_str(), kind.port, nullptr, nullptr}},
            {"to a prepared address", {L"localhost", kind.port, nullptr, &prepared}},
            {"through a SOCKS5 proxy", {host.c_str(), kind.port, &socks.settings, nullptr}},
            {"through an HTTP proxy", {host.c_str(), kind.port, &http, nullptr}},
        };
        std::size_t round = 0;
        for (const auto& each : ways) {
            if (each.way.address != nullptr && !kind.preparedAddress)
                continue;
            const int type = kind.clearTextLogins[round++ % kind.clearTextLogins.size()];
            SCOPED_TRACE(std::string(kind.name) + ", " + each.what + ", login type " + std::to_string(type));
            QuelHandle session = 0;
            ASSERT_EQ(kind.create(&session), QUEL_OK);
            ASSERT_EQ(kind.connect(session, {host.c_str(), kind.port, nullptr, nullptr}), QUEL_OK);
            EXPECT_EQ(kind.connect(session, each.way), QUEL_ERR_CONNECT_FAILED);
            ++refused;
            // still the TLS connection: the password may cross it
            EXPECT_EQ(kind.login(session, kind.user, kind.password, type), QUEL_OK);
            EXPECT_EQ(kind.noop(session), QUEL_OK);
            EXPECT_EQ(kind.disconnect(session), QUEL_OK);
            // closed, the session takes the same way
            EXPECT_EQ(kind.connect(session, each.way), QUEL_OK);
            EXPECT_EQ(kind.login(session, kind.user, kind.password, type), QUEL_OK);
            EXPECT_EQ(kind.noop(session), QUEL_OK);
            EXPECT_EQ(kind.disconnect(session), QUEL_OK);
            EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
        }
    }
    // each refusal said why, in the same words
    EXPECT_EQ(Occurrences(log.Text(), "ConnectEx: Connection is already established"), refused) << log.Text();
}

// The server ends the connection (it carries out a QUIT sent as a command of the caller's);
// the next call finds it closed, and the session connects again over TLS.
TEST(SecondConnect, FollowsAConnectionTheServerClosed)
{
    const SessionKind smtp = Kinds().front();
    const std::wstring host = Widen(smtp.host);
    const Way direct = {host.c_str(), smtp.port, nullptr, nullptr};
    QuelHandle session = 0;
    ASSERT_EQ(smtp.create(&session), QUEL_OK);
    ASSERT_EQ(smtp.connect(session, direct), QUEL_OK);
    EXPECT_EQ(QuelSmtpSendCommand(session, "QUIT", 221), QUEL_OK);
    EXPECT_EQ(QuelSmtpNoop(session), QUEL_ERR_NETWORK);
    EXPECT_EQ(smtp.connect(session, direct), QUEL_OK);
    EXPECT_EQ(smtp.login(session, smtp.user, smtp.password, QUEL_AUTH_PLAIN), QUEL_OK);
    EXPECT_EQ(QuelSmtpNoop(session), QUEL_OK);
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
}

// An IMAP server that answers a command with an untagged BYE and closes: the command fails,
// and the session, whose connection ended with the server's, connects again at once.
TEST(SecondConnect, FollowsAnImapServerThatSaidByeAndClosed)
{
    auto greetThenLeave = [](ScriptedPeer& peer) {
        std::string line;
        if (!peer.Send("* OK scripted IMAP4rev1 ready\r\n") || !peer.ReadLine(line) ||
            !peer.Send("* CAPABILITY IMAP4rev1\r\n" + line.substr(0, line.find(' ')) + " OK done\r\n") ||
            !peer.ReadLine(line))
            return;
        peer.Send("* BYE server shutting down\r\n");
        peer.Close();
    };
    auto stay = [](ScriptedPeer& peer) {
        std::string line;
        peer.Send("* OK scripted IMAP4rev1 ready\r\n");
        while (peer.ReadLine(line)) {
            const std::string tag = line.substr(0, line.find(' '));
            if (line.find(" CAPABILITY") != std::string::npos)
                peer.Send("* CAPABILITY IMAP4rev1\r\n");
            peer.Send(tag + " OK done\r\n");
        }
    };
    QuelHandle session = 0;
    ASSERT_EQ(QuelImapSessionCreate(&session, IgnoreResponse, nullptr, nullptr, nullptr, 20, 0), QUEL_OK);
    {
        ScriptedServer leaving(greetThenLeave);
        ASSERT_EQ(QuelImapConnect(session, L"127.0.0.1", leaving.Port(), 0), QUEL_OK);
        // refused by the BYE, or, when the close comes after the client looked for it, a
        // connection lost
        const int result = QuelImapCreateMailbox(session, L"Archive");
        EXPECT_TRUE(result == QUEL_ERR_COMMAND_FAILED || result == QUEL_ERR_NETWORK) << result;
    }
    ScriptedServer staying(stay);
    EXPECT_EQ(QuelImapConnect(session, L"127.0.0.1", staying.Port(), 0), QUEL_OK);
    EXPECT_EQ(QuelImapCreateMailbox(session, L"Archive"), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
}

} // namespace
