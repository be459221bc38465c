// The proxy handshakes that run on a connection right after its TCP connect: HTTP CONNECT
// (RFC 9110, section 9.3.6), SOCKS4 and SOCKS4a, SOCKS5 (RFC 1928) with the user name and
// password sub-negotiation (RFC 1929). Every handshake failure is QUEL_ERR_SOCKET.
#include "mail/transport/connection.h"
#include "mail/transport/proxy_replies.h"

#include "mail/api/quelto_results.h"
#include "mail/core/character_set.h"

#include <cwchar>

namespace {

// A null text converts to an empty one.
bool ConvertToAscii(const wchar_t* text, std::string& bytes)
{
    // Cleared first, so a null text gives an empty string, and a failed conversion never leaves
    // old bytes behind.
    bytes.clear();
    if (text == nullptr)
        return true;
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
    const std::size_t length = std::wcslen(text);
    // The text counts as US-ASCII only when FromUnicode's result equals the number of UTF-16 units
    // passed in. Both the proxy settings and the SOCKS fields rely on that.
    return QLCharacterSet::GetUSASCIICharacterSet()->FromUnicode(reinterpret_cast<const char16_t*>(text), length,
                                                                 bytes) == length;
}

// A destination goes into a request line or a length-prefixed field: printable ASCII
// without blanks, so it cannot end the request or add to it.
bool IsPlainHostText(const std::string& host)
{
    if (host.empty())
        return false;
    // Bytes are compared as unsigned, so anything from 0x80 up is rejected along with controls,
    // the space and DEL. "mail.example.org" passes, while "a b" and "x\r\nHost:" fail, so a CR LF
    // cannot split the CONNECT request.
    for (unsigned char c : host)
        if (c <= 0x20 || c >= 0x7f)
            return false;
    return true;
}

// The one-byte lengths of SOCKS5.
const std::size_t kSocks5MaxField = 255;

void AppendPort(std::string& request, std::uint16_t port)
{
    // Big-endian order, as both SOCKS versions expect: port 110 gives 00 6E, and 8080 gives 1F 90.
    request += static_cast<char>(port >> 8);
    request += static_cast<char>(port & 0xff);
}

} // namespace

void QLConnection::EnableProxy(const QuelProxySettings& settings, const std::string& host, std::uint16_t port)
{
    // The cast to unsigned also pushes a negative type value above PROXY_SOCKS5, so that value is
    // rejected too.
    if (static_cast<unsigned>(settings.type) > PROXY_SOCKS5)
        ThrowNetError("EnableProxy - incorrect proxy type", QUEL_ERR_INVALID_ARGUMENT);
    std::string server, account, password;
    if (!ConvertToAscii(settings.server, server))
        ThrowNetError("EnableProxy - invalid proxy server name", QUEL_ERR_INVALID_ARGUMENT);
    if (!ConvertToAscii(settings.account, account))
        ThrowNetError("EnableProxy - invalid proxy account", QUEL_ERR_INVALID_ARGUMENT);
    if (!ConvertToAscii(settings.password, password))
        ThrowNetError("EnableProxy - invalid proxy password", QUEL_ERR_INVALID_ARGUMENT);
    // The destination is checked only when a proxy will be used. With PROXY_NONE it is stored as
    // given.
    if (settings.type != PROXY_NONE && !IsPlainHostText(host))
        ThrowNetError("EnableProxy - invalid destination host", QUEL_ERR_INVALID_ARGUMENT);
    // SOCKS5 sends these three texts behind one-byte lengths. A 256-byte account would wrap to a
    // length of 0 in the static_cast<char> of Socks5Handshake.
    if (settings.type == PROXY_SOCKS5) {
        if (account.size() > kSocks5MaxField)
            ThrowNetError("EnableProxy - invalid proxy account", QUEL_ERR_INVALID_ARGUMENT);
        if (password.size() > kSocks5MaxField)
            ThrowNetError("EnableProxy - invalid proxy password", QUEL_ERR_INVALID_ARGUMENT);
        if (host.size() > kSocks5MaxField)
            ThrowNetError("EnableProxy - invalid destination host", QUEL_ERR_INVALID_ARGUMENT);
    }
    // Nothing is stored until every check has passed, so a throw leaves the previous proxy
    // settings untouched.
    proxyServer_ = server;
    proxyAccount_ = account;
    proxyPassword_ = password;
    proxyPort_ = settings.port;
    proxyType_ = settings.type;
    destinationHost_ = host;
    destinationPort_ = port;
}

void QLConnection::ClearProxy()
{
    // After this, ConnectThroughProxy reaches its default case and throws. Call it only while a
    // proxy is set.
    proxyType_ = PROXY_NONE;
    proxyServer_.clear();
    proxyAccount_.clear();
    proxyPassword_.clear();
    proxyPort_ = 0;
    destinationHost_.clear();
    destinationPort_ = 0;
}

void QLConnection::ConnectThroughProxy()
{
    // Runs on the already-connected socket to the proxy, and must finish before any mail protocol
    // bytes are sent.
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

void QLConnection::HttpProxyHandshake()
{
    // For example "mail.example.org:995". The Host header repeats the same target.
    const std::string target = destinationHost_ + ":" + std::to_string(destinationPort_);
    const std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n";
    WriteBytes(request.data(), request.size());
    // After this returns, the next bytes on the connection come from the mail server.
    ReadHttpConnectReply(*this);
}

void QLConnection::Socks4Handshake()
{
    std::string request;
    // Request layout: version 4, command 1, port (2 bytes), IPv4 address (4 bytes), user id, NUL.
    request += '\x04';  // version
    request += '\x01';  // CONNECT
    AppendPort(request, destinationPort_);
    // inet_addr accepts only a dotted literal and returns it in network byte order. A host name
    // gives INADDR_NONE and takes the SOCKS4a path.
    const unsigned long address = inet_addr(destinationHost_.c_str());
    const bool literal = address != INADDR_NONE;
    if (literal)
        request.append(reinterpret_cast<const char*>(&address), 4);
    else
        request.append("\0\0\0\x09", 4);  // SOCKS4a: the proxy resolves the name below
    request += proxyAccount_;
    request += '\0';
    // The name comes after the user id's NUL and is NUL-terminated itself. IsPlainHostText ruled
    // out a NUL inside it.
    if (!literal) {
        request += destinationHost_;
        request += '\0';
    }
    WriteBytes(request.data(), request.size());
    ReadSocks4Reply(*this);
}

void QLConnection::Socks5Handshake()
{
    // version 5, two methods: none, user name and password
    static const char kGreeting[4] = {5, 2, 0, 2};
    WriteBytes(kGreeting, sizeof kGreeting);
    // True when the proxy chose method 2. The RFC 1929 request is then version 1, ULEN, UNAME,
    // PLEN, PASSWD; for example account "bob" starts 01 03 62 6F 62.
    if (ReadSocks5MethodChoice(*this)) {
        std::string login;
        login += '\x01';
        login += static_cast<char>(proxyAccount_.size());
        login += proxyAccount_;
        login += static_cast<char>(proxyPassword_.size());
        login += proxyPassword_;
        WriteBytes(login.data(), login.size());
        ReadSocks5LoginStatus(*this);
    }

    // The address type is 1 for an IPv4 literal (4 network-order bytes) or 3 for a name behind its
    // length byte. EnableProxy kept that length within 255.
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
    ReadSocks5ConnectReply(*this);
}
