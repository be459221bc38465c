// TLS over OpenSSL 3, linked statically.
#include "mail/transport/ssl_connection.h"

#include "mail/api/quelto_results.h"
#include "mail/core/ascii.h"
#include "mail/core/debug_log.h"
#include "mail/core/streams.h"

// wincrypt.h before OpenSSL, whose headers undo its clashing macros
#include <windows.h>
#include <wincrypt.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <climits>
#include <string>

namespace {

// The roots the user's Windows trusts, copied into OpenSSL's store.
void AddWindowsRoots(X509_STORE* store)
{
    HCERTSTORE roots = CertOpenSystemStoreW(0, L"ROOT");
    if (roots == nullptr) {
        PrintLog("Cannot open the ROOT certificate store: %lu", GetLastError());
        return;
    }
    int added = 0;
    PCCERT_CONTEXT certificate = nullptr;
    while ((certificate = CertEnumCertificatesInStore(roots, certificate)) != nullptr) {
        const unsigned char* der = certificate->pbCertEncoded;
        X509* x509 = d2i_X509(nullptr, &der, static_cast<long>(certificate->cbCertEncoded));
        if (x509 == nullptr)
            continue;
        if (X509_STORE_add_cert(store, x509) == 1)
            ++added;
        X509_free(x509);
    }
    CertCloseStore(roots, 0);
    // duplicates and certificates OpenSSL cannot read leave errors behind
    ERR_clear_error();
    PrintLog("%d trusted root certificates", added);
}

// The reason OpenSSL recorded for the last failure, for the log.
std::string LastErrorText()
{
    char text[256];
    ERR_error_string_n(ERR_peek_last_error(), text, sizeof text);
    return text;
}

} // namespace

QLSSLConnection::QLSSLConnection(std::int64_t timeoutSeconds, QLConnectionCallback* callback)
    : QLConnection(timeoutSeconds, callback)
{
    // thread-safe and idempotent: replaces the one-time library set-up of older OpenSSL
    OPENSSL_init_ssl(0, nullptr);
    context_ = SSL_CTX_new(TLS_client_method());
    if (context_ == nullptr)
        throw QLNetException("Cannot create SSL context", QUEL_ERR_NETWORK);
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
}

QLSSLConnection::~QLSSLConnection()
{
    FreeSession();
    SSL_CTX_free(context_);
}

void QLSSLConnection::FreeSession()
{
    if (session_ != nullptr) {
        SSL_free(session_);
        session_ = nullptr;
    }
}

void QLSSLConnection::Disconnect()
{
    QLConnection::Disconnect();
    FreeSession();
}

void QLSSLConnection::Fail(const char* operation, const char* text, int code)
{
    PrintLog("%s: %s (%s)", operation, text, LastErrorText().c_str());
    Disconnect();
    throw QLNetException(text, code);
}

void QLSSLConnection::Negotiate()
{
    PrintLog("Performing SSL negotiation");
    if (GetSocket() == INVALID_SOCKET)
        ThrowNetError("Negotiate - socket is not created", QUEL_ERR_NOT_CONNECTED);
    // Bytes that came in plain text after the server's go-ahead are no part of the TLS
    // session: served later, they would pass for what the server said inside it.
    const std::size_t injected = DiscardReadAhead();
    if (injected != 0)
        PrintLog("Discarded %u bytes received before TLS started", static_cast<unsigned>(injected));
    if (!rootsLoaded_) {
        AddWindowsRoots(SSL_CTX_get_cert_store(context_));
        rootsLoaded_ = true;
    }
    FreeSession();
    ERR_clear_error();
    session_ = SSL_new(context_);
    BIO* bio = session_ != nullptr ? BIO_new_socket(static_cast<int>(GetSocket()), BIO_NOCLOSE) : nullptr;
    if (bio == nullptr)
        Fail("SSL connect", "Cannot create SSL session", QUEL_ERR_NETWORK);
    SSL_set_bio(session_, bio, bio);

    // The certificate must name the server: an address literal as an IP entry, a host name
    // as a DNS entry (sent as SNI too). An empty identity would switch the check off.
    const std::string identity = GetServerIdentity();
    X509_VERIFY_PARAM* param = SSL_get0_param(session_);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (identity.empty() || X509_VERIFY_PARAM_set1_ip_asc(param, identity.c_str()) != 1) {
        ERR_clear_error();
        if (identity.empty() || SSL_set1_host(session_, identity.c_str()) != 1 ||
            SSL_set_tlsext_host_name(session_, identity.c_str()) != 1)
            Fail("SSL connect", "Cannot check the server's name", QUEL_ERR_NETWORK);
    }

    for (;;) {
        CheckCancel();
        ERR_clear_error();
        const int result = SSL_connect(session_);
        if (result > 0)
            break;
        HandleOperationResult("SSL connect", result);
    }
    PrintLog("SSL negotiation succeed");
}

