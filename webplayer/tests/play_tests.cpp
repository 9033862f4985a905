// The player view plays what the page names: a station on this machine, started by
// "Загрузить" and ended by "Стоп".
#include "audio/audio.h"
#include "controls.h"
#include "support.h"
#include "support/playlist_cases.h"
#include "support/stream_server.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace webplayer {
namespace {

using PlayTest = testing::ProgramTest;
using testing::serveUntil;

audio::Handle playerStream() {
    return webview::playingStream(control::playerView);
}

// The stream's heard position moves on.
bool advances(audio::Handle stream) {
    const std::int64_t before = audio::positionBytes(stream);
    return serveUntil([&] { return audio::positionBytes(stream) > before + 8192; }, 10000);
}

TEST_F(PlayTest, LoadPlaysTheTypedAddressAndStopEndsIt) {
    radiotest::StreamServer station;
    station.addStream("/live");
    toolkit::setText(control::addressEntry, "  " + station.url("/live") + "\"");
    ASSERT_EQ(click(control::load), Next::carryOn);

    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000))
        << webview::playerStatus(control::playerView);
    EXPECT_TRUE(advances(playerStream()));
    EXPECT_FALSE(webview::playerStatus(control::playerView).empty());
    EXPECT_NE(station.lastRequest().find("GET /live "), std::string::npos);

    ASSERT_EQ(click(control::stop), Next::carryOn);
    EXPECT_TRUE(serveUntil([] { return playerStream() == 0; }, 10000));
    EXPECT_TRUE(serveUntil([&] { return station.openConnections() == 0; }, 10000));
}

// As people type an address: with or without the closing quote, with blanks before it.
TEST_F(PlayTest, LoadPlaysATypedAddressWithOrWithoutItsQuote) {
    radiotest::StreamServer station;
    station.addStream("/live.aac");
    const std::string address = station.url("/live.aac");
    for (const std::string& typed :
         {address, address + "\"", "   " + address, "   " + address + "\"", address + "  "}) {
        SCOPED_TRACE(typed);
        const int requests = station.requestCount("/live.aac");
        toolkit::setText(control::addressEntry, typed);
        ASSERT_EQ(click(control::load), Next::carryOn);
        EXPECT_TRUE(serveUntil(
            [&] { return playerStream() != 0 && station.requestCount("/live.aac") > requests; },
            20000))
            << webview::playerStatus(control::playerView);
        ASSERT_EQ(click(control::stop), Next::carryOn);
        EXPECT_TRUE(serveUntil([] { return playerStream() == 0; }, 10000));
    }
}

TEST_F(PlayTest, AnotherAddressReplacesTheOneThatPlays) {
    radiotest::StreamServer first, second;
    first.addStream("/one");
    second.addStream("/two");
    toolkit::setText(control::addressEntry, first.url("/one") + "\"");
    ASSERT_EQ(click(control::load), Next::carryOn);
    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000));
    const audio::Handle one = playerStream();

    toolkit::setText(control::addressEntry, second.url("/two") + "\"");
    ASSERT_EQ(click(control::load), Next::carryOn);
    ASSERT_TRUE(serveUntil([&] { return playerStream() != 0 && playerStream() != one; }, 20000));
    EXPECT_TRUE(advances(playerStream()));
    EXPECT_NE(second.lastRequest().find("GET /two "), std::string::npos);
    EXPECT_TRUE(serveUntil([&] { return first.openConnections() == 0; }, 10000));
}

// ShamRock's link names an .m3u on the station's Icecast, which answers as Icecast does.
TEST_F(PlayTest, AStationLinkToAnIcecastPlaylistPlaysItsMount) {
    std::unique_ptr<radiotest::StreamServer> icecast;
    serveUntil(
        [&] { // another suite may hold the station's port for a moment
            try {
                icecast = std::make_unique<radiotest::StreamServer>(8000);
            } catch (const std::runtime_error&) {
            }
            return icecast != nullptr;
        },
        10000);
    ASSERT_TRUE(icecast) << "port 8000 stayed busy";
    icecast->addStream("/folk128");
    icecast->addRaw("/folk128.m3u", radiotest::icecastPlaylistAnswer(icecast->url("/folk128")));
    ASSERT_EQ(click(control::shamRock), Next::carryOn);
    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000))
        << webview::playerStatus(control::playerView);
    EXPECT_TRUE(advances(playerStream()));
    EXPECT_EQ(icecast->requestCount("/folk128"), 1);
}

