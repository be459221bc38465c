// The byte channel of the fuzz entries that play a server or a proxy: everything the peer
// sends is there from the start, writes go nowhere, and a read past the end times out as a
// silent peer's does.
#pragma once

#include "mail/api/quelto_results.h"
#include "mail/core/streams.h"
#include "mail/transport/byte_channel.h"

#include <cstddef>
#include <cstring>

class FuzzChannel : public QLByteChannel {
public:
    FuzzChannel(const char* bytes, std::size_t length) : QLByteChannel(nullptr), bytes_(bytes), left_(length) {}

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
    void Disconnect() override { left_ = 0; }
    void WriteBytes(const char*, std::size_t) override {}
    bool IsConnected() override { return left_ != 0; }

private:
    const char* bytes_;
    std::size_t left_;
};
