// Proxy handshakes through real proxies (tinyproxy for HTTP CONNECT, dante for SOCKS4 and
// SOCKS5 with a user name) to a scripted server, and through scripted proxies for the bytes
// on the wire and the replies a real proxy will not give.
#include "mail/transport/connection.h"
#include "mail/transport/proxy_replies.h"

#include "mail/api/quelto_results.h"
#include "mail/core/streams.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// The real destination: greets, then echoes one line.
void Destination(ScriptedPeer& peer)
{
    // Greets before reading anything, so the first text the client receives after Connect shows
    // that the tunnel reached this server and not the proxy.
    peer.Send("220 destination ready\r\n");
    std::string line;
    // If the client leaves without sending a line, no echo goes out and the script only waits for
    // the close.
    if (peer.ReadLine(line))
        peer.Send("ECHO " + line + "\r\n");
    peer.WaitForClose();
}

// The strings live here because the proxy settings hold only their c_str pointers, so these texts
// must outlive every use of the settings built from them.
struct ProxyTexts {
    std::wstring server = L"127.0.0.1";
    std::wstring account;
    std::wstring password;
};

// The result points into the buffers of texts, so callers keep texts alive until EnableProxy has
// read the settings.
QuelProxySettings Settings(int type, std::uint16_t port, const ProxyTexts& texts)
{
    return QuelProxySettings{texts.server.c_str(), port, texts.account.c_str(), texts.password.c_str(), type};
}

// Connects through the proxy and checks the tunnel reaches the destination.
void ExpectTunnel(int type, std::uint16_t proxyPort, const ProxyTexts& texts, const std::string& host)
{
    // The destination starts first so that its port is known when EnableProxy records the host and
    // port that the proxy must reach.
    ScriptedServer destination(Destination);
    QLConnection connection(10, nullptr);
    // EnableProxy only records the proxy and the final destination; the handshake happens inside
    // Connect.
    connection.EnableProxy(Settings(type, proxyPort, texts), host, destination.Port());
    ResolvedAddress proxy("127.0.0.1", proxyPort);
    // Connect is given the proxy's address, not the destination's, so the greeting can arrive only
    // through a handshake that succeeded.
    connection.Connect(proxy.First());
    EXPECT_EQ(ReceiveText(connection), "220 destination ready");
    // 17 is the length of "through the proxy": 7 + 1 + 3 + 1 + 5.
    connection.WriteLine("through the proxy", 17);
    EXPECT_EQ(ReceiveText(connection), "ECHO through the proxy");
}

// Connects through the proxy to the destination port and returns the failure's code and text.
int FailedConnect(int type, std::uint16_t proxyPort, const ProxyTexts& texts, const std::string& host,
                  std::uint16_t destinationPort, std::string& message)
{
    QLConnection connection(10, nullptr);
    connection.EnableProxy(Settings(type, proxyPort, texts), host, destinationPort);
    ResolvedAddress proxy("127.0.0.1", proxyPort);
    // CodeOf turns the exception thrown by Connect into its code and stores its text in message.
    return CodeOf([&] { connection.Connect(proxy.First()); }, &message);
}

// Reads the proxy login from the peer facts and widens each byte to one wchar_t.
ProxyTexts SocksLogin()
{
    ProxyTexts texts;
    const std::string user = PeerFact("socks_user"), password = PeerFact("socks_password");
    texts.account.assign(user.begin(), user.end());
    texts.password.assign(password.begin(), password.end());
    return texts;
}

// ---- real proxies

TEST(HttpProxy, TinyproxyTunnels)
{
    // The same tunnel is tried with an address and with a name, so the proxy has to resolve the
    // name itself.
    ExpectTunnel(PROXY_HTTP_CONNECT, PeerPort("http_proxy_port"), ProxyTexts(), "127.0.0.1");
    ExpectTunnel(PROXY_HTTP_CONNECT, PeerPort("http_proxy_port"), ProxyTexts(), "localhost");
}

