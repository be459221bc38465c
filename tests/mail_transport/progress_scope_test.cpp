// The scope around one sized transfer tells the session its total, its completion and its end.
#include "mail/transport/connection_callback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CallLog : public QLConnectionCallback {
public:
    bool IsCancelled() override { return false; }
    void OnBytesSent(std::size_t) override {}
    void OnBytesReceived(std::size_t) override {}
    void SetTransferSize(std::size_t total) override { calls.push_back("size " + std::to_string(total)); }
    void CompleteSend() override { calls.push_back("sent"); }
    void CompleteReceive() override { calls.push_back("received"); }

    std::vector<std::string> calls;
};

TEST(TransferProgressScope, ReportsTotalThenCompletionThenZero)
{
    CallLog log;
    {
        TransferProgressScope scope(&log, 1234, true);
        EXPECT_EQ(log.calls, std::vector<std::string>({"size 1234"}));
        scope.Complete();
    }
    {
        TransferProgressScope scope(&log, 99, false);
        scope.Complete();
    }
    EXPECT_EQ(log.calls, std::vector<std::string>({"size 1234", "sent", "size 0", "size 99", "received", "size 0"}));
}

// A transfer that an exception ends has not completed: only its end is reported, never the
// bytes it lacks.
TEST(TransferProgressScope, ATransferLeftByAnExceptionIsNotCompleted)
{
    CallLog log;
    try {
        TransferProgressScope scope(&log, 10, true);
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(log.calls, std::vector<std::string>({"size 10", "size 0"}));
    // without a callback there is nobody to tell
    TransferProgressScope quiet(nullptr, 10, true);
    quiet.Complete();
}

} // namespace
