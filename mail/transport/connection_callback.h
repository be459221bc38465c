// What a connection and the protocol clients tell the session that owns them: cancellation,
// bytes moved, transfer sizes, protocol states, server replies and the connection itself.
#pragma once

#include <cstddef>

class QLConnection;

class QLConnectionCallback {
public:
    // Asked before every socket call and every wait step; may be called while another
    // thread asks for the cancel.
    virtual bool IsCancelled() = 0;
    virtual void OnBytesSent(std::size_t count) = 0;
    virtual void OnBytesReceived(std::size_t count) = 0;
    // The total of the coming transfer; 0 ends it.
    virtual void SetTransferSize(std::size_t) {}
    virtual void CompleteSend() {}
    virtual void CompleteReceive() {}
    // The start and end codes of each protocol operation.
    virtual void OnStateChanged(int) {}
    virtual void OnServerReply(const char*, int) {}
    // The connection at the start of a connect, null after every disconnect.
    virtual void OnConnectionChanged(QLConnection*) {}
    // A session's connect begins, before the server's name is looked up.
    virtual void OnConnectStart() {}
    // While stops are held, a report that the session's owner answers with a stop does not
    // end the operation: the first such answer is kept, and HeldStop returns it (0: none)
    // until stops are held anew.
    virtual void HoldStops(bool) {}
    virtual int HeldStop() const { return 0; }
    virtual ~QLConnectionCallback() {}
};

// Brackets one transfer of known size, so the session can report its progress. Its owner
// calls Complete once every byte has moved: the session then reports what it lacks of the
// total. A transfer left by an exception (a failure, a cancel, a stop by the session)
// reports no more than the bytes that moved.
class TransferProgressScope {
public:
    TransferProgressScope(QLConnectionCallback* callback, std::size_t total, bool sending)
        : callback_(callback), sending_(sending)
    {
        if (callback_ != nullptr)
            callback_->SetTransferSize(total);
    }
    TransferProgressScope(const TransferProgressScope&) = delete;
    TransferProgressScope& operator=(const TransferProgressScope&) = delete;
    ~TransferProgressScope()
    {
        if (callback_ != nullptr)
            callback_->SetTransferSize(0);
    }

    void Complete()
    {
        if (callback_ == nullptr)
            return;
        if (sending_)
            callback_->CompleteSend();
        else
            callback_->CompleteReceive();
    }

private:
    QLConnectionCallback* callback_;
    bool sending_;
};