TEST(HttpProxy, TinyproxyRefusingTheDestination)
{
    std::string message;
    // Nothing listens on ClosedPort, so the proxy cannot reach the destination and the client
    // reports its fixed HTTP failure text.
    EXPECT_EQ(FailedConnect(PROXY_HTTP_CONNECT, PeerPort("http_proxy_port"), ProxyTexts(), "127.0.0.1",
                            ClosedPort(), message),
              QUEL_ERR_SOCKET);
    EXPECT_EQ(message, "HTTP Proxy connection failed");
}

TEST(Socks4Proxy, DanteTunnelsToAnAddress)
{
    ProxyTexts texts;
    // The account is sent as the SOCKS4 user id.
    texts.account = L"teacher";
    ExpectTunnel(PROXY_SOCKS4, PeerPort("socks_port"), texts, "127.0.0.1");
}

// This dante knows no SOCKS4a: a host name gets the request refused.
TEST(Socks4Proxy, DanteRefusesAHostName)
{
    std::string message;
    // The request is refused before the proxy tries port 25, so no server is needed there.
    EXPECT_EQ(FailedConnect(PROXY_SOCKS4, PeerPort("socks_port"), ProxyTexts(), "localhost", 25, message),
              QUEL_ERR_SOCKET);
    EXPECT_EQ(message, "Socks4 server - Request Rejected");
}

TEST(Socks5Proxy, DanteTunnelsWithUserName)
{
    // A name and an address are both tried, which makes the SOCKS5 request use two different
    // address types.
    ExpectTunnel(PROXY_SOCKS5, PeerPort("socks_port"), SocksLogin(), "127.0.0.1");
    ExpectTunnel(PROXY_SOCKS5, PeerPort("socks_port"), SocksLogin(), "localhost");
}

TEST(Socks5Proxy, DanteRefusesAWrongPassword)
{
    ProxyTexts texts = SocksLogin();
    // Only the password is wrong, so the method negotiation passes and the login step is what
    // fails.
    texts.password = L"not the password";
    std::string message;
    EXPECT_EQ(FailedConnect(PROXY_SOCKS5, PeerPort("socks_port"), texts, "127.0.0.1", 25, message),
              QUEL_ERR_SOCKET);
    EXPECT_EQ(message, "Requesting Socks5 proxy AUTH operation error");
}

TEST(Socks5Proxy, DanteReportsARefusedDestination)
{
    std::string message;
    // The proxy reaches the login but cannot reach the destination, and its refusal status is
    // turned into the text below.
    EXPECT_EQ(FailedConnect(PROXY_SOCKS5, PeerPort("socks_port"), SocksLogin(), "127.0.0.1", ClosedPort(),
                            message),
              QUEL_ERR_SOCKET);
    EXPECT_EQ(message, "Socks5 server - connection refused by destination host");
}

// ---- scripted proxies

// What a scripted proxy saw and what the client made of its replies.
struct ScriptedProxyRun {
    std::string request;   // every byte the client sent
    int code = 0;          // of the failure, 0 when the handshake passed
    std::string message;
    std::string greeting;  // the first line after the handshake
};

// The proxy reads each step's byte count and answers with the step's reply.
using ProxyStep = std::pair<std::size_t, std::string>;

// After the steps the proxy waits for the client to leave, or hangs up itself.
ScriptedProxyRun RunScriptedProxy(int type, const ProxyTexts& texts, const std::string& host,
                                  const std::vector<ProxyStep>& steps, bool hangUp = false)
{
    ScriptedProxyRun run;
    std::string recorded;
    {
        // Each step reads exactly step.first bytes before replying; if the client closes early the
        // script ends, so request holds only the bytes that arrived.
        ScriptedServer proxy([&](ScriptedPeer& peer) {
            for (const ProxyStep& step : steps) {
                std::string bytes;
                if (!peer.Read(step.first, bytes))
                    return;
                recorded += bytes;
                peer.Send(step.second);
            }
            // With hangUp the script returns right after its last reply, which ends the connection
            // from the proxy's side in the middle of the handshake.
            if (!hangUp)
                peer.WaitForClose();
        });
        // The scripted proxy never opens a second connection, so destination port 25 shows up only
        // inside the request bytes.
        QLConnection connection(5, nullptr);
        connection.EnableProxy(Settings(type, proxy.Port(), texts), host, 25);
        ResolvedAddress address("127.0.0.1", proxy.Port());
        try {
            connection.Connect(address.First());
            // The greeting is read only when the handshake passed; it arrives in the same write as
            // the proxy's last reply, so the client has to take exactly its reply bytes and leave
            // the rest.
            run.greeting = ReceiveText(connection);
        } catch (const QLNetException& e) {
            run.code = e.GetCode();
            run.message = e.what();
        }
    }  // the client hangs up, so the proxy's script has ended
    // recorded is copied only after the proxy's scope has closed, once its script can no longer
    // append to it.
    run.request = recorded;
    return run;
}

