// The fuzz entry of the proxies' replies: the first byte chooses the handshake (HTTP
// CONNECT, SOCKS4, SOCKS5), the rest is what the proxy sends. A refusal or a bad reply is a
// QLNetException; anything else escapes and ends the run.
#include "mail/api/quelto_results.h"
#include "mail/core/streams.h"
#include "mail/transport/proxy_replies.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The proxy's bytes; reading past them times out, as a silent proxy does.
class ReplyChannel : public QLByteChannel {
public:
    ReplyChannel(const char* bytes, std::size_t length) : QLByteChannel(nullptr), bytes_(bytes), left_(length) {}

    std::size_t ReadBytes(char* buffer, std::size_t count) override
    {
        if (count > left_)
            throw QLNetException("ReadBytes - select() timed out", QUEL_ERR_TIMEOUT);
        std::memcpy(buffer, bytes_, count);
        bytes_ += count;
        left_ -= count;
        return count;
    }
    std::size_t BytesAvailable() override { return left_; }
    void Negotiate() override {}
    void Disconnect() override {}
    void WriteBytes(const char*, std::size_t) override {}
    bool IsConnected() override { return left_ != 0; }

private:
    const char* bytes_;
    std::size_t left_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    ReplyChannel channel(reinterpret_cast<const char*>(data + 1), size - 1);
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