// A file system mounted over a folder for one test, and taken away again.
class Mount {
  public:
    // "" when mounted, or why it could not be (not root, no right to mount here).
    std::string mount(const std::string& folder, const char* options, unsigned long flags) {
        if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, options) != 0)
            return "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) + ")";
        folder_ = folder;
        return {};
    }
    ~Mount() {
        if (!folder_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
    }

  private:
    std::string folder_;
};

// Fills the file system of `folder` to the last byte.
void fill(const std::string& folder) {
    const int fd = ::open((folder + "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(4096, '\0');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
}

// A player page that cannot be replaced, in a way that holds for root too. prepare returns ""
// when it is in place, or why this machine cannot provide it.
struct Unwritable {
    const char* name;
    std::function<std::string(Mount&, const std::string& folder)> prepare;
    const char* reason; // as the strip gives it after "Ошибка: "
};

class UnwritablePage : public PlayTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritablePage, StopsThePlayerAndSaysWhyInsteadOfReplayingThePreviousStation) {
    radiotest::StreamServer first, second;
    first.addStream("/one");
    second.addStream("/two");
    toolkit::setText(control::addressEntry, first.url("/one") + "\"");
    ASSERT_EQ(click(control::load), Next::carryOn);
    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000));
    const audio::Handle one = playerStream();

    Mount mount;
    if (const std::string why = GetParam().prepare(mount, programFolder()); !why.empty())
        GTEST_SKIP() << why;
    const std::string failed = std::string("Ошибка: ") + std::string(GetParam().reason);

    const std::string typed = "  " + second.url("/two") + "\"";
    toolkit::setText(control::addressEntry, typed);
    ASSERT_EQ(click(control::load), Next::carryOn);
    EXPECT_EQ(webview::playerStatus(control::playerView), failed);
    EXPECT_EQ(audio::activityOf(one), audio::activity::stopped);
    EXPECT_EQ(toolkit::text(control::addressEntry), typed); // the user's text is not lost
    // Nothing is reloaded behind the message: the previous station does not come back.
    testing::serve(1500);
    EXPECT_EQ(playerStream(), 0u);
    EXPECT_EQ(webview::playerStatus(control::playerView), failed);
    EXPECT_EQ(second.requestCount("/two"), 0);
    EXPECT_TRUE(serveUntil([&] { return first.openConnections() == 0; }, 10000));

    // A station link that cannot write its page says the same and shows its address.
    ASSERT_EQ(click(36), Next::carryOn);
    EXPECT_EQ(webview::playerStatus(control::playerView), failed);
    EXPECT_NE(toolkit::text(control::addressEntry).find(":8000/kissfm.mp3\""), std::string::npos);
    // "Стоп" then reads as stopped again.
    ASSERT_EQ(click(control::stop), Next::carryOn);
    EXPECT_EQ(webview::playerStatus(control::playerView), std::string("Остановлено"));
}

const Unwritable unwritableCases[] = {
    {"full_disk",
     [](Mount& mount, const std::string& folder) {
         std::string why = mount.mount(folder, "size=64k", 0);
         if (why.empty()) fill(folder);
         return why;
     },
     "диск полон"},
    {"read_only_file_system",
     [](Mount& mount, const std::string& folder) {
         return mount.mount(folder, "size=64k", MS_RDONLY);
     },
     "только для чтения"},
    {"folder_in_its_place",
     [](Mount&, const std::string& folder) {
         const std::string page = folder + "фаил.htm";
         std::filesystem::remove(page);
         std::filesystem::create_directories(page + "/x");
         return std::string();
     },
     "ошибка записи"},
};

void PrintTo(const Unwritable& c, std::ostream* out) {
    *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pages, UnwritablePage, ::testing::ValuesIn(unwritableCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace webplayer