// Appends one value at a time, so zero bytes stay in the string instead of ending it.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes += static_cast<char>(v);
    return bytes;
}

// Sent in the same write as the last handshake reply, so a client that reads past its reply would
// lose this line.
const std::string kGreeting = "220 greeting\r\n";

TEST(HttpProxy, RequestHasCrLfAndHostAndTheReplyHeadersAreRead)
{
    // The CONNECT line and the Host header both carry host:25, with each line ending in CR LF and
    // the header closed by an empty line.
    const std::string request = "CONNECT mail.example.test:25 HTTP/1.1\r\nHost: mail.example.test:25\r\n\r\n";
    const ScriptedProxyRun run = RunScriptedProxy(
        PROXY_HTTP_CONNECT, ProxyTexts(), "mail.example.test",
        {{request.size(), "HTTP/1.1 200 Connection established\r\nProxy-Agent: test\r\nVia: 1.1 a\r\n\r\n" + kGreeting}});
    // Prints the failure text whenever the handshake did not pass.
    EXPECT_EQ(run.code, 0) << run.message;
    EXPECT_EQ(run.request, request);
    EXPECT_EQ(run.greeting, "220 greeting");
}

TEST(HttpProxy, RepliesOtherThan2xxFail)
{
    const std::string request = "CONNECT mail.example.test:25 HTTP/1.1\r\nHost: mail.example.test:25\r\n\r\n";
    // A 407, a 502, a status line that is not HTTP and an HTTP line without a code must all fail
    // with the same text.
    for (const char* reply : {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", "HTTP/1.0 502 Bad Gateway\r\n\r\n",
                              "SSH-2.0-2something\r\n", "HTTP/1.1\r\n\r\n"}) {
        const ScriptedProxyRun run =
            RunScriptedProxy(PROXY_HTTP_CONNECT, ProxyTexts(), "mail.example.test", {{request.size(), reply}});
        EXPECT_EQ(run.code, QUEL_ERR_SOCKET) << reply;
        EXPECT_EQ(run.message, "HTTP Proxy connection failed") << reply;
    }
}

// A proxy that never ends its header would hold the connect for good.
TEST(HttpProxy, TheReplyHeaderHasACap)
{
    const std::string request = "CONNECT mail.example.test:25 HTTP/1.1\r\nHost: mail.example.test:25\r\n\r\n";
    std::string header;
    // The header has exactly kMaxHttpConnectHeaderLines lines after the status line and is
    // accepted; the second run adds one line and never sends the empty line, so only the cap ends
    // the wait.
    for (std::size_t i = 0; i < kMaxHttpConnectHeaderLines; ++i)
        header += "X-Filler: " + std::to_string(i) + "\r\n";
    const ScriptedProxyRun longest = RunScriptedProxy(
        PROXY_HTTP_CONNECT, ProxyTexts(), "mail.example.test",
        {{request.size(), "HTTP/1.1 200 Connection established\r\n" + header + "\r\n" + kGreeting}});
    EXPECT_EQ(longest.code, 0) << longest.message;
    EXPECT_EQ(longest.greeting, "220 greeting");
    const ScriptedProxyRun endless = RunScriptedProxy(
        PROXY_HTTP_CONNECT, ProxyTexts(), "mail.example.test",
        {{request.size(), "HTTP/1.1 200 Connection established\r\n" + header + "X-Filler: one more\r\n"}});
    EXPECT_EQ(endless.code, QUEL_ERR_SOCKET);
    EXPECT_EQ(endless.message, "HTTP Proxy reply has too many header lines");
}

