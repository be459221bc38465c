// The fuzz entry of the proxies' replies: the first byte chooses the handshake (HTTP
// CONNECT, SOCKS4, SOCKS5), the rest is what the proxy sends. A refusal or a bad reply is a
// QLNetException; anything else escapes and ends the run.
#include "mail/transport/proxy_replies.h"
#include "tests/fuzz/fuzz_channel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    FuzzChannel channel(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        switch (data[0] % 3) {
        case 0:
            ReadHttpConnectReply(channel);
            break;
        case 1:
            ReadSocks4Reply(channel);
            break;
        default:
            if (ReadSocks5MethodChoice(channel))
                ReadSocks5LoginStatus(channel);
            ReadSocks5ConnectReply(channel);
            break;
        }
    } catch (const QLNetException&) {
    }
    return 0;
}
