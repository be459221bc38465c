// What the session objects share as the callback of their connection: the cancel flag that
// another thread may set while a call runs, and the caller's progress function with the
// records it receives (state codes, bytes of a sized transfer, server error replies).
#pragma once

#include "mail/api/quelto.h"
#include "mail/core/streams.h"
#include "mail/transport/connection_callback.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

// The kinds of ProgressRecord.
enum ProgressKind : int {
    PROGRESS_STATE = 0,
    PROGRESS_BYTES = 1,        // bytes sent (SMTP, IMAP) or received (POP3)
    PROGRESS_SERVER_REPLY = 2, // SMTP and POP3; IMAP: bytes received
};

class QuelConnectionCallback : public QLConnectionCallback {
public:
    QuelConnectionCallback(UserCallback callback, void* context) : userCallback_(callback), context_(context) {}

    // The cancel flag, read and written under its own lock: the cancel export sets it from
    // another thread while the session's own call runs.
    bool IsCancelled() override;
    // Every disconnect clears the flag, so one cancel stops one operation, and so does the
    // start of every connect, before its look-up: a cancel asked before the connect does not
    // stop it, one asked at any time after its start does.
    void OnConnectionChanged(QLConnection* connection) override;
    void OnConnectStart() override;
    virtual void SetCancel();
    // The state reports (kind 0) and the server's refusals (kind 2) of SMTP and POP3.
    void OnStateChanged(int state) override;
    void OnServerReply(const char* text, int code) override;
    // While held, a stop answered to a report is logged and kept (the first one), not thrown.
    void HoldStops(bool hold) override;
    int HeldStop() const override { return heldStop_; }

protected:
    // The handle the progress function receives.
    virtual QuelHandle GetSessionHandle() const = 0;

    bool HasUserCallback() const { return userCallback_ != nullptr; }
    // Calls the progress function with {1, kind, value, value2}; a non-zero answer stops the
    // running operation: it is thrown as QLNetException("User callback returned an error")
    // carrying that answer as its code, unless stops are held.
    void Report(int kind, std::intptr_t value, int value2);
    // Bytes of the sized transfer in progress: counted into `counter` and reported, capped
    // at the total. Outside a sized transfer, or without a progress function, nothing.
    void CountBytes(std::uint32_t& counter, std::size_t count, int kind);
    // Reports what a completed transfer still lacks, so that its last report is the total.
    void CompleteBytes(std::uint32_t& counter, int kind);
    // A new sized transfer (0 ends it): the total, and the counter starts again.
    void StartTransfer(std::uint32_t& counter, std::size_t total);

    std::uint32_t transferTotal_ = 0;

private:
    std::mutex cancelLock_;
    bool cancel_ = false;
    UserCallback userCallback_;
    void* context_;
    bool holdStops_ = false;
    int heldStop_ = 0;
};

// The result of a session export whose work threw: QUEL_ERR_NETWORK for an exception without
// a code, QUEL_ERR_COMMAND_FAILED for the protocol's own codes from `low` to `high`, else the
// code itself.
int FoldSessionResult(int code, int low, int high);
