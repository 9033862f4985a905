// The MPRIS player on a real session bus (the suite runs under dbus-run-session), reached by
// a QtDBus client on a thread of its own while the UI thread serves the bus.
#include "desktop/media_player.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using desktop::Command;

constexpr auto path = "/org/mpris/MediaPlayer2";
constexpr auto playerInterface = "org.mpris.MediaPlayer2.Player";

class Application : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "media_player_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }
    std::unique_ptr<QCoreApplication> app;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Application);

// Serves the UI thread's events until the client's work on its own thread is done.
template <class F> auto asClient(F&& work) {
    auto result = std::async(std::launch::async, [work = std::forward<F>(work)] {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
        auto value = work(bus);
        QDBusConnection::disconnectFromBus("client");
        return value;
    });
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (result.wait_for(0s) != std::future_status::ready &&
           std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}

void serveFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QDBusMessage call(QDBusConnection& bus, const QString& service, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(arguments);
    return bus.call(m, QDBus::Block, 10000);
}

QVariant property(QDBusConnection& bus, const QString& service, const QString& name,
                  const QString& interface = playerInterface) {
    const QDBusMessage reply =
        call(bus, service, "org.freedesktop.DBus.Properties", "Get", {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().front().value<QDBusVariant>().variant();
}

struct Recorded {
    std::vector<Command> commands;
    std::vector<double> volumes;
    std::vector<std::string> opened;
    std::vector<std::thread::id> threads;
    desktop::NowPlaying now;
};

desktop::PlayerSetup setupFor(Recorded& r, const std::string& name = "radiotest") {
    desktop::PlayerSetup s;
    s.name = name;
    s.identity = "Radio Test";
    s.canGoNext = s.canGoPrevious = s.canSetVolume = true;
    s.command = [&r](Command c) {
        r.commands.push_back(c);
        r.threads.push_back(std::this_thread::get_id());
    };
    s.setVolume = [&r](double v) { r.volumes.push_back(v); };
    s.nowPlaying = [&r] { return r.now; };
    s.openAddress = [&r](const std::string& address) { r.opened.push_back(address); };
    return s;
}

TEST(MediaPlayer, EveryMethodReachesTheProgramOnTheUiThread) {
    Recorded r;
    desktop::MediaPlayer player(setupFor(r));
    ASSERT_TRUE(player.onBus());
    const QString service = "org.mpris.MediaPlayer2.radiotest";
    const struct {
        const char* method;
        Command command;
    } cases[] = {{"Play", Command::play},           {"Pause", Command::pause},
                 {"PlayPause", Command::playPause}, {"Stop", Command::stop},
                 {"Next", Command::next},           {"Previous", Command::previous}};
    asClient([&](QDBusConnection& bus) {
        for (const auto& c : cases)
            call(bus, service, playerInterface, c.method);
        call(bus, service, "org.mpris.MediaPlayer2", "Raise");
        return 0;
    });
    ASSERT_EQ(r.commands.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.commands[i], cases[i].command) << cases[i].method;
    EXPECT_EQ(r.commands.back(), Command::raise);
    for (const auto& id : r.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(MediaPlayer, OnlySaneVolumesReachTheProgram) {
    Recorded r;
    desktop::MediaPlayer player(setupFor(r));
    const QString service = "org.mpris.MediaPlayer2.radiotest";
    const double sent[] = {0.25, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e9, -7, 1.0};
    asClient([&](QDBusConnection& bus) {
        for (const double v : sent)
            call(bus, service, "org.freedesktop.DBus.Properties", "Set",
                 {QString(playerInterface), QString("Volume"),
                  QVariant::fromValue(QDBusVariant(v))});
        // Not a number at all.
        call(bus, service, "org.freedesktop.DBus.Properties", "Set",
             {QString(playerInterface), QString("Volume"),
              QVariant::fromValue(QDBusVariant(QString("loud")))});
        return 0;
    });
    // NaN and the infinities are dropped, the rest is clamped into 0..1.
    EXPECT_EQ(r.volumes, (std::vector<double>{0.25, 1.0, 0.0, 1.0}));
}

TEST(MediaPlayer, WhatPlaysReachesTheClientAsUtf8) {
    Recorded r;
    desktop::MediaPlayer player(setupFor(r));
    const QString service = "org.mpris.MediaPlayer2.radiotest";
    r.now.playback = desktop::Playback::playing;
    r.now.title = "  Песня - Beyoncé 日本の歌  ";
    r.now.source = "Радио 13";
    r.now.track = 7;
    r.now.volume = std::nan(""); // shown as silence, never as NaN
    player.refresh();
    const auto [status, metadata, volume] = asClient([&](QDBusConnection& bus) {
        return std::tuple{property(bus, service, "PlaybackStatus").toString(),
                          qdbus_cast<QVariantMap>(property(bus, service, "Metadata")),
                          property(bus, service, "Volume").toDouble()};
    });
    EXPECT_EQ(status, "Playing");
    EXPECT_EQ(metadata.value("xesam:title").toString(),
              QString::fromUtf8("Песня - Beyoncé 日本の歌"));
    EXPECT_EQ(metadata.value("xesam:artist").toStringList(),
              QStringList{QString::fromUtf8("Радио 13")});
    EXPECT_EQ(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/org/mpris/MediaPlayer2/Track/7");
    EXPECT_EQ(volume, 0.0);
}

TEST(MediaPlayer, AnArtistNamedByTheTitleStandsForTheSource) {
    Recorded r;
    desktop::MediaPlayer player(setupFor(r));
    const QString service = "org.mpris.MediaPlayer2.radiotest";
    r.now.playback = desktop::Playback::playing;
    r.now.title = "Группа крови";
    r.now.artist = "Кино";
    r.now.source = "Радио 13";
    player.refresh();
    const auto metadata = asClient([&](QDBusConnection& bus) {
        return qdbus_cast<QVariantMap>(property(bus, service, "Metadata"));
    });
    EXPECT_EQ(metadata.value("xesam:title").toString(), QString::fromUtf8("Группа крови"));
    EXPECT_EQ(metadata.value("xesam:artist").toStringList(),
              QStringList{QString::fromUtf8("Кино")});
}

TEST(MediaPlayer, ANameTakenByAnotherPlayerGivesAnInstanceName) {
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
    ASSERT_TRUE(other.registerService("org.mpris.MediaPlayer2.taken"));
    Recorded r;
    desktop::MediaPlayer player(setupFor(r, "taken"));
    EXPECT_TRUE(player.onBus());
    const QStringList names = asClient(
        [](QDBusConnection& bus) { return bus.interface()->registeredServiceNames().value(); });
    EXPECT_TRUE(names.contains(QString("org.mpris.MediaPlayer2.taken.instance%1")
                                   .arg(QCoreApplication::applicationPid())));
    other.unregisterService("org.mpris.MediaPlayer2.taken");
    QDBusConnection::disconnectFromBus("other");
}

TEST(MediaPlayer, LeavesTheBusWhenItGoes) {
    Recorded r;
    auto player = std::make_unique<desktop::MediaPlayer>(setupFor(r, "goes"));
    player.reset();
    serveFor(100ms);
    const QStringList names = asClient(
        [](QDBusConnection& bus) { return bus.interface()->registeredServiceNames().value(); });
    EXPECT_FALSE(names.contains("org.mpris.MediaPlayer2.goes"));
}

// The desktop may ask to play any text: only network addresses reach the program, never a file.
TEST(MediaPlayer, OpenUriPassesOnNetworkAddressesOnly) {
    Recorded r;
    desktop::MediaPlayer player(setupFor(r));
    const QString service = "org.mpris.MediaPlayer2.radiotest";
    const struct {
        std::string sent;
        const char* passed; // nullptr: nothing reaches the program
    } cases[] = {
        {"http://127.0.0.1:8000/live", "http://127.0.0.1:8000/live"},
        {"https://radio.example/list.m3u?x=1", "https://radio.example/list.m3u?x=1"},
        {"HTTP://Radio.Example/a b", "http://radio.example/a%20b"},
        {"http://радио.рф/поток", "http://xn--80aimyg.xn--p1ai/%D0%BF%D0%BE%D1%82%D0%BE%D0%BA"},
        {"file:///etc/passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"FILE:///etc/passwd", nullptr},
        {"mms://radio.example/live", nullptr},
        {"javascript:alert(1)", nullptr},
        {"http:///etc/passwd", nullptr},
        {"http://radio.example/\nfile:///etc/passwd", nullptr},
        {"", nullptr},
        {"http://radio.example/" + std::string(3000, 'a'), nullptr},
    };
    const QStringList schemes = asClient([&](QDBusConnection& bus) {
        for (const auto& c : cases)
            call(bus, service, playerInterface, "OpenUri", {QString::fromStdString(c.sent)});
        return property(bus, service, "SupportedUriSchemes", "org.mpris.MediaPlayer2")
            .toStringList();
    });
    std::vector<std::string> expected;
    for (const auto& c : cases)
        if (c.passed) expected.push_back(c.passed);
    EXPECT_EQ(r.opened, expected);
    EXPECT_EQ(schemes, (QStringList{"http", "https"}));
}

TEST(MediaPlayer, TheArtIsTheProgramsFileWhileItIsThere) {
    Recorded r;
    desktop::MediaPlayer player(setupFor(r));
    const QString service = "org.mpris.MediaPlayer2.radiotest";
    radiotest::TempDir folder;
    const std::string file = folder.file("значок станции.png");
    std::ofstream(file) << "\x89PNG\r\n\x1a\n";
    r.now.playback = desktop::Playback::playing;
    r.now.title = "Song";
    r.now.artFile = file;
    player.refresh();
    const auto art = [&] {
        return asClient([&](QDBusConnection& bus) {
            return qdbus_cast<QVariantMap>(property(bus, service, "Metadata"))
                .value("mpris:artUrl")
                .toString();
        });
    };
    EXPECT_EQ(art(),
              QUrl::fromLocalFile(QString::fromStdString(file)).toString(QUrl::FullyEncoded));
    EXPECT_TRUE(art().startsWith("file:///"));
    std::filesystem::remove(file);
    EXPECT_EQ(art(), QString());
}

TEST(MediaPlayer, NextAndPreviousOnlyWhereThereIsSomewhereToGo) {
    Recorded r;
    desktop::MediaPlayer player(setupFor(r));
    const QString service = "org.mpris.MediaPlayer2.radiotest";
    const auto askAndPress = [&] {
        return asClient([&](QDBusConnection& bus) {
            const auto can = std::pair{property(bus, service, "CanGoNext").toBool(),
                                       property(bus, service, "CanGoPrevious").toBool()};
            call(bus, service, playerInterface, "Next");
            call(bus, service, playerInterface, "Previous");
            return can;
        });
    };
    r.now.canGoNext = false;
    r.now.canGoPrevious = true; // the first entry of a list... of two, the second chosen
    player.refresh();
    EXPECT_EQ(askAndPress(), (std::pair{false, true}));
    EXPECT_EQ(r.commands, (std::vector<Command>{Command::previous}));
    r.now.canGoNext = true;
    r.now.canGoPrevious = false;
    player.refresh();
    EXPECT_EQ(askAndPress(), (std::pair{true, false}));
    EXPECT_EQ(r.commands, (std::vector<Command>{Command::previous, Command::next}));
}

} // namespace
