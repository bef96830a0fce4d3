/*
 * Checks that the five named priorities map to nice values 10, 5, 0, -5 and -10 and that any other
 * priority value maps to 0. It also checks that setting a nice value on a fresh thread shows there
 * and leaves the test thread's own value as it was.
 */
#include "platform/Thread/Priority.h"

#include "platform/ErrorNumbers.h"

#include <gtest/gtest.h>

#include <thread>

namespace zor::platform {
namespace {

TEST(ThreadPriority, FiveStepsMapToNiceValuesAndAnythingElseIsNormal)
{
    struct Row {
        std::uint64_t priority;
        int nice;
    };
    const Row rows[] = {
        {kPriorityLowest, 10},   {kPriorityBelowNormal, 5}, {kPriorityNormal, 0}, {kPriorityAboveNormal, -5},
        {kPriorityHighest, -10}, {0x1234, 0},                {1, 0},              {0x10000, 0},
        {0xffffffffffff0000, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NiceValueForPriority(row.priority), row.nice) << row.priority;
}

TEST(ThreadPriority, NiceValueChangesOnlyTheThreadItIsSetOn)
{
    const std::optional<int> before = ThreadNice(CurrentThreadId());
    ASSERT_TRUE(before.has_value());

    struct Row {
        int nice;
        // Lowering a nice value below the inherited one needs a privilege
        // the test may not have; the refusal must then be reported.
        bool mayBeRefused;
    };
    // The inherited value is tried too, so setting a thread to the value it already has must
    // succeed as well.
    for (const Row row : {Row{10, false}, Row{5, false}, Row{*before, false}, Row{-5, true}, Row{-10, true}}) {
        std::uint64_t error = 1;
        std::optional<int> after;
        // Each setting runs on a thread that ends before the checks, so the thread's own nice
        // value is read from inside it, while the test thread's value is checked below.
        std::thread([&] {
            error = SetThreadNice(CurrentThreadId(), row.nice);
            after = ThreadNice(CurrentThreadId());
        }).join();
        if (row.mayBeRefused && error != 0) {
            EXPECT_EQ(error, kErrAccessDenied) << row.nice;
            EXPECT_EQ(after, before) << row.nice;
        } else {
            EXPECT_EQ(error, 0u) << row.nice;
            EXPECT_EQ(after, std::optional<int>(row.nice));
        }
        // The test thread must keep the value it started with, whatever the other thread was set
        // to or refused.
        EXPECT_EQ(ThreadNice(CurrentThreadId()), before) << row.nice;
    }
}

} // namespace
} // namespace zor::platform
