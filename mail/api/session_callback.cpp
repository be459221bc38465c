/*
 * Implements the state that a session's callback shares: a cancel flag under a mutex, set by the
 * cancel export from another thread and cleared by each connect start and each disconnect. It also
 * carries the path from protocol events to the caller's progress function. State changes, server
 * replies and byte counts each become a ProgressRecord through Report, where a non-zero answer is
 * thrown, or kept as the first held stop while stops are held. Byte reports need a non-zero total
 * from StartTransfer first. FoldSessionResult turns a caught exception's code into an export's
 * result.
 */
#include "mail/api/session_callback.h"

#include "mail/core/debug_log.h"
#include "mail/core/streams.h"

// On 32-bit builds the record must be exactly four 4-byte fields; other pointer sizes are not
// checked.
static_assert(sizeof(void*) != 4 || sizeof(ProgressRecord) == 16, "four 32-bit fields");

bool QuelConnectionCallback::IsCancelled()
{
    std::lock_guard<std::mutex> lock(cancelLock_);
    return cancel_;
}

void QuelConnectionCallback::OnConnectionChanged(QLConnection* connection)
{
    // Only a disconnect, reported as a null connection, clears the flag; a new connection leaves a
    // pending cancel in force.
    if (connection != nullptr)
        return;
    std::lock_guard<std::mutex> lock(cancelLock_);
    cancel_ = false;
}

void QuelConnectionCallback::OnConnectStart()
{
    std::lock_guard<std::mutex> lock(cancelLock_);
    cancel_ = false;
}

void QuelConnectionCallback::SetCancel()
{
    std::lock_guard<std::mutex> lock(cancelLock_);
    cancel_ = true;
}

void QuelConnectionCallback::Report(int kind, std::intptr_t value, int value2)
{
    if (userCallback_ == nullptr)
        return;
    const ProgressRecord record = {1, kind, value, value2};
    const int answer = userCallback_(GetSessionHandle(), &record, context_);
    if (answer == 0)
        return;
    PrintLog("User callback returned error code %d", answer);
    if (!holdStops_)
        throw QLNetException("User callback returned an error", answer);
    // Later stops within the same held stretch are logged above but not kept.
    if (heldStop_ == 0)
        heldStop_ = answer;
}

void QuelConnectionCallback::HoldStops(bool hold)
{
    // Starting to hold clears the kept stop; releasing leaves it readable through HeldStop.
    if (hold)
        heldStop_ = 0;
    holdStops_ = hold;
}

void QuelConnectionCallback::CountBytes(std::uint32_t& counter, std::size_t count, int kind)
{
    if (userCallback_ == nullptr || transferTotal_ == 0)
        return;
    // The counter may pass the total, but the report is capped: total 1000, counter 900, count 300
    // gives counter 1200 and a report of 1000 of 1000.
    counter += static_cast<std::uint32_t>(count);
    const std::uint32_t shown = counter < transferTotal_ ? counter : transferTotal_;
    Report(kind, static_cast<std::intptr_t>(shown), static_cast<int>(transferTotal_));
}

void QuelConnectionCallback::CompleteBytes(std::uint32_t& counter, int kind)
{
    // Counter 700 of 1000 adds 300 so the last report reads 1000; a counter already at or past the
    // total reports nothing more.
    if (counter < transferTotal_)
        CountBytes(counter, transferTotal_ - counter, kind);
}

void QuelConnectionCallback::StartTransfer(std::uint32_t& counter, std::size_t total)
{
    counter = 0;
    transferTotal_ = static_cast<std::uint32_t>(total);
}

void QuelConnectionCallback::OnStateChanged(int state)
{
    Report(PROGRESS_STATE, state, 0);
}

void QuelConnectionCallback::OnServerReply(const char* text, int code)
{
    Report(PROGRESS_SERVER_REPLY, reinterpret_cast<std::intptr_t>(text), code);
}

int FoldSessionResult(int code, int low, int high)
{
    // Zero is the code of an exception thrown without one.
    if (code == 0)
        return QUEL_ERR_NETWORK;
    if (code >= low && code <= high)
        return QUEL_ERR_COMMAND_FAILED;
    return code;
}