TEST(Socks4Proxy, HostNameGoesToTheProxyAsSocks4a)
{
    ProxyTexts texts;
    texts.account = L"teacher";
    const std::string request =
        Bytes({4, 1, 0, 25, 0, 0, 0, 9}) + std::string("teacher\0mail.example.test\0", 26);
    const ScriptedProxyRun run = RunScriptedProxy(PROXY_SOCKS4, texts, "mail.example.test",
                                                  {{request.size(), Bytes({0, 0x5A, 0, 0, 0, 0, 0, 0}) + kGreeting}});
    EXPECT_EQ(run.code, 0) << run.message;
    EXPECT_EQ(run.request, request);
    EXPECT_EQ(run.greeting, "220 greeting");
}

TEST(Socks4Proxy, RepliesAndTheirMessages)
{
    const std::string request = Bytes({4, 1, 0, 25, 127, 0, 0, 1, 0});
    // Statuses 0x5B to 0x5D each have their own text and any other status gets the unknown-code
    // text; a reply version other than 0 fails even when it carries the grant 0x5A.
    const struct {
        int version, status;
        const char* message;
    } cases[] = {
        {0, 0x5B, "Socks4 server - Request Rejected"},
        {0, 0x5C, "Socks4 server - could not connect to destination"},
        {0, 0x5D, "Socks4 server - Invalid UserID"},
        {0, 0x42, "Socks4 server - Invalid Reponse Code (Unknown Error)"},
        {4, 0x5A, "Socks4 Server returned bad version"},
    };
    for (const auto& c : cases) {
        const ScriptedProxyRun run = RunScriptedProxy(PROXY_SOCKS4, ProxyTexts(), "127.0.0.1",
                                                      {{request.size(), Bytes({c.version, c.status, 0, 0, 0, 0, 0, 0})}});
        EXPECT_EQ(run.request, request);
        EXPECT_EQ(run.code, QUEL_ERR_SOCKET) << c.message;
        EXPECT_EQ(run.message, c.message);
    }
}

// Method 0 chosen: no sub-negotiation; a host name goes as address type 3 with its length.
TEST(Socks5Proxy, NoAuthenticationChosenSkipsTheLogin)
{
    // Version 5, command 1, reserved 0, address type 3, length 17, the name, then port 0 25.
    const std::string request = Bytes({5, 1, 0, 3, 17}) + "mail.example.test" + Bytes({0, 25});
    // The first step reads the 4-byte method offer; the reply 5 0 picks no authentication, and the
    // bound address in the second reply is type 1 with port 0x3039.
    const ScriptedProxyRun run = RunScriptedProxy(
        PROXY_SOCKS5, SocksLogin(), "mail.example.test",
        {{4, Bytes({5, 0})}, {request.size(), Bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x30, 0x39}) + kGreeting}});
    EXPECT_EQ(run.code, 0) << run.message;
    // With a login set the client offers two methods, 0 and 2, and the request follows the offer
    // directly because method 0 was chosen.
    EXPECT_EQ(run.request, Bytes({5, 2, 0, 2}) + request);
    EXPECT_EQ(run.greeting, "220 greeting");
}

