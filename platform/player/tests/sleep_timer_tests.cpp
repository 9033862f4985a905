// The length of the sleep timer's minute: a real one unless a test's setting shortens it.
#include "player/sleep_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using std::chrono::milliseconds;

TEST(SleepTimerMinute, OnlyAShorterPositiveCountShortensIt) {
    const milliseconds real = std::chrono::minutes(1);
    const std::pair<std::optional<std::string>, milliseconds> cases[] = {
        {std::nullopt, real},
        {"", real},
        {"40", milliseconds(40)},
        {"1", milliseconds(1)},
        {"59999", milliseconds(59999)},
        {"60000", real}, // a minute or more is the real one
        {"0", real},
        {"-5", real},
        {"abc", real},
        {"99999999999999999999999", real}, // past any count
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(player::sleepTimerMinute(stored), expected) << stored.value_or("(none)");
}

} // namespace
