// Notices on a real session bus (the suite runs under dbus-run-session), shown by a notification
// server of the test's own (bus_peers): each new notice replaces the last, the bus is never
// waited for, and what a notice says reaches the server as it should.
#include "desktop/notifications.h"

#include "support/bus_peers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>

namespace {

using radiotest::PeerLine;

enum Field { kind, id, replaces, icon, transient, summary, body };

class Application : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "notification_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }
    std::unique_ptr<QCoreApplication> app;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Application);

class Notices : public ::testing::Test {
  protected:
    // Serves the bus until `count` notices have reached the server (at most 10 s).
    std::vector<PeerLine> shownUntil(std::size_t count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (peers.lines("notify").size() < count && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return peers.lines("notify");
    }
    void serveFor(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    radiotest::TempDir folder;
    radiotest::BusPeers peers{BUS_PEERS_BINARY, folder.file("peers.log")};
};

TEST_F(Notices, EachNewNoticeReplacesTheLastOne) {
    ASSERT_TRUE(peers.ready());
    desktop::Notifier notifier("radiotest", "Radio Test");
    ASSERT_TRUE(notifier.onBus());
    const char* titles[] = {"Кино - Группа крови", "Second", "日本の歌"};
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        notifier.show({titles[i], "Радио 13", ""});
        ASSERT_EQ(shownUntil(i + 1).size(), i + 1);
    }
    const auto shown = peers.lines("notify");
    EXPECT_EQ(shown[0][replaces], "0");
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i][id], shown[0][id]); // one notice on the screen, never a second
        if (i > 0) {
            EXPECT_EQ(shown[i][replaces], shown[0][id]);
        }
        EXPECT_EQ(shown[i][summary], titles[i]);
        EXPECT_EQ(shown[i][body], "Радио 13");
        EXPECT_EQ(shown[i][icon], "radiotest"); // the program's own icon, by its name
        EXPECT_EQ(shown[i][transient], "1");
    }
}

// Titles faster than the server answers: the one on its way, then the newest in its place.
TEST_F(Notices, ABurstShowsItsFirstAndItsNewestOnly) {
    ASSERT_TRUE(peers.ready());
    desktop::Notifier notifier("radiotest", "Radio Test");
    for (const char* title : {"one", "two", "three", "four"})
        notifier.show({title, "station", ""});
    shownUntil(2);
    serveFor(std::chrono::milliseconds(300));
    const auto shown = peers.lines("notify");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0][summary], "one");
    EXPECT_EQ(shown[1][summary], "four");
    EXPECT_EQ(shown[1][replaces], shown[0][id]);
}

TEST_F(Notices, WhatTheyShowReachesTheServerAsText) {
    ASSERT_TRUE(peers.ready());
    desktop::Notifier notifier("radiotest", "Radio Test");
    const struct {
        desktop::Notice notice;
        const char* summary;
        const char* body;
        const char* icon;
    } cases[] = {
        {{"  Song  ", "  Station  ", ""}, "Song", "Station", "radiotest"},
        // The body is read as markup by most servers: a station's name stays its characters.
        {{"<b>Rock</b> & Roll", "<i>Rock & Roll FM</i>", ""},
         "<b>Rock</b> & Roll",
         "&lt;i&gt;Rock &amp; Roll FM&lt;/i&gt;",
         "radiotest"},
        {{"Song", "Station", "/tmp/icons/a b.png"},
         "Song",
         "Station",
         "file:///tmp/icons/a%20b.png"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        notifier.show(cases[i].notice);
        const auto shown = shownUntil(i + 1);
        ASSERT_EQ(shown.size(), i + 1);
        EXPECT_EQ(shown[i][summary], cases[i].summary);
        EXPECT_EQ(shown[i][body], cases[i].body);
        EXPECT_EQ(shown[i][icon], cases[i].icon);
    }
}

// Without a server the notice is dropped: nothing waits, nothing fails, and one that comes later
// shows the next notice.
TEST_F(Notices, WithoutAServerNothingShowsAndNothingWaits) {
    peers.stop();
    desktop::Notifier notifier("radiotest", "Radio Test");
    for (int i = 0; i < 100; ++i)
        notifier.show({"title " + std::to_string(i), "station", ""});
    serveFor(std::chrono::milliseconds(500));
    radiotest::TempDir other;
    radiotest::BusPeers later{BUS_PEERS_BINARY, other.file("peers.log")};
    ASSERT_TRUE(later.ready());
    notifier.show({"back", "station", ""});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (later.lines("notify").empty() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(later.lines("notify").size(), 1u);
    EXPECT_EQ(later.lines("notify")[0][summary], "back");
}

} // namespace