// Method 2 chosen: the RFC 1929 login; a dotted address goes as type 1; the bound
// address may come back as a name or as IPv6.
TEST(Socks5Proxy, LoginAndEveryBoundAddressForm)
{
    ProxyTexts texts;
    texts.account = L"user";
    texts.password = L"secret";
    // RFC 1929 sub-negotiation: version 1, the account length and bytes, then the password length
    // and bytes; the reply 1 0 accepts them.
    const std::string login = Bytes({1, 4}) + "user" + Bytes({6}) + "secret";
    const std::string request = Bytes({5, 1, 0, 1, 127, 0, 0, 1, 0, 25});
    // Type 1 carries 4 address bytes, type 3 a length byte and the name, type 4 16 bytes; each is
    // followed by a 2-byte port, and the client must read exactly that much for the greeting to
    // come out whole.
    const std::string bound[] = {
        Bytes({5, 0, 0, 1, 10, 0, 0, 1, 0, 25}),
        Bytes({5, 0, 0, 3, 5}) + "proxy" + Bytes({0, 25}),
        Bytes({5, 0, 0, 4}) + std::string(16, '\x01') + Bytes({0, 25}),
    };
    for (const std::string& reply : bound) {
        const ScriptedProxyRun run = RunScriptedProxy(
            PROXY_SOCKS5, texts, "127.0.0.1",
            {{4, Bytes({5, 2})}, {login.size(), Bytes({1, 0})}, {request.size(), reply + kGreeting}});
        EXPECT_EQ(run.code, 0) << run.message;
        EXPECT_EQ(run.request, Bytes({5, 2, 0, 2}) + login + request);
        EXPECT_EQ(run.greeting, "220 greeting");
    }
}

TEST(Socks5Proxy, MethodsNotOfferedAreRefused)
{
    // The client offered only methods 0 and 2, so method 1, method 3 and 0xFF, which means no
    // acceptable method, all end the handshake.
    for (int method : {1, 3, 0xFF}) {
        const ScriptedProxyRun run =
            RunScriptedProxy(PROXY_SOCKS5, SocksLogin(), "127.0.0.1", {{4, Bytes({5, method})}});
        EXPECT_EQ(run.code, QUEL_ERR_SOCKET) << method;
        EXPECT_EQ(run.message, "Requesting Socks5 proxy AUTH operation error") << method;
        // nothing after the greeting: no login was sent
        EXPECT_EQ(run.request, Bytes({5, 2, 0, 2}));
    }
    // A reply of version 4 to the method offer fails with the same text as a refused method.
    const ScriptedProxyRun wrongVersion =
        RunScriptedProxy(PROXY_SOCKS5, SocksLogin(), "127.0.0.1", {{4, Bytes({4, 0})}});
    EXPECT_EQ(wrongVersion.message, "Requesting Socks5 proxy AUTH operation error");
}

TEST(Socks5Proxy, RepliesAndTheirMessages)
{
    // The proxy sends only the bytes given in each case and then waits, so each message follows
    // from the version and status alone, or for the last case from the unknown address type 7
    // after a success status.
    const std::string request = Bytes({5, 1, 0, 1, 127, 0, 0, 1, 0, 25});
    const struct {
        std::string reply;
        const char* message;
    } cases[] = {
        {Bytes({5, 1}), "Socks5 server - general failure"},
        {Bytes({5, 2}), "Socks5 server - connection not allowed by ruleset"},
        {Bytes({5, 3}), "Socks5 server - network unreachable"},
        {Bytes({5, 4}), "Socks5 server - host unreachable"},
        {Bytes({5, 5}), "Socks5 server - connection refused by destination host"},
        {Bytes({5, 6}), "Socks5 server - TTL expired"},
        {Bytes({5, 7}), "Socks5 server - command not supported / protocol error"},
        {Bytes({5, 8}), "Socks5 server - address type not supported"},
        {Bytes({5, 9}), "Socks5 server - Invalid Reponse Code (Unknown Error)"},
        {Bytes({4, 0}), "Socks5 Server returned bad version"},
        {Bytes({5, 0, 0, 7}), "Socks5 server - Invalid Reponse Code (Unknown Error)"},
    };
    for (const auto& c : cases) {
        const ScriptedProxyRun run = RunScriptedProxy(PROXY_SOCKS5, ProxyTexts(), "127.0.0.1",
                                                      {{4, Bytes({5, 0})}, {request.size(), c.reply}});
        EXPECT_EQ(run.code, QUEL_ERR_SOCKET) << c.message;
        EXPECT_EQ(run.message, c.message);
    }
}

