/*
 * Reads each proxy reply that the handshakes in proxy_handshake.cpp wait for after writing a
 * request, over any QLByteChannel. Each function reads exactly the bytes of its step, so the next
 * request, or the mail server's first bytes, starts at the right place. Any refusal or malformed
 * reply goes through the channel's ThrowNetError with QUEL_ERR_SOCKET. SOCKS5 needs these calls in
 * order: method choice, the login status only when the choice was true, then the connect reply.
 */
#include "mail/transport/proxy_replies.h"

#include "mail/api/quelto_results.h"
#include "mail/core/debug_log.h"

#include <string>

namespace {

void ReadReply(QLByteChannel& channel, unsigned char* reply, std::size_t count)
{
    // Lets the reply bytes be held as unsigned char, so codes like 0x5A compare without sign
    // trouble.
    channel.ReadBuffered(reinterpret_cast<char*>(reply), count);
}

} // namespace

void ReadHttpConnectReply(QLByteChannel& channel)
{
    // "HTTP/1.1 200 Connection established": the status code starts at index 9
    auto_buffer<char, 256> line;
    channel.ReceiveLine(line);
    // The length guard makes index 9 readable. "HTTP/1.1 200 OK" passes, while "HTTP/1.1 407 ..."
    // fails because index 9 holds '4'.
    if (line.Length() < 10 || std::string(line.Data(), 5) != "HTTP/" || line.Data()[9] != '2')
        channel.ThrowNetError("HTTP Proxy connection failed", QUEL_ERR_SOCKET);
    // a proxy that never ends its header would hold the connect for good
    for (std::size_t count = 0;; ++count) {
        // Emptied before each read, so the empty test sees only the newest line, and the empty
        // line ends the header.
        line.Clear();
        channel.ReceiveLine(line);
        if (line.Empty())
            return;
        // The count starts at 0, so 100 header lines are accepted. The 101st non-empty line
        // throws.
        if (count == kMaxHttpConnectHeaderLines)
            channel.ThrowNetError("HTTP Proxy reply has too many header lines", QUEL_ERR_SOCKET);
    }
}

void ReadSocks4Reply(QLByteChannel& channel)
{
    unsigned char reply[8];
    ReadReply(channel, reply, sizeof reply);
    // A SOCKS4 reply starts with version byte 0, not 4. The port and address in bytes 2 to 7 are
    // read only to consume them.
    if (reply[0] != 0)
        channel.ThrowNetError("Socks4 Server returned bad version", QUEL_ERR_SOCKET);
    switch (reply[1]) {
    case 0x5A:
        PrintLog("Socks4 - Request Granted. Connected!!");
        return;
    case 0x5B:
        channel.ThrowNetError("Socks4 server - Request Rejected", QUEL_ERR_SOCKET);
    case 0x5C:
        channel.ThrowNetError("Socks4 server - could not connect to destination", QUEL_ERR_SOCKET);
    case 0x5D:
        channel.ThrowNetError("Socks4 server - Invalid UserID", QUEL_ERR_SOCKET);
    default:
        channel.ThrowNetError("Socks4 server - Invalid Reponse Code (Unknown Error)", QUEL_ERR_SOCKET);
    }
}

bool ReadSocks5MethodChoice(QLByteChannel& channel)
{
    unsigned char choice[2];
    ReadReply(channel, choice, sizeof choice);
    // The reply is version 5 and then the method. Any other method, such as 0xFF for none
    // acceptable, throws.
    if (choice[0] != 5 || (choice[1] != 0 && choice[1] != 2))
        channel.ThrowNetError("Requesting Socks5 proxy AUTH operation error", QUEL_ERR_SOCKET);
    return choice[1] == 2;
}

void ReadSocks5LoginStatus(QLByteChannel& channel)
{
    unsigned char status[2];
    ReadReply(channel, status, sizeof status);
    // Byte 1 is the status, and 0 means the proxy accepted the account.
    if (status[1] != 0)
        channel.ThrowNetError("Requesting Socks5 proxy AUTH operation error", QUEL_ERR_SOCKET);
}

void ReadSocks5ConnectReply(QLByteChannel& channel)
{
    unsigned char reply[2];
    ReadReply(channel, reply, sizeof reply);
    if (reply[0] != 5)
        channel.ThrowNetError("Socks5 Server returned bad version", QUEL_ERR_SOCKET);
    // Indexed by the REP byte. For example REP 5 selects "connection refused by destination host".
    // Entry 0 is never used, because success skips the throw.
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
        channel.ThrowNetError(reply[1] < sizeof kReplies / sizeof kReplies[0]
                                  ? kReplies[reply[1]]
                                  : "Socks5 server - Invalid Reponse Code (Unknown Error)",
                              QUEL_ERR_SOCKET);
    }
    PrintLog("Socks5 - Request Granted. Connected!!");

    // the address the proxy bound for us: reserved byte, type, address, port
    unsigned char bound[2];
    // bound[0] is the reserved byte, and bound[1] is the address type that decides how many
    // address bytes follow.
    ReadReply(channel, bound, sizeof bound);
    unsigned char skipped[255];
    switch (bound[1]) {
    case 1:
        ReadReply(channel, skipped, 4);
        break;
    case 3:
        ReadReply(channel, skipped, 1);
        // skipped[0] is taken as the count before the read overwrites it. A one-byte length is at
        // most 255, which fits the buffer.
        ReadReply(channel, skipped, skipped[0]);
        break;
    case 4:
        ReadReply(channel, skipped, 16);
        break;
    default:
        channel.ThrowNetError("Socks5 server - Invalid Reponse Code (Unknown Error)", QUEL_ERR_SOCKET);
    }
    // The bound port. After it, the stream holds only the destination server's bytes.
    ReadReply(channel, skipped, 2);
}
