// Without a session bus the player is simply not on one: nothing is started, nothing asked.
#include "desktop/media_player.h"
#include "desktop/notifications.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(MediaPlayerWithoutBus, StaysOffTheBusAndCallsNothing) {
    const radiotest::TempDir runtime;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    int argc = 1;
    char name[] = "no_bus_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int calls = 0;
    desktop::PlayerSetup setup;
    setup.name = "radiotest";
    setup.command = [&](desktop::Command) { ++calls; };
    setup.nowPlaying = [&] {
        ++calls;
        return desktop::NowPlaying{};
    };
    desktop::MediaPlayer player(std::move(setup));
    EXPECT_FALSE(player.onBus());
    player.refresh();
    desktop::Notifier notifier("radiotest", "Radio Test");
    EXPECT_FALSE(notifier.onBus());
    notifier.show({"title", "station", ""});
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

} // namespace
