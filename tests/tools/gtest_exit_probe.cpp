// A test program whose tests end it in the ways run_gtest.sh must tell apart (run one at a
// time with --gtest_filter): checked by check_run_gtest.py.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

int Deep(int n)
{
    // the store after the call keeps every frame, whatever the optimiser makes of the rest
    volatile char pad[512];
    pad[0] = static_cast<char>(n);
    if (n == 0)
        return pad[0];
    pad[1] = static_cast<char>(Deep(n - 1));
    return pad[0] + pad[1];
}

TEST(Probe, Passes)
{
    EXPECT_EQ(2, 1 + 1);
}

TEST(Probe, Fails)
{
    EXPECT_EQ(3, 1 + 1);
}

TEST(Probe, EndsTheProgramWithStatusZero)
{
    std::_Exit(0);
}

// with a second thread alive, as in the programs whose sessions or windows start one
TEST(Probe, OverflowsItsStack)
{
    std::thread idle([] { std::this_thread::sleep_for(std::chrono::seconds(2)); });
    idle.detach();
    EXPECT_NE(0, Deep(1 << 24));
}

// killed from outside by the checker; a run it does not kill fails
TEST(Probe, WaitsToBeKilled)
{
    std::this_thread::sleep_for(std::chrono::minutes(5));
    ADD_FAILURE() << "the program was not killed within 5 minutes";
}

}  // namespace
