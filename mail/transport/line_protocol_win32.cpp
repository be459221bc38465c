// The connect of the line protocols: it needs the socket connection and its proxies.
#include "mail/transport/line_protocol.h"

#include "mail/api/quelto_results.h"
#include "mail/core/streams.h"
#include "mail/transport/connection.h"

namespace {

QLConnection& SocketOf(QLByteChannel& channel)
{
    QLConnection* socket = dynamic_cast<QLConnection*>(&channel);
    if (socket == nullptr)
        throw QLNetException("internal error: the connection is no socket connection", QUEL_ERR_UNEXPECTED);
    return *socket;
}

} // namespace

void QLLineProtocol::BeginConnect()
{
    SocketOf(*channel_).RefuseWhileConnected();
    if (QLConnectionCallback* callback = channel_->GetCallback())
        callback->OnConnectStart();
}

void QLLineProtocol::ConnectToAddress(const sockaddr_in& address, const std::string& host)
{
    QLConnection& socket = SocketOf(*channel_);
    ReportState(STATE_CONNECT);
    // a live session keeps its TLS, proxy and server name
    socket.RefuseWhileConnected();
    // a cancel asked while the name was looked up, or at the first report
    socket.CheckCancel();
    tlsActive_ = false;
    // Nothing of an earlier connect's way holds: a prepared address is reached directly, and
    // the certificate must name the host the caller gives, not the address it resolved to.
    socket.ClearProxy();
    socket.SetServerName(host);
    socket.ConnectToAddress(address);
    StartSession(ntohs(address.sin_port));
}

void QLLineProtocol::Connect(const addrinfo& entry, std::uint16_t port, const QuelProxySettings* proxy,
                             const std::string& host)
{
    QLConnection& socket = SocketOf(*channel_);
    ReportState(STATE_CONNECT);
    socket.RefuseWhileConnected();
    socket.CheckCancel();
    tlsActive_ = false;
    socket.ClearProxy();
    if (proxy != nullptr)
        socket.EnableProxy(*proxy, host, port);
    // the certificate must name the host the caller asked for
    socket.SetServerName(host);
    socket.Connect(entry);
    StartSession(port);
}
