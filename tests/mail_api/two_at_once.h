// Two calls started at the same moment on two threads, round after round: a second thread
// waits for each round and runs its call while the test's thread runs the other. The thread
// lives as long as the object, so a round costs no thread start.
#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

class TwoAtOnce {
public:
    TwoAtOnce() : thread_([this] { Run(); }) {}
    TwoAtOnce(const TwoAtOnce&) = delete;
    TwoAtOnce& operator=(const TwoAtOnce&) = delete;
    ~TwoAtOnce()
    {
        stop_ = true;
        ++started_;
        thread_.join();
    }

    // `first` on the second thread, `second` on this one; their results in that order.
    std::pair<int, int> operator()(std::function<int()> first, const std::function<int()>& second)
    {
        work_ = std::move(first);
        const int round = ++started_;
        const int secondResult = second();
        while (finished_.load() != round)
            std::this_thread::yield();
        return {firstResult_, secondResult};
    }

private:
    void Run()
    {
        for (int seen = 0;; ++seen) {
            while (started_.load() == seen)
                std::this_thread::yield();
            if (stop_)
                return;
            firstResult_ = work_();
            finished_ = seen + 1;
        }
    }

    std::function<int()> work_;
    int firstResult_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> started_{0};
    std::atomic<int> finished_{0};
    std::thread thread_;
};
