// The proxy handshakes that run on a connection right after its TCP connect: HTTP CONNECT
// (RFC 9110, section 9.3.6), SOCKS4 and SOCKS4a, SOCKS5 (RFC 1928) with the user name and
// password sub-negotiation (RFC 1929). Every handshake failure is QUEL_ERR_SOCKET.
#include "mail/transport/connection.h"

#include "mail/api/quelto_results.h"
#include "mail/core/character_set.h"
#include "mail/core/debug_log.h"

#include <cwchar>

namespace {

// A null text converts to an empty one.
bool ConvertToAscii(const wchar_t* text, std::string& bytes)
{
    bytes.clear();
    if (text == nullptr)
        return true;
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
    const std::size_t length = std::wcslen(text);
    return QLCharacterSet::GetUSASCIICharacterSet()->FromUnicode(reinterpret_cast<const char16_t*>(text), length,
                                                                 bytes) == length;
}

// A destination goes into a request line or a length-prefixed field: printable ASCII
// without blanks, so it cannot end the request or add to it.
bool IsPlainHostText(const std::string& host)
{
    if (host.empty())
        return false;
    for (unsigned char c : host)
        if (c <= 0x20 || c >= 0x7f)
            return false;
    return true;
}

// The one-byte lengths of SOCKS5.
const std::size_t kSocks5MaxField = 255;

void AppendPort(std::string& request, std::uint16_t port)
{
    request += static_cast<char>(port >> 8);
    request += static_cast<char>(port & 0xff);
}

} // namespace

void QLConnection::EnableProxy(const QuelProxySettings& settings, const std::string& host, std::uint16_t port)
{
    if (static_cast<unsigned>(settings.type) > PROXY_SOCKS5)
        ThrowNetError("EnableProxy - incorrect proxy type", QUEL_ERR_INVALID_ARGUMENT);
    std::string server, account, password;
    if (!ConvertToAscii(settings.server, server))
        ThrowNetError("EnableProxy - invalid proxy server name", QUEL_ERR_INVALID_ARGUMENT);
    if (!ConvertToAscii(settings.account, account))
        ThrowNetError("EnableProxy - invalid proxy account", QUEL_ERR_INVALID_ARGUMENT);
    if (!ConvertToAscii(settings.password, password))
        ThrowNetError("EnableProxy - invalid proxy password", QUEL_ERR_INVALID_ARGUMENT);
    if (settings.type != PROXY_NONE && !IsPlainHostText(host))
        ThrowNetError("EnableProxy - invalid destination host", QUEL_ERR_INVALID_ARGUMENT);
    if (settings.type == PROXY_SOCKS5) {
        if (account.size() > kSocks5MaxField)
            ThrowNetError("EnableProxy - invalid proxy account", QUEL_ERR_INVALID_ARGUMENT);
        if (password.size() > kSocks5MaxField)
            ThrowNetError("EnableProxy - invalid proxy password", QUEL_ERR_INVALID_ARGUMENT);
        if (host.size() > kSocks5MaxField)
            ThrowNetError("EnableProxy - invalid destination host", QUEL_ERR_INVALID_ARGUMENT);
    }
    proxyServer_ = server;
    proxyAccount_ = account;
    proxyPassword_ = password;
    proxyPort_ = settings.port;
    proxyType_ = settings.type;
    destinationHost_ = host;
    destinationPort_ = port;
}

void QLConnection::ConnectThroughProxy()
{
    switch (proxyType_) {
    case PROXY_HTTP_CONNECT:
        HttpProxyHandshake();
        break;
    case PROXY_SOCKS4:
        Socks4Handshake();
        break;
    case PROXY_SOCKS5:
        Socks5Handshake();
        break;
    default:
        ThrowNetError("Proxy error: wrong proxy type", QUEL_ERR_SOCKET);
    }
}

void QLConnection::ReadProxyReply(unsigned char* reply, std::size_t count)
{
    ReadBuffered(reinterpret_cast<char*>(reply), count);
}

void QLConnection::HttpProxyHandshake()
{
    const std::string target = destinationHost_ + ":" + std::to_string(destinationPort_);
    const std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n";
    WriteBytes(request.data(), request.size());

    // "HTTP/1.1 200 Connection established": the status code starts at index 9
    auto_buffer<char, 256> line;
    ReceiveLine(line);
    if (line.Length() < 10 || std::string(line.Data(), 5) != "HTTP/" || line.Data()[9] != '2')
        ThrowNetError("HTTP Proxy connection failed", QUEL_ERR_SOCKET);
    // the reply's header lines end at an empty line; what follows belongs to the server
    do {
        line.Clear();
        ReceiveLine(line);
    } while (!line.Empty());
}