// A proxy that hangs up mid-handshake is a network failure like any other closed peer.
TEST(Socks5Proxy, ProxyClosingDuringTheHandshake)
{
    // The proxy sends one byte of its two-byte method reply and then hangs up, which gives a
    // network failure instead of a proxy error text.
    const ScriptedProxyRun run = RunScriptedProxy(PROXY_SOCKS5, ProxyTexts(), "127.0.0.1", {{4, Bytes({5})}}, true);
    EXPECT_EQ(run.code, QUEL_ERR_NETWORK);
}

// ---- recording the proxy

TEST(EnableProxy, RefusesWhatCannotBeSent)
{
    // 256 characters: one more than a SOCKS5 one-byte length can hold.
    const std::wstring longText(256, L'a');
    // Type 4 and -1 lie outside the known types; non-ASCII characters in the server, account or
    // password are refused; so are a host with CR LF or a space and an empty host.
    const struct {
        QuelProxySettings settings;
        std::string host;
        const char* message;
    } cases[] = {
        {{L"proxy", 1080, L"", L"", 4}, "mail.example.test", "EnableProxy - incorrect proxy type"},
        {{L"proxy", 1080, L"", L"", -1}, "mail.example.test", "EnableProxy - incorrect proxy type"},
        {{L"pr\u00f6xy", 1080, L"", L"", PROXY_SOCKS5}, "mail.example.test", "EnableProxy - invalid proxy server name"},
        {{L"proxy", 1080, L"\u00e9l\u00e8ve", L"", PROXY_SOCKS4}, "mail.example.test", "EnableProxy - invalid proxy account"},
        {{L"proxy", 1080, L"", L"\u20ac", PROXY_SOCKS5}, "mail.example.test", "EnableProxy - invalid proxy password"},
        // the one-byte lengths of SOCKS5
        {{L"proxy", 1080, longText.c_str(), L"", PROXY_SOCKS5}, "mail.example.test", "EnableProxy - invalid proxy account"},
        {{L"proxy", 1080, L"", longText.c_str(), PROXY_SOCKS5}, "mail.example.test", "EnableProxy - invalid proxy password"},
        {{L"proxy", 1080, L"", L"", PROXY_SOCKS5}, std::string(256, 'h'), "EnableProxy - invalid destination host"},
        // a destination that would end the request line or add a header to it
        {{L"proxy", 8080, L"", L"", PROXY_HTTP_CONNECT}, "mail.example.test:25 HTTP/1.1\r\nX-Evil: 1",
         "EnableProxy - invalid destination host"},
        {{L"proxy", 8080, L"", L"", PROXY_HTTP_CONNECT}, "two words", "EnableProxy - invalid destination host"},
        {{L"proxy", 8080, L"", L"", PROXY_SOCKS4}, "", "EnableProxy - invalid destination host"},
    };
    // Each case gets a fresh connection, and EnableProxy refuses the settings with
    // QUEL_ERR_INVALID_ARGUMENT before any connect is tried.
    for (const auto& c : cases) {
        QLConnection connection(5, nullptr);
        std::string message;
        EXPECT_EQ(CodeOf([&] { connection.EnableProxy(c.settings, c.host, 25); }, &message),
                  QUEL_ERR_INVALID_ARGUMENT)
            << c.message;
        EXPECT_EQ(message, c.message);
    }
    // 255 bytes still fit
    QLConnection connection(5, nullptr);
    // 255 characters is the boundary for the account, the password and the host, so this call must
    // not throw.
    const std::wstring longest(255, L'a');
    connection.EnableProxy(QuelProxySettings{L"proxy", 1080, longest.c_str(), longest.c_str(), PROXY_SOCKS5},
                           std::string(255, 'h'), 25);
}

TEST(EnableProxy, TypeNoneConnectsDirectly)
{
    ScriptedServer destination(Destination);
    QLConnection connection(10, nullptr);
    // PROXY_NONE accepts null strings, an empty host and port 0, and Connect then goes straight to
    // the address it is given.
    connection.EnableProxy(QuelProxySettings{nullptr, 0, nullptr, nullptr, PROXY_NONE}, "", 0);
    ResolvedAddress address("127.0.0.1", destination.Port());
    connection.Connect(address.First());
    EXPECT_EQ(ReceiveText(connection), "220 destination ready");
}

} // namespace
