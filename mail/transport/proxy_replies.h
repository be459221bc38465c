// The proxies' replies during the handshakes of proxy_handshake.cpp, read from the channel
// after each request: plain code over any byte channel. A refusal or a reply that is not
// one throws QLNetException with QUEL_ERR_SOCKET.
#pragma once

#include "mail/transport/byte_channel.h"

// Header lines a reply to HTTP CONNECT may have; a proxy sends a few.
const std::size_t kMaxHttpConnectHeaderLines = 100;

// The status line of the reply to HTTP CONNECT (a 2xx) and its header lines up to the empty
// line, at most kMaxHttpConnectHeaderLines; what follows belongs to the server.
void ReadHttpConnectReply(QLByteChannel& channel);
// The 8-byte SOCKS4 reply.
void ReadSocks4Reply(QLByteChannel& channel);
// The method a SOCKS5 proxy chose: true for user name and password, false for none.
bool ReadSocks5MethodChoice(QLByteChannel& channel);
// The status of the SOCKS5 user name and password sub-negotiation.
void ReadSocks5LoginStatus(QLByteChannel& channel);
// The SOCKS5 reply to CONNECT, up to the end of the address the proxy bound.
void ReadSocks5ConnectReply(QLByteChannel& channel);
