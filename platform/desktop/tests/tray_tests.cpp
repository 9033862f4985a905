// The tray icon on a real session bus (the suite runs under dbus-run-session) with a tray of the
// test's own (bus_peers' StatusNotifierWatcher): the icon registers with its menu, the menu holds
// the program's items, and choosing one or clicking the icon reaches the program on its thread.
#include "desktop/tray_icon.h"

#include "support/bus_peers.h"
#include "support/mpris_client.h"
#include "support/serve_until.h"
#include "support/temp_dir.h"
#include "support/tray_client.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <chrono>
#include <functional>
#include <future>
#include <regex>
#include <thread>

namespace {

using radiotest::itemNumber;

using namespace std::chrono_literals;
using desktop::TrayItem;

enum Field { kind, service, path, menu, toolTip };

// Serves Qt's events until `done` holds or about `limitMs` have passed.
bool serveUntil(const std::function<bool()>& done, int limitMs = 10000) {
    return radiotest::serveUntil(
        done, limitMs, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
}

// gdbus on a worker while this thread serves the bus.
std::string gdbus(const std::string& arguments) {
    auto reply =
        std::async(std::launch::async, [arguments] { return radiotest::gdbus(arguments); });
    serveUntil([&] { return reply.wait_for(0s) == std::future_status::ready; }, 25000);
    return reply.get();
}

std::vector<TrayItem> programMenu(bool paused) {
    return {
        {paused ? "Play" : "Pause", 1, true, std::nullopt, {}},
        {"Мои станции",
         -1,
         true,
         std::nullopt,
         {{"Радио 13", 100, true, std::nullopt, {}}, {"日本の局", 101, true, std::nullopt, {}}}},
        {"Уведомления", 2, true, true, {}},
        {"", -1, true, std::nullopt, {}},
        {"Выход", 3, true, std::nullopt, {}},
    };
}

class Tray : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tray_tests";
        static char* argv[] = {name, nullptr};
        peersFolder = std::make_unique<radiotest::TempDir>();
        // The watcher is there before the application looks for a tray, which it does once.
        peers =
            std::make_unique<radiotest::BusPeers>(BUS_PEERS_BINARY, peersFolder->file("peers.log"));
        app = std::make_unique<QApplication>(argc, argv);
        QPixmap pixels(16, 16); // the program's windows' icon
        pixels.fill(Qt::darkBlue);
        QApplication::setWindowIcon(QIcon(pixels));
    }
    static void TearDownTestSuite() {
        app.reset();
        peers.reset();
        peersFolder.reset();
    }
    std::string layout(const radiotest::PeerLine& item) {
        return gdbus("call --session --dest " + item[service] + " --object-path " + item[menu] +
                     " --method com.canonical.dbusmenu.GetLayout 0 '@i -1' '@as []'");
    }
    std::vector<radiotest::PeerLine> itemsSeen(std::size_t count) {
        serveUntil([&] { return peers->lines("item").size() >= count; });
        return peers->lines("item");
    }

    static inline std::unique_ptr<radiotest::TempDir> peersFolder;
    static inline std::unique_ptr<radiotest::BusPeers> peers;
    static inline std::unique_ptr<QApplication> app;
};

TEST_F(Tray, TheIconRegistersWithItsMenuAndToolTip) {
    ASSERT_TRUE(peers->ready());
    std::vector<int> chosen;
    int clicks = 0;
    const auto thread = std::this_thread::get_id();
    bool otherThread = false;
    desktop::TrayIcon icon({"radiotest", [&] { ++clicks; },
                            [&](int id) {
                                chosen.push_back(id);
                                otherThread |= std::this_thread::get_id() != thread;
                            }});
    ASSERT_TRUE(icon.shown());
    icon.setToolTip("Радио 13\nКино - Группа крови");
    icon.setMenu(programMenu(false));
    const auto items = itemsSeen(peers->lines("item").size() + 1);
    ASSERT_FALSE(items.empty());
    const auto& item = items.back();
    EXPECT_FALSE(item[menu].empty());
    EXPECT_NE(item[menu], "/");
    // The menu as the tray reads it: the program's texts, the submenu's stations.
    const std::string shown = layout(item);
    for (const char* text :
         {"Pause", "Мои станции", "Радио 13", "日本の局", "Уведомления", "Выход"})
        EXPECT_NE(itemNumber(shown, text), -1) << text << "\n" << shown;
    // Activate is the left click.
    gdbus("call --session --dest " + item[service] + " --object-path " + item[path] +
          " --method org.kde.StatusNotifierItem.Activate 0 0");
    serveUntil([&] { return clicks > 0; });
    EXPECT_EQ(clicks, 1);
    const std::string tip =
        gdbus("call --session --dest " + item[service] + " --object-path " + item[path] +
              " --method org.freedesktop.DBus.Properties.Get "
              "org.kde.StatusNotifierItem ToolTip");
    EXPECT_NE(tip.find("Кино - Группа крови"), std::string::npos) << tip;
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(otherThread);
}

TEST_F(Tray, AChosenItemReachesTheProgramByItsNumberAndTheMenuFollowsTheProgram) {
    std::vector<int> chosen;
    desktop::TrayIcon icon({"radiotest", {}, [&](int id) { chosen.push_back(id); }});
    icon.setMenu(programMenu(false));
    const auto item = itemsSeen(peers->lines("item").size() + 1).back();
    for (const char* label : {"Уведомления", "日本の局", "Выход"}) {
        const int number = itemNumber(layout(item), label);
        ASSERT_NE(number, -1) << label;
        gdbus("call --session --dest " + item[service] + " --object-path " + item[menu] +
              " --method com.canonical.dbusmenu.Event " + std::to_string(number) +
              " clicked '<0>' 0");
    }
    serveUntil([&] { return chosen.size() >= 3; });
    EXPECT_EQ(chosen, (std::vector<int>{2, 101, 3}));
    // Paused now: the first item says so, and the tray reads the new menu.
    icon.setMenu(programMenu(true));
    serveUntil([] { return false; }, 100);
    const std::string now = layout(item);
    EXPECT_NE(itemNumber(now, "Play"), -1) << now;
    EXPECT_EQ(itemNumber(now, "Pause"), -1) << now;
}

} // namespace

// Without a tray (no watcher on the bus, no X11 tray): no icon, and the calls do nothing. Run in
// a process of its own, as Qt looks for the tray once.
TEST(NoTray, NoIconAndNothingHappens) {
    int argc = 1;
    char name[] = "tray_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    desktop::TrayIcon icon({"radiotest", [] { FAIL(); }, [](int) { FAIL(); }});
    EXPECT_FALSE(icon.shown());
    icon.setToolTip("station");
    icon.setMenu(programMenu(false));
    QCoreApplication::processEvents();
}