void QLConnection::Socks4Handshake()
{
    std::string request;
    request += '\x04';  // version
    request += '\x01';  // CONNECT
    AppendPort(request, destinationPort_);
    const unsigned long address = inet_addr(destinationHost_.c_str());
    const bool literal = address != INADDR_NONE;
    if (literal)
        request.append(reinterpret_cast<const char*>(&address), 4);
    else
        request.append("\0\0\0\x09", 4);  // SOCKS4a: the proxy resolves the name below
    request += proxyAccount_;
    request += '\0';
    if (!literal) {
        request += destinationHost_;
        request += '\0';
    }
    WriteBytes(request.data(), request.size());

    unsigned char reply[8];
    ReadProxyReply(reply, sizeof reply);
    if (reply[0] != 0)
        ThrowNetError("Socks4 Server returned bad version", QUEL_ERR_SOCKET);
    switch (reply[1]) {
    case 0x5A:
        PrintLog("Socks4 - Request Granted. Connected!!");
        return;
    case 0x5B:
        ThrowNetError("Socks4 server - Request Rejected", QUEL_ERR_SOCKET);
    case 0x5C:
        ThrowNetError("Socks4 server - could not connect to destination", QUEL_ERR_SOCKET);
    case 0x5D:
        ThrowNetError("Socks4 server - Invalid UserID", QUEL_ERR_SOCKET);
    default:
        ThrowNetError("Socks4 server - Invalid Reponse Code (Unknown Error)", QUEL_ERR_SOCKET);
    }
}

void QLConnection::Socks5Handshake()
{
    // version 5, two methods: none, user name and password
    static const char kGreeting[4] = {5, 2, 0, 2};
    WriteBytes(kGreeting, sizeof kGreeting);
    unsigned char choice[2];
    ReadProxyReply(choice, sizeof choice);
    if (choice[0] != 5 || (choice[1] != 0 && choice[1] != 2))
        ThrowNetError("Requesting Socks5 proxy AUTH operation error", QUEL_ERR_SOCKET);

    if (choice[1] == 2) {
        std::string login;
        login += '\x01';
        login += static_cast<char>(proxyAccount_.size());
        login += proxyAccount_;
        login += static_cast<char>(proxyPassword_.size());
        login += proxyPassword_;
        WriteBytes(login.data(), login.size());
        unsigned char status[2];
        ReadProxyReply(status, sizeof status);
        if (status[1] != 0)
            ThrowNetError("Requesting Socks5 proxy AUTH operation error", QUEL_ERR_SOCKET);
    }

    std::string request("\x05\x01\x00", 3);  // version, CONNECT, reserved
    const unsigned long address = inet_addr(destinationHost_.c_str());
    if (address != INADDR_NONE) {
        request += '\x01';
        request.append(reinterpret_cast<const char*>(&address), 4);
    } else {
        request += '\x03';
        request += static_cast<char>(destinationHost_.size());
        request += destinationHost_;
    }
    AppendPort(request, destinationPort_);
    WriteBytes(request.data(), request.size());

    unsigned char reply[2];
    ReadProxyReply(reply, sizeof reply);
    if (reply[0] != 5)
        ThrowNetError("Socks5 Server returned bad version", QUEL_ERR_SOCKET);
    static const char* const kReplies[] = {
        nullptr,
        "Socks5 server - general failure",
        "Socks5 server - connection not allowed by ruleset",
        "Socks5 server - network unreachable",
        "Socks5 server - host unreachable",
        "Socks5 server - connection refused by destination host",
        "Socks5 server - TTL expired",
        "Socks5 server - command not supported / protocol error",
        "Socks5 server - address type not supported",
    };
    if (reply[1] != 0) {
        ThrowNetError(reply[1] < sizeof kReplies / sizeof kReplies[0]
                          ? kReplies[reply[1]]
                          : "Socks5 server - Invalid Reponse Code (Unknown Error)",
                      QUEL_ERR_SOCKET);
    }
    PrintLog("Socks5 - Request Granted. Connected!!");

    // the address the proxy bound for us: reserved byte, type, address, port
    unsigned char bound[2];
    ReadProxyReply(bound, sizeof bound);
    unsigned char skipped[255];
    switch (bound[1]) {
    case 1:
        ReadProxyReply(skipped, 4);
        break;
    case 3:
        ReadProxyReply(skipped, 1);
        ReadProxyReply(skipped, skipped[0]);
        break;
    case 4:
        ReadProxyReply(skipped, 16);
        break;
    default:
        ThrowNetError("Socks5 server - Invalid Reponse Code (Unknown Error)", QUEL_ERR_SOCKET);
    }
    ReadProxyReply(skipped, 2);
}
