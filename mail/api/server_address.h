// Where a session's connect goes: the server's host text, converted for the protocol, and
// the address that the server's (or the proxy's) host name and port resolve to.
#pragma once

#include "mail/api/quelto.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>
#include <string>

class QLLineProtocol;

struct AddressListFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

struct ServerAddress {
    std::string host;  // the server's host name as the caller gave it
    std::unique_ptr<addrinfo, AddressListFree> resolved;
};

// The host text, converted with the us-ascii set; false for a null or unconvertible text.
bool ConvertHost(const wchar_t* host, std::string& text);
// Checks the texts and ports, begins the session's connect (QLLineProtocol::BeginConnect,
// which throws for a session that is connected), then resolves (IPv4, TCP) the proxy's
// server and port when a proxy is given, else the host and port: 0, QUEL_ERR_INVALID_ARGUMENT
// for a text that does not convert or a port outside 0 to 65535, QUEL_ERR_HOST_NOT_FOUND
// (with the resolver's error as the thread's socket error).
int ResolveServer(const wchar_t* host, int port, const QuelProxySettings* proxy, QLLineProtocol& session,
                  ServerAddress& address);

// The look-up of connects, getaddrinfo's: a test may put another in its place (null puts
// getaddrinfo back).
using AddressLookUp = int(WSAAPI*)(const char* node, const char* service, const addrinfo* hints, addrinfo** found);
void SetAddressLookUp(AddressLookUp lookUp);
