/*
 * Checks that SleepMilliseconds still waits the full 60 ms when another thread signals the
 * sleeping thread after 10 ms.
 */
#include "platform/System/Sleep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace zor::platform {
namespace {

using Clock = std::chrono::steady_clock;

TEST(SystemSleep, SleepsTheWholeIntervalEvenWhenASignalInterruptsIt)
{
    // A handler installed without SA_RESTART makes nanosleep return early.
    struct sigaction action {};
    struct sigaction previous {};
    // The handler does nothing, but one is needed because SIGUSR1's default action ends the
    // process.
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    // The old action is restored after the test, so SIGUSR1 handling elsewhere is unchanged.
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

    const pthread_t sleeper = ::pthread_self();
    const auto start = Clock::now();
    std::thread interrupter([sleeper] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::pthread_kill(sleeper, SIGUSR1);
    });
    SleepMilliseconds(60);
    const auto slept = Clock::now() - start;
    interrupter.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(slept, std::chrono::milliseconds(60));
}

} // namespace
} // namespace zor::platform
