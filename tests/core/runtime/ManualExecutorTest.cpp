/*
 * Checks the order of timers and posted work on a clock moved by hand with advance, so nothing
 * waits in real time.
 */
#include "core/runtime/ManualExecutor.h"

#include <gtest/gtest.h>

#include <string>

using namespace brindlet;
using namespace std::chrono_literals;

TEST(ManualExecutor, FiresTimersInDueOrderAsTimeAdvances)
{
    ManualExecutor ex(0);
    std::string log;
    ex.singleShot(200ms, [&] { log += 'b'; });
    ex.singleShot(100ms, [&] {
        log += 'a';
        // Due at 150, counted from the firing at 100 and not from the 159 that the advance
        // reaches, so it runs within that same call.
        ex.singleShot(50ms, [&] { log += 'x'; });
    });
    ex.post([&] { log += 'p'; });

    ex.advance(99ms);
    EXPECT_EQ(log, "p");
    ex.advance(60ms);
    EXPECT_EQ(log, "pax");
    ex.advance(41ms);
    EXPECT_EQ(log, "paxb");
    EXPECT_EQ(ex.nowMs(), 200);
}

TEST(ManualExecutor, RepeatingTimerRunsUntilCancelled)
{
    ManualExecutor ex(0);
    int count = 0;
    // Declared before the timer exists so that the callback can capture it and cancel its own
    // timer.
    Executor::TimerId id = 0;
    id = ex.repeating(1000ms, [&] {
        if (++count == 3)
            ex.cancel(id);
    });
    ex.advance(10'000ms);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ex.pendingTimers(), 0u);
}

TEST(ManualExecutor, ZeroDelayRunsAfterPostedWork)
{
    ManualExecutor ex(0);
    std::string log;
    ex.singleShot(0ms, [&] { log += 't'; });
    ex.post([&] { log += 'p'; });
    ex.runPending();
    EXPECT_EQ(log, "pt");
}
