// A progress function that stops a session's call at one of its reports, and a driver that
// stops the call at each of its reports in turn: a stop answered before the server has
// answered the call's last command ends the call with the stop; one answered to the end
// report or after it is too late, and the call returns what the server said.
#pragma once

#include "mail/api/quelto.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// While armed, counts every report of every kind (from 0) and answers the one at `at` with
// kStop.
struct ReportStopper {
    static constexpr int kStop = 42;

    bool armed = false;
    std::size_t at = 0;
    std::vector<ProgressRecord> reports;  // those of the armed call, up to the stopped one

    // The call, with the stopper armed for it alone.
    int Run(const std::function<int()>& call)
    {
        armed = true;
        const int result = call();
        armed = false;
        return result;
    }
    // Whether the armed call made the report `at`.
    bool Stopped() const { return reports.size() > at; }
};

inline int QUEL_CALL StopAtReport(QuelHandle, const ProgressRecord* record, void* context)
{
    ReportStopper& stopper = *static_cast<ReportStopper*>(context);
    if (!stopper.armed || stopper.Stopped())
        return 0;
    stopper.reports.push_back(*record);
    return stopper.Stopped() ? ReportStopper::kStop : 0;
}

// Runs `attempt` with the stop at report 0, 1, 2 ... and once more past the last report.
// The attempt sets up what the call needs, runs the call through the stopper (Run), checks
// that the server's state agrees with the call's result and returns that result. `isEnd`
// tells the call's end report, the one that follows the server's answer to its last command.
// A stop that came before it must end the call with the stop; the end report's, any later
// one's and no stop at all leave the call the server's answer, `outcome`.
inline void StopAtEveryReport(ReportStopper& stopper, const std::function<bool(const ProgressRecord&)>& isEnd,
                              int outcome, const std::function<int()>& attempt)
{
    for (std::size_t at = 0;; ++at) {
        stopper.at = at;
        stopper.reports.clear();
        SCOPED_TRACE("stop at report " + std::to_string(at));
        const int result = attempt();
        const bool ended = std::any_of(stopper.reports.begin(), stopper.reports.end(), isEnd);
        if (!stopper.Stopped()) {
            EXPECT_EQ(result, outcome) << "no stop";
            EXPECT_TRUE(ended) << "the call never made its end report";
            EXPECT_GT(at, 1u) << "a call reports at least its start and its end";
            return;
        }
        const ProgressRecord& stopped = stopper.reports.back();
        EXPECT_EQ(result, ended ? outcome : ReportStopper::kStop)
            << "stopped at the report {" << stopped.kind << ", " << stopped.value << "}";
        ASSERT_LT(at, 64u) << "the call never ends its reports";
    }
}

// The same for a call that succeeds, whose end report is the state `endState`.
inline void StopAtEveryReport(ReportStopper& stopper, int endState, const std::function<int()>& attempt)
{
    StopAtEveryReport(
        stopper, [endState](const ProgressRecord& report) { return report.kind == 0 && report.value == endState; },
        QUEL_OK, attempt);
}

// What a scripted server carried out, as it carried it out: the script writes on its own
// thread, the test reads between calls.
class ServerJournal {
public:
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_back(entry);
    }
    std::size_t Count(const std::string& entry) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<std::size_t>(std::count(entries_.begin(), entries_.end(), entry));
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// A call of a table tried against scripted servers.
struct ScriptedCall {
    const char* what;
    int stage;     // how far the session goes before the call, in the test's own steps
    int endState;  // the call's end report
    // the journal's entry of the call's work, which grows by one exactly when the call
    // succeeds; null when the server does none to count
    const char* done;
    std::function<int(QuelHandle, std::uint16_t port)> call;
    // when given, checks the session after the call, with its result
    std::function<void(QuelHandle, int result)> after;
};

using ServeScript = std::function<void(ScriptedPeer&, ServerJournal&)>;

// Each call of the table with a stop at each of its reports (StopAtEveryReport), every
// attempt against a server of its own that `serve` plays; `prepare` makes a session with
// the stopper as its progress function and brings it to the stage, which the attempt
// releases at its end.
inline void StopEachScriptedCall(const std::vector<ScriptedCall>& calls, const ServeScript& serve,
                                 const std::function<QuelHandle(ReportStopper&, int stage, std::uint16_t port)>& prepare)
{
    for (const ScriptedCall& each : calls) {
        SCOPED_TRACE(each.what);
        ReportStopper stopper;
        StopAtEveryReport(stopper, each.endState, [&] {
            ServerJournal journal;
            ScriptedServer server([&](ScriptedPeer& peer) { serve(peer, journal); });
            const QuelHandle session = prepare(stopper, each.stage, server.Port());
            const std::size_t before = each.done != nullptr ? journal.Count(each.done) : 0;
            const int result = stopper.Run([&] { return each.call(session, server.Port()); });
            if (each.done != nullptr) {
                EXPECT_EQ(journal.Count(each.done) - before, result == QUEL_OK ? 1u : 0u) << "result " << result;
            }
            if (each.after)
                each.after(session, result);
            EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
            return result;
        });
    }
}

// After a connect with its result: the session is connected exactly when the connect
// succeeded (a connect to another server is refused), and else nothing was left open (that
// connect goes through); either way the session then answers `noop`.
inline void CheckConnectedAsItsResultSays(QuelHandle session, int result, const ServeScript& serve,
                                          const std::function<int(QuelHandle, std::uint16_t port)>& connect,
                                          const std::function<int(QuelHandle)>& noop)
{
    ServerJournal journal;
    ScriptedServer other([&](ScriptedPeer& peer) { serve(peer, journal); });
    EXPECT_EQ(connect(session, other.Port()), result == QUEL_OK ? QUEL_ERR_CONNECT_FAILED : QUEL_OK);
    EXPECT_EQ(noop(session), QUEL_OK);
}