int QLSSLConnection::HandleOperationResult(const char* operation, int result)
{
    const int error = SSL_get_error(session_, result);
    switch (error) {
    case SSL_ERROR_NONE:
        return result;
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE: {
        const WaitResult wait = WaitForSocket(error == SSL_ERROR_WANT_READ ? WaitFor::Read : WaitFor::Write);
        if (wait == WaitResult::Failed) {
            PrintLog("%s - select() failed", operation);
            Disconnect();
            throw QLNetException("HandleOperationResult - select() failed", QUEL_ERR_NETWORK);
        }
        if (wait == WaitResult::TimedOut) {
            PrintLog("%s - select() timed out", operation);
            throw QLNetException("HandleOperationResult - select() timed out", QUEL_ERR_TIMEOUT);
        }
        return 0;
    }
    case SSL_ERROR_ZERO_RETURN:
    case SSL_ERROR_SYSCALL:
        Fail(operation, "SSL connection reset", QUEL_ERR_NETWORK);
    case SSL_ERROR_SSL: {
        // OpenSSL 3 reports a peer that closed without a close-notify as a protocol error
        if (ERR_GET_REASON(ERR_peek_last_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
            Fail(operation, "SSL connection reset", QUEL_ERR_NETWORK);
        const long verified = SSL_get_verify_result(session_);
        if (!SSL_is_init_finished(session_) && verified != X509_V_OK) {
            const std::string text =
                std::string("SSL certificate verification failed: ") + X509_verify_cert_error_string(verified);
            Fail(operation, text.c_str(), QUEL_ERR_NETWORK);
        }
        Fail(operation, "SSL_ERROR_SSL occured", QUEL_ERR_NETWORK);
    }
    default:
        // a callback or engine state this client never sets up: repeating would spin
        Fail(operation, "SSL operation failed", QUEL_ERR_NETWORK);
    }
}

std::size_t QLSSLConnection::ReadBytes(char* buffer, std::size_t count)
{
    if (session_ == nullptr)
        return QLConnection::ReadBytes(buffer, count);
    std::size_t done = 0;
    while (done < count) {
        CheckCancel();
        ERR_clear_error();
        const int result = SSL_read(session_, buffer + done, ClampToInt(count - done));
        const int taken = HandleOperationResult("SSL read", result);
        if (result > 0 && GetCallback() != nullptr)
            GetCallback()->OnBytesReceived(static_cast<std::size_t>(result));
        done += static_cast<std::size_t>(taken);
    }
    return count;
}

void QLSSLConnection::WriteBytes(const char* data, std::size_t length)
{
    if (session_ == nullptr) {
        QLConnection::WriteBytes(data, length);
        return;
    }
    std::size_t done = 0;
    while (done < length) {
        CheckCancel();
        ERR_clear_error();
        const int result = SSL_write(session_, data + done, ClampToInt(length - done));
        const int written = HandleOperationResult("SSL write", result);
        if (result > 0 && GetCallback() != nullptr)
            GetCallback()->OnBytesSent(static_cast<std::size_t>(result));
        done += static_cast<std::size_t>(written);
    }
}

std::size_t QLSSLConnection::BytesAvailable()
{
    if (session_ == nullptr)
        return QLConnection::BytesAvailable();
    const int pending = SSL_pending(session_);
    return pending > 0 ? static_cast<std::size_t>(pending) : 0;
}

bool QLSSLConnection::PeerHasClosed(bool readable)
{
    if (session_ == nullptr)
        return QLConnection::PeerHasClosed(readable);
    // a close-notify that has already been read ends the session, even while the peer
    // keeps its socket open
    if ((SSL_get_shutdown(session_) & SSL_RECEIVED_SHUTDOWN) != 0)
        return true;
    if (!readable)
        return false;
    // the readable bytes may be a close-notify, or records that carry no data
    ERR_clear_error();
    char byte;
    const int result = SSL_peek(session_, &byte, 1);
    if (result > 0)
        return false;
    const int error = SSL_get_error(session_, result);
    return error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE;
}

std::unique_ptr<QLConnection> MakeConnection(std::int64_t timeoutSeconds, QLConnectionCallback* callback,
                                             bool useTls)
{
    if (useTls)
        return std::unique_ptr<QLConnection>(new QLSSLConnection(timeoutSeconds, callback));
    return std::unique_ptr<QLConnection>(new QLConnection(timeoutSeconds, callback));
}
