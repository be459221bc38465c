/*
 * Works out where a session connects. It converts the server's host to us-ascii text, and the
 * proxy's server too when a proxy is given, then checks both ports. It begins the session's
 * connect and resolves the proxy's name and port, or else the server's, to IPv4 TCP addresses. The
 * look-up function sits in an atomic, so a test may swap it from another thread; null means
 * getaddrinfo.
 */
#include "mail/api/server_address.h"

#include "mail/api/export_frame.h"
#include "mail/core/debug_log.h"
#include "mail/transport/line_protocol.h"

#include <atomic>

namespace {

std::atomic<AddressLookUp> gLookUp{nullptr};

} // namespace

void SetAddressLookUp(AddressLookUp lookUp)
{
    gLookUp.store(lookUp);
}

bool ConvertHost(const wchar_t* host, std::string& text)
{
    return host != nullptr && ConvertIdentifier(host, text);
}

int ResolveServer(const wchar_t* host, int port, const QuelProxySettings* proxy, QLLineProtocol& session,
                  ServerAddress& address)
{
    if (!ConvertHost(host, address.host))
        return QUEL_ERR_INVALID_ARGUMENT;
    // The look-up name starts as the server's and becomes the proxy's when one is given, while
    // address.host keeps the server's name for the protocol.
    std::string node = address.host;
    int servicePort = port;
    if (proxy != nullptr) {
        if (!ConvertHost(proxy->server, node))
            return QUEL_ERR_INVALID_ARGUMENT;
        servicePort = proxy->port;
    }
    // a port is 16 bits: anything else would name another service, or none
    if (port < 0 || port > 0xFFFF || servicePort < 0 || servicePort > 0xFFFF)
        return QUEL_ERR_INVALID_ARGUMENT;
    // a look-up may take long: a cancel asked while it runs ends the connect
    session.BeginConnect();
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    // Loaded once, so a concurrent SetAddressLookUp cannot change the function between the null
    // check and the call.
    const AddressLookUp lookUp = gLookUp.load();
    const int error = (lookUp != nullptr ? lookUp : getaddrinfo)(node.c_str(), std::to_string(servicePort).c_str(),
                                                                &hints, &found);
    // A resolver error and a successful but empty list both count as not found; in the second case
    // the socket error set is 0.
    if (error != 0 || found == nullptr) {
        WSASetLastError(error);
        PrintLog("Cannot resolve %s: %d", node.c_str(), error);
        return QUEL_ERR_HOST_NOT_FOUND;
    }
    // From here the ServerAddress owns the list and frees it with freeaddrinfo.
    address.resolved.reset(found);
    return QUEL_OK;
}
