// The part every session shares: the cancel flag, the progress records of a sized transfer
// and the caller's power to stop an operation from its progress function.
#include "mail/api/quelto_results.h"
#include "mail/api/session_callback.h"
#include "mail/core/streams.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

const QuelHandle kSession = 3u << 24 | 5;

struct Seen {
    std::vector<ProgressRecord> records;
    int answer = 0;
};

int QUEL_CALL Record(QuelHandle session, const ProgressRecord* record, void* context)
{
    Seen* seen = static_cast<Seen*>(context);
    EXPECT_EQ(session, kSession);
    seen->records.push_back(*record);
    return seen->answer;
}

// A session that sends: bytes sent are reported as kind 1.
class Session : public QuelConnectionCallback {
public:
    Session(UserCallback callback, void* context) : QuelConnectionCallback(callback, context) {}
    void OnBytesSent(std::size_t count) override { CountBytes(sent_, count, PROGRESS_BYTES); }
    void OnBytesReceived(std::size_t) override {}
    void SetTransferSize(std::size_t total) override { StartTransfer(sent_, total); }
    void CompleteSend() override { CompleteBytes(sent_, PROGRESS_BYTES); }
    void OnStateChanged(int state) override { Report(PROGRESS_STATE, state, 0); }

protected:
    QuelHandle GetSessionHandle() const override { return kSession; }

private:
    std::uint32_t sent_ = 0;
};

TEST(SessionCallback, BytesAreReportedOnlyInsideASizedTransferAndNeverPastItsTotal)
{
    Seen seen;
    Session session(Record, &seen);
    session.OnBytesSent(100);  // a command, outside any transfer
    EXPECT_TRUE(seen.records.empty());
    {
        TransferProgressScope scope(&session, 1000, true);
        session.OnBytesSent(400);
        session.OnBytesSent(400);
        scope.Complete();
    }
    {
        TransferProgressScope scope(&session, 500, true);
        session.OnBytesSent(450);
        session.OnBytesSent(450);  // overshoots: capped
        scope.Complete();
    }
    std::vector<std::pair<std::intptr_t, int>> bytes;
    for (const ProgressRecord& record : seen.records) {
        EXPECT_EQ(record.version, 1);
        EXPECT_EQ(record.kind, PROGRESS_BYTES);
        bytes.emplace_back(record.value, record.value2);
    }
    // the completed transfer's last report is its total
    EXPECT_EQ(bytes, (std::vector<std::pair<std::intptr_t, int>>{{400, 1000}, {800, 1000}, {1000, 1000}, {450, 500}, {500, 500}}));
    session.OnBytesSent(10);
    EXPECT_EQ(seen.records.size(), 5u);

    // without a progress function nothing is counted or reported
    Session quiet(nullptr, nullptr);
    TransferProgressScope scope(&quiet, 10, true);
    quiet.OnBytesSent(5);
    quiet.OnStateChanged(4);
}

// A transfer that failed, or was cancelled or stopped, moved only part of its bytes: its
// last report says so.
TEST(SessionCallback, AnUncompletedTransferReportsOnlyTheBytesThatMoved)
{
    Seen seen;
    Session session(Record, &seen);
    try {
        TransferProgressScope scope(&session, 1000, true);
        session.OnBytesSent(300);
        throw QLNetException("Connection cancelled", -5);
    } catch (const QLNetException&) {
    }
    ASSERT_EQ(seen.records.size(), 1u);
    EXPECT_EQ(seen.records[0].value, 300);
    EXPECT_EQ(seen.records[0].value2, 1000);
}

TEST(SessionCallback, ANonZeroAnswerStopsTheOperationWithThatCode)
{
    Seen seen;
    seen.answer = 5;
    Session session(Record, &seen);
    try {
        session.OnStateChanged(4);
        FAIL() << "the answer did not stop the operation";
    } catch (const QLNetException& stop) {
        EXPECT_EQ(stop.GetCode(), 5);
        EXPECT_STREQ(stop.what(), "User callback returned an error");
    }
    ASSERT_EQ(seen.records.size(), 1u);
    EXPECT_EQ(seen.records[0].kind, PROGRESS_STATE);
    EXPECT_EQ(seen.records[0].value, 4);
}

// Work that must not be left half done holds stops: the reports go on, the first stop is
// kept for the work to weigh, and once the hold ends a stop ends the operation again.
TEST(SessionCallback, AStopWhileStopsAreHeldIsKeptNotThrown)
{
    Seen seen;
    Session session(Record, &seen);
    session.HoldStops(true);
    seen.answer = 7;
    session.OnStateChanged(34);
    seen.answer = 9;
    session.OnStateChanged(35);
    EXPECT_EQ(seen.records.size(), 2u);
    EXPECT_EQ(session.HeldStop(), 7);
    session.HoldStops(false);
    EXPECT_EQ(session.HeldStop(), 7);
    try {
        session.OnStateChanged(36);
        FAIL() << "a stop after the hold did not end the operation";
    } catch (const QLNetException& stop) {
        EXPECT_EQ(stop.GetCode(), 9);
    }
    // a new hold starts without a stop
    seen.answer = 0;
    session.HoldStops(true);
    session.OnStateChanged(37);
    EXPECT_EQ(session.HeldStop(), 0);
}

// The record carries the reply text itself: its address survives in 64-bit programs too.
TEST(SessionCallback, AServerReplyReachesTheCallerAsItsText)
{
    Seen seen;
    Session session(Record, &seen);
    const char reply[] = "550 5.1.1 no such user";
    session.OnServerReply(reply, 550);
    ASSERT_EQ(seen.records.size(), 1u);
    EXPECT_EQ(seen.records[0].kind, PROGRESS_SERVER_REPLY);
    EXPECT_EQ(reinterpret_cast<const char*>(seen.records[0].value), reply);
    EXPECT_EQ(seen.records[0].value2, 550);
}

TEST(SessionCallback, OneCancelStopsOneOperation)
{
    Session session(nullptr, nullptr);
    EXPECT_FALSE(session.IsCancelled());
    std::thread other([&] { session.SetCancel(); });
    other.join();
    EXPECT_TRUE(session.IsCancelled());
    EXPECT_TRUE(session.IsCancelled());  // reading does not consume it
    session.OnConnectionChanged(nullptr);
    EXPECT_FALSE(session.IsCancelled());
}

TEST(SessionCallback, ResultsOfCaughtExceptionsAreFolded)
{
    struct Case {
        int code, expected;
    } cases[] = {{0, QUEL_ERR_NETWORK}, {-11, QUEL_ERR_COMMAND_FAILED}, {-13, QUEL_ERR_COMMAND_FAILED},
                 {-16, QUEL_ERR_COMMAND_FAILED}, {-19, QUEL_ERR_COMMAND_FAILED}, {-10, -10}, {-20, -20},
                 {-37, -37}, {5, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(FoldSessionResult(c.code, -19, -11), c.expected) << c.code;
}

} // namespace
