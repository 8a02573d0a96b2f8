/*
 * Checks which sends the rate guard lets through, using a hand-driven clock so that the gaps are
 * exact to the millisecond. Each test puts a series of sends to one guard, which remembers earlier
 * ones, so verdicts depend on the order of the calls and on the time advanced between them.
 */
#include "core/execution/RateGuard.h"
#include "core/model/Request.h"
#include "core/runtime/ManualExecutor.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using namespace std::chrono_literals;
using Kind = RateDecision::Kind;

std::vector<KeyValueRow> rows(std::string value, bool enabled = true)
{
    return { KeyValueRow { "X-A", std::move(value), enabled, {} } };
}

TEST(RateGuard, RefusesAnIdenticalSendWithinHalfASecondOnce)
{
    ManualExecutor clock;
    RateGuard guard(clock);
    EXPECT_TRUE(guard.check("https://a", "GET", rows("1"), {}).allowed());
    clock.advance(200ms);
    const RateDecision twice = guard.check("https://a", "GET", rows("1"), {});
    EXPECT_EQ(twice.kind, Kind::Duplicate);
    EXPECT_EQ(
        twice.message, "Duplicate request detected (likely accidental double-click). Please wait a moment.");
    // A disabled row is not part of the send.
    EXPECT_EQ(guard.check("https://a", "GET", rows("1"), rows("z", false)).kind, Kind::Duplicate);
    // 500 ms after the first send the window is over: its end is exclusive, and the refusals at
    // 200 ms did not restart it.
    clock.advance(300ms);
    EXPECT_TRUE(guard.check("https://a", "GET", rows("1"), {}).allowed());
    // Another URL counts on its own.
    EXPECT_TRUE(guard.check("https://b", "GET", rows("1"), {}).allowed());
}

TEST(RateGuard, RefusesSendsFasterThanTheHardLimit)
{
    ManualExecutor clock;
    RateGuard guard(clock);
    EXPECT_TRUE(guard.check("u", "GET", rows("1"), {}).allowed());
    clock.advance(5ms);
    // One earlier send in 5 ms makes 1000 / 5 = 200 per second.
    const RateDecision fast = guard.check("u", "GET", rows("2"), {});
    EXPECT_EQ(fast.kind, Kind::TooFast);
    EXPECT_EQ(fast.message,
        "Extreme request rate detected (200 req/s). This might crash the UI. Please slow down.");
    // Still 200: the send refused just before is not counted, and a different method shares the
    // rate of its URL.
    EXPECT_EQ(guard.check("u", "POST", {}, {}).message,
        "Extreme request rate detected (200 req/s). This might crash the UI. Please slow down.");
    clock.advance(5ms); // one send in 10 ms is 100 per second: still refused
    EXPECT_EQ(guard.check("u", "GET", rows("3"), {}).kind, Kind::TooFast);
    clock.advance(1ms); // the refused send was examined: repeating it now would be a duplicate
    EXPECT_EQ(guard.check("u", "GET", rows("3"), {}).kind, Kind::Duplicate);
    // One counted send in 11 ms is about 90 per second, below the limit.
    EXPECT_TRUE(guard.check("u", "GET", rows("5"), {}).allowed());
    clock.advance(1ms); // two sends in 12 ms
    // 2 / 0.012 s is 166.67, cut to 166 in the text.
    EXPECT_EQ(guard.check("u", "GET", rows("4"), {}).message,
        "Extreme request rate detected (166 req/s). This might crash the UI. Please slow down.");
}

TEST(RateGuard, SameInstantIsUnboundedAndIdleWindowsAreForgotten)
{
    ManualExecutor clock;
    RateGuard guard(clock);
    EXPECT_TRUE(guard.check("u", "GET", {}, {}).allowed());
    // One send in 0 ms has no finite rate.
    EXPECT_EQ(guard.check("u", "PUT", {}, {}).message,
        "Extreme request rate detected (Infinity req/s). This might crash the UI. Please slow down.");
    clock.advance(1001ms);
    EXPECT_TRUE(guard.check("u", "PUT", {}, {}).allowed());
    EXPECT_EQ(guard.windowCount(), 1u);
    clock.advance(60s);
    EXPECT_EQ(guard.windowCount(), 0u);

    RateGuard off(clock, RateGuardConfig { .enabled = false });
    // For an enabled guard the second of these would be a duplicate.
    EXPECT_TRUE(off.check("u", "GET", {}, {}).allowed());
    EXPECT_TRUE(off.check("u", "GET", {}, {}).allowed());
}

} // namespace
} // namespace brindlet
