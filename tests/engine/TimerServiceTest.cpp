// One-shot and repeating timers on game time: order, catch-up, cancelling from callbacks.
#include "engine/TimerService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::TimerService;

// Feeds a TimerService time steps of chosen size and counts or logs the callbacks. Time moves only
// in Update, which runs whatever has fallen due, so nothing fires between calls. The steps range
// from single frames to millions of seconds, to cover firing order, catching up and changes made
// from within callbacks.
TEST(TimerService, OneShotFiresOnceWhenDue) {
    TimerService timers;
    int fired = 0;
    timers.After(0.12, [&] { ++fired; });
    // Seven frames come to about 0.117 s, just short of 0.12; the eighth passes it.
    for (int i = 0; i < 7; ++i) timers.Update(1.0 / 60.0);
    EXPECT_EQ(fired, 0);
    timers.Update(1.0 / 60.0);
    EXPECT_EQ(fired, 1);
    timers.Update(10.0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timers.count(), 0u);
}

TEST(TimerService, DueOrderThenStartOrderAcrossOneStep) {
    TimerService timers;
    std::vector<std::string> order;
    timers.After(0.3, [&] { order.push_back("c"); });
    timers.After(0.1, [&] { order.push_back("a"); });
    timers.After(0.1, [&] { order.push_back("b"); });
    // During a callback now() is the time that call was due, 0.25 and 0.5, not the end of the step
    // at 0.6.
    timers.Every(0.25, [&] { order.push_back("r" + std::to_string(timers.now())); });
    timers.Update(0.6);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "r0.250000", "c", "r0.500000"}), order);
}

TEST(TimerService, RepeatingCatchesUpAndCancelsItself) {
    TimerService timers;
    int n = 0;
    Platform::TimerId id = 0;
    // The callback reads id by reference when it fires, by which time the assignment has been
    // made.
    id = timers.Every(300.0, [&] {
        if (++n == 3) timers.Cancel(id);
    });
    timers.Update(299.0);
    EXPECT_EQ(n, 0);
    timers.Update(1.0);
    EXPECT_EQ(n, 1);
    // Enough time for 33 more calls, but cancelling at the third ends the catch-up at once.
    timers.Update(10000.0);
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(timers.IsActive(id));
}

TEST(TimerService, AHugeStepDoesNotSpinThroughEveryInterval) {
    TimerService timers;
    long n = 0;
    timers.Every(0.001, [&] { ++n; });
    // Ten billion intervals fit in this step, yet only about a thousand calls are made.
    timers.Update(1e7);
    EXPECT_GE(n, 1000);
    EXPECT_LE(n, 1001);
    const long after = n;
    timers.Update(0.001);  // back on its beat right after the step
    EXPECT_EQ(n, after + 1);
}

TEST(TimerService, TimersStartedInCallbacksWaitForALaterUpdate) {
    TimerService timers;
    int inner = 0, zero = 0;
    timers.After(0.0, [&] { timers.After(0.0, [&] { ++inner; }); });
    // A zero interval means one call per Update, not an endless loop within one.
    timers.Every(0.0, [&] { ++zero; });
    timers.Update(1.0 / 60.0);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(zero, 1);
    timers.Update(1.0 / 60.0);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(zero, 2);
}

TEST(TimerService, CancelFromAnotherCallbackAndUnknownIds) {
    TimerService timers;
    bool late = false;
    Platform::TimerId lateId = timers.After(0.2, [&] { late = true; });
    timers.After(0.1, [&] { timers.Cancel(lateId); });
    // Cancelling an id that was never handed out does nothing.
    timers.Cancel(9999);
    timers.Update(1.0);
    EXPECT_FALSE(late);
}

}  // namespace
