// The media-player stand-in, driven the way the web player drives it: the five-line player
// page written into a folder, the view pointed at its file://localhost/ address, reload, stop.
#include "support/playlist_cases.h"
#include "view_fixture.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace webview_test;

namespace {

const std::string playing = std::string("Воспроизведение");
const std::string stopped = std::string("Остановлено");
const std::string failed = std::string("Ошибка");

// What the page carries on its address line, and the request the stream must then be asked
// for; the server only answers that exact target.
struct AddressCase {
    const char* name;
    std::string line;   // after the host part is filled in
    std::string target; // the stream's path and query on the server
};

// Printed by name, so that the test's name stays the same from one build to the next.
void PrintTo(const AddressCase& c, std::ostream* out) {
    *out << c.name;
}

class PageAddress : public PlayerView, public testing::WithParamInterface<AddressCase> {};

TEST_P(PageAddress, PlaysTheStreamItNames) {
    const auto& c = GetParam();
    server.addStream(c.target);
    std::string line = c.line;
    line.replace(line.find("HOST"), 4, "127.0.0.1:" + std::to_string(server.port()));
    writePlayerPage(line);
    openPlayer();

    audio::Handle stream = webview::playingStream(playerView);
    ASSERT_NE(stream, 0u) << webview::playerStatus(playerView) << "\n" << server.lastRequest();
    EXPECT_TRUE(startsWith(webview::playerStatus(playerView), playing));
    EXPECT_NE(server.lastRequest().find("GET " + c.target + " "), std::string::npos)
        << server.lastRequest();
    EXPECT_TRUE(eventually([&] {
        return audio::activityOf(stream) == audio::activity::playing &&
               audio::positionBytes(stream) > 0;
    }));
}

const AddressCase addressCases[] = {
    // The station links' page text: a closing quote, for some a blank after it.
    {"quote_and_blank", "http://HOST/Loveradio_96_stereo.mp3\" ", "/Loveradio_96_stereo.mp3"},
    {"quote_only", "http://HOST/a-rock\"", "/a-rock"},
    // The address entry's text: leading blanks before the address.
    {"leading_blanks", "          http://HOST/live\"", "/live"},
    {"ampersand_entity", "  http://HOST/radio?uid=55921&amp;bit=128\"", "/radio?uid=55921&bit=128"},
    // Typed text is written in the system's code page; the address goes out as UTF-8.
    {"cyrillic_path", text::cp("  http://HOST/радио\""), "/%D1%80%D0%B0%D0%B4%D0%B8%D0%BE"},
};

INSTANTIATE_TEST_SUITE_P(Lines, PageAddress, testing::ValuesIn(addressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A playlist the server answers with, and the entry of it that must play. "HOST" in the page's
// line and in the list stands for the server.
struct ServedListCase {
    const char* name;
    std::string line;        // the page's address line
    std::string redirect;    // a target that answers with a redirect to the list, or ""
    std::string list;        // the list's target
    std::string contentType; // as the server names it
    std::string body;        // the list
    std::string stream;      // the target of the entry that plays
};

void PrintTo(const ServedListCase& c, std::ostream* out) {
    *out << c.name;
}

std::string withHost(std::string text, const std::string& host) {
    for (auto at = text.find("HOST"); at != std::string::npos; at = text.find("HOST", at))
        text.replace(at, 4, host);
    return text;
}

class ServedList : public PlayerView, public testing::WithParamInterface<ServedListCase> {};

TEST_P(ServedList, PlaysTheEntryItNames) {
    const auto& c = GetParam();
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    server.addStream(c.stream);
    server.addResponse(c.list, c.contentType, withHost(c.body, host));
    if (!c.redirect.empty()) server.addRedirect(c.redirect, server.url(c.list));
    writePlayerPage(withHost(c.line, host));
    openPlayer();
    EXPECT_NE(webview::playingStream(playerView), 0u) << webview::playerStatus(playerView);
    EXPECT_NE(server.lastRequest().find("GET " + c.stream + " "), std::string::npos)
        << server.lastRequest();
}

const ServedListCase servedListCases[] = {
    {"m3u", "http://HOST/nashe.m3u\" ", "", "/nashe.m3u", "audio/x-mpegurl",
     "#EXTM3U\r\n#EXTINF:-1,Nashe\r\nhttp://HOST/nashe\r\n", "/nashe"},
    // Entities in the page's address and in the list's entry alike.
    {"asx_with_entities", "  http://HOST/asx.asx?uid=55921&amp;bit=128\"", "",
     "/asx.asx?uid=55921&bit=128", "video/x-ms-asf",
     "<ASX version=\"3.0\">\r\n<Entry>\r\n<Ref href=\"http://HOST/avto?x=1&amp;y=2\"/>\r\n"
     "</Entry>\r\n</ASX>\r\n",
     "/avto?x=1&y=2"},
    // What a server answers with a playlist type after a redirect; its first entry is dead, and
    // the player goes on to the next one.
    {"pls_after_a_redirect", "  http://HOST/\"", "/", "/listen", "audio/x-scpls",
     "[playlist]\nNumberOfEntries=2\nFile1=http://127.0.0.1:1/dead\nFile2=http://HOST/mix\n",
     "/mix"},
};

INSTANTIATE_TEST_SUITE_P(Lists, ServedList, testing::ValuesIn(servedListCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerView, ShowsTheAnnouncedTitleAndTheElapsedTime) {
    radiotest::StreamOptions options;
    options.title = text::cp("Кино - Группа крови");
    server.addStream("/live", options);
    writePlayerPage(server.url("/live") + "\"");
    openPlayer();
    // Served in cp1251, shown as the characters they spell.
    std::string expected = playing + ": " + "Кино - Группа крови" + "  0:0";
    EXPECT_TRUE(eventually([&] {
        return startsWith(webview::playerStatus(playerView), expected) &&
               webview::playerStatus(playerView) != expected + "0";
    })) << webview::playerStatus(playerView);
}

// The program learns of each new title as it comes, the same title once, and of its end.
TEST_F(PlayerView, TellsTheProgramOfEachChangeOfTheAnnouncedTitle) {
    radiotest::StreamOptions options;
    options.title = text::cp("Кино - Группа крови");
    server.addStream("/live", options);
    std::vector<std::string> told;
    writePlayerPage(server.url("/live") + "\"");
    webview::createWebView(playerView, 35, 108, 282, 21, playerPage(), 7);
    webview::setTitleNotice(playerView, [&](const std::string& title) { told.push_back(title); });
    ASSERT_TRUE(webview::waitForPlayer(playerView, waitMs));
    ASSERT_TRUE(eventually([&] { return !told.empty(); }));
    server.setTitle("/live", "Second");
    ASSERT_TRUE(eventually([&] { return told.size() >= 2; }));
    settle(600); // the same title in the blocks that follow tells nothing
    webview::stop(playerView);
    EXPECT_EQ(told, (std::vector<std::string>{"Кино - Группа крови", "Second", ""}));

    webview::setTitleNotice(playerView, nullptr);
    webview::reload(playerView);
    ASSERT_TRUE(webview::waitForPlayer(playerView, waitMs));
    ASSERT_NE(webview::playingStream(playerView), 0u);
    settle(600);
    EXPECT_EQ(told.size(), 3u) << "told after the notice ended";
    webview::setTitleNotice(12345, [](const std::string&) {}); // no such view: nothing happens
}

TEST_F(PlayerView, PlaysAServerThatAnswersInIcyStyle) {
    radiotest::StreamOptions icy;
    icy.icyStatusLine = true;
    server.addStream("/kissfm.mp3", icy);
    writePlayerPage("  " + server.url("/kissfm.mp3") + "\"");
    openPlayer();
    EXPECT_NE(webview::playingStream(playerView), 0u) << webview::playerStatus(playerView);
}

TEST_F(PlayerView, WaitingOnANumberThatIsNoWebViewEndsAtOnce) {
    toolkit::createLabel(901, 0, 0, 10, 10, "x");
    EXPECT_FALSE(webview::waitUntilLoaded(901, waitMs));
    EXPECT_FALSE(webview::waitForPlayer(12345, waitMs));
    EXPECT_EQ(webview::playingStream(901), 0u);
    EXPECT_EQ(webview::playerStatus(12345), "");
    webview::reload(901);
    webview::stop(12345);
}

TEST_F(PlayerView, MmsIsTriedOverHttpFirst) {
    writePlayerPage(" mms://127.0.0.1:" + std::to_string(server.port()) +
                    "/europa?WMContentBitrate=150000\"");
    openPlayer();
    // Our server has no such stream and speaks no Windows Media: the mmsh request reaches it
    // and fails, and so does the mmst attempt after it.
    EXPECT_NE(server.lastRequest().find("GET /europa?WMContentBitrate=150000 "), std::string::npos)
        << server.lastRequest();
    EXPECT_EQ(webview::playingStream(playerView), 0u);
    EXPECT_EQ(webview::playerStatus(playerView), failed);
}

TEST_F(PlayerView, StopEndsPlaybackAndShowsTheStoppedState) {
    server.addStream("/live");
    writePlayerPage(server.url("/live") + "\"");
    openPlayer();
    audio::Handle stream = webview::playingStream(playerView);
    ASSERT_NE(stream, 0u);

    webview::stop(playerView);
    EXPECT_EQ(webview::playingStream(playerView), 0u);
    EXPECT_EQ(audio::activityOf(stream), audio::activity::stopped);
    EXPECT_EQ(webview::playerStatus(playerView), stopped);
}

TEST_F(PlayerView, ReloadStartsTheAddressNowInThePage) {
    server.addStream("/one");
    server.addStream("/two");
    writePlayerPage(server.url("/one") + "\" ");
    openPlayer();
    audio::Handle first = webview::playingStream(playerView);
    ASSERT_NE(first, 0u);

    webview::reload(playerView);
    ASSERT_TRUE(webview::waitForPlayer(playerView, waitMs));
    audio::Handle again = webview::playingStream(playerView);
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, first);
    EXPECT_EQ(audio::activityOf(first), audio::activity::stopped);

    writePlayerPage("  " + server.url("/two") + "\"");
    webview::reload(playerView);
    ASSERT_TRUE(webview::waitForPlayer(playerView, waitMs));
    EXPECT_NE(webview::playingStream(playerView), 0u);
    EXPECT_EQ(audio::activityOf(again), audio::activity::stopped);
    EXPECT_NE(server.lastRequest().find("GET /two "), std::string::npos);
}

TEST_F(PlayerView, AReloadWhileTheFirstPageStillLoadsPlaysThePageWrittenSince) {
    // A station chosen the moment the window shows: the page is rewritten and the view told to
    // reload while its first load of the old page is still under way.
    server.addStream("/live");
    for (int delayMs : {0, 10, 20, 40, 80}) {
        SCOPED_TRACE(delayMs);
        writePlayerPage("");
        webview::createWebView(playerView, 35, 108, 282, 21, playerPage(), 7);
        eventually([] { return false; }, delayMs);
        writePlayerPage(server.url("/live") + "\"");
        webview::reload(playerView);
        EXPECT_TRUE(eventually([&] { return webview::playingStream(playerView) != 0; }, 5000));
    }
}

TEST_F(PlayerView, ReloadAfterStopPlaysAgain) {
    server.addStream("/live");
    writePlayerPage(server.url("/live") + "\"");
    openPlayer();
    webview::stop(playerView);
    webview::reload(playerView);
    ASSERT_TRUE(webview::waitForPlayer(playerView, waitMs));
    EXPECT_NE(webview::playingStream(playerView), 0u);
}

TEST_F(PlayerView, AMissingPageShowsTheEngineErrorThenReloadPlaysThePageWrittenSince) {
    server.addStream("/live");
    openPlayer();
    EXPECT_EQ(webview::playingStream(playerView), 0u);
    EXPECT_EQ(webview::playerStatus(playerView), failed);

    writePlayerPage(server.url("/live") + "\"");
    webview::reload(playerView);
    ASSERT_TRUE(webview::waitForPlayer(playerView, waitMs));
    EXPECT_NE(webview::playingStream(playerView), 0u);
}

struct DeadCase {
    const char* name;
    std::string line; // HOST stands for the server
    // The words after "Ошибка: " (UTF-8), "" for none, nullptr where either will do.
    const char* why;
};

// Printed by name, so that the test's name stays the same from one build to the next.
void PrintTo(const DeadCase& c, std::ostream* out) {
    *out << c.name;
}

class UnplayableAddress : public PlayerView, public testing::WithParamInterface<DeadCase> {};

TEST_P(UnplayableAddress, LeavesNothingPlayingAndShowsTheError) {
    server.addResponse("/page", "text/html", "<html><body>not radio</body></html>");
    server.addResponse("/empty.m3u", "audio/x-mpegurl", "#EXTM3U\r\n");
    server.addResponse("/local.m3u", "audio/x-mpegurl", "file:///etc/hostname\r\n");
    server.addRaw("/hold", "", true);
    std::string line = GetParam().line;
    if (auto at = line.find("HOST"); at != std::string::npos)
        line.replace(at, 4, "127.0.0.1:" + std::to_string(server.port()));
    writePlayerPage(line);
    openPlayer();
    EXPECT_EQ(webview::playingStream(playerView), 0u);
    const char* why = GetParam().why;
    std::string status = webview::playerStatus(playerView);
    if (!why)
        EXPECT_TRUE(startsWith(status, failed)) << status;
    else if (*why)
        EXPECT_EQ(status, failed + ": " + std::string(why));
    else
        EXPECT_EQ(status, failed);
}

const DeadCase deadCases[] = {
    {"not_found", "http://HOST/nothing\"", "не найдено"},
    {"html_page", "http://HOST/page\"", "не аудиопоток"},
    {"no_answer", "http://HOST/hold\"", "нет ответа"},
    {"playlist_without_entries", "http://HOST/empty.m3u\"", ""},
    {"playlist_naming_a_local_file", "http://HOST/local.m3u\"", ""},
    {"refused", "http://127.0.0.1:1/live\"", "отказ сервера"},
    {"local_file", "file:///etc/hostname\"", ""},
    {"empty_line", "", ""},
    {"no_closing_quote", "http://HOST/nothing", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Lines, UnplayableAddress, testing::ValuesIn(deadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The words the status strip shows after "Ошибка: " (UTF-8) for a cause; "" for none.
const char* causeWords(radiotest::PlaylistFailure why) {
    switch (why) {
    case radiotest::PlaylistFailure::noAnswer:
        return "нет ответа";
    case radiotest::PlaylistFailure::refused:
        return "отказ сервера";
    case radiotest::PlaylistFailure::notFound:
        return "не найдено";
    case radiotest::PlaylistFailure::notAudio:
        return "не аудиопоток";
    default:
        return "";
    }
}

// The table the audio engine is held to, through the page: the stand-in leaves playlists to
// the engine and shows why the address itself failed.
TEST_F(PlayerView, PlaylistAddressesPlayTheRightEntryOrShowTheError) {
    for (const auto& c : radiotest::servePlaylistCases(server)) {
        SCOPED_TRACE(c.name);
        writePlayerPage("  " + server.url(c.path) + "\"");
        openPlayer();
        audio::Handle stream = webview::playingStream(playerView);
        std::string status = webview::playerStatus(playerView);
        if (c.tone == 0) {
            EXPECT_EQ(stream, 0u);
            if (c.why == radiotest::PlaylistFailure::any)
                EXPECT_TRUE(startsWith(status, failed)) << status;
            else if (*causeWords(c.why))
                EXPECT_EQ(status, failed + ": " + std::string(causeWords(c.why)));
            else
                EXPECT_EQ(status, failed);
            continue;
        }
        ASSERT_NE(stream, 0u) << status;
        ASSERT_TRUE(eventually(
            [&] { return audio::bytesToSeconds(stream, audio::positionBytes(stream)) > 0.3; }));
        std::array<float, 1024> m{};
        ASSERT_TRUE(audio::fft2048(stream, m.data()));
        double peak = double(std::max_element(m.begin(), m.end()) - m.begin());
        EXPECT_NEAR(peak, radiotest::toneBin(c.tone), 1.0);
    }
}

TEST_F(PlayerView, APlaylistIsFetchedOnce) {
    radiotest::servePlaylistCases(server);
    writePlayerPage(server.url("/list.pls") + "\" ");
    openPlayer();
    EXPECT_NE(webview::playingStream(playerView), 0u) << webview::playerStatus(playerView);
    EXPECT_EQ(server.requestCount("/list.pls"), 1);
}

TEST_F(PlayerView, APageWithoutThePlayerEndsWhatTheViewPlayed) {
    server.addStream("/live");
    writePlayerPage(server.url("/live") + "\"");
    openPlayer();
    audio::Handle stream = webview::playingStream(playerView);
    ASSERT_NE(stream, 0u);

    // Another class id is another control: not ours to play.
    writeFile("plain.htm", "<html><body><object classid=\"CLSID:00000000-0000-0000-0000-"
                           "000000000000\"><param name=\"FileName\" value=\"" +
                               server.url("/live") + "\"></object></body></html>\r\n");
    webview::goTo(playerView, address("plain.htm"));
    ASSERT_TRUE(webview::waitForPlayer(playerView, waitMs));
    EXPECT_EQ(webview::playingStream(playerView), 0u);
    EXPECT_EQ(audio::activityOf(stream), audio::activity::stopped);
    EXPECT_EQ(webview::playerStatus(playerView), failed);
    EXPECT_EQ(webview::currentAddress(playerView), address("plain.htm"));
}

TEST_F(PlayerView, ClassIdIsMatchedWithoutRegardToCase) {
    server.addStream("/live");
    writeFile("lower.htm", "<object classid=\"clsid:22d6f312-b0f6-11d0-94ab-0080c74c7e95\">"
                           "<param name=\"filename\" value=\"" +
                               server.url("/live") + "\"></object>");
    webview::createWebView(playerView, 35, 108, 282, 21, address("lower.htm"));
    ASSERT_TRUE(webview::waitForPlayer(playerView, waitMs));
    EXPECT_NE(webview::playingStream(playerView), 0u);
}

TEST_F(PlayerView, TwoViewsPlayAndStopIndependently) {
    server.addStream("/live");
    writePlayerPage(server.url("/live") + "\"");
    openPlayer();
    writeFile(std::string("индикатор_2.htm"),
              "<html><body style=\"background:#000\"></body></html>");
    webview::createWebView(otherView, 24, 23, 312, 80, address(std::string("индикатор_2.htm")));
    ASSERT_TRUE(webview::waitForPlayer(otherView, waitMs));
    EXPECT_EQ(webview::playingStream(otherView), 0u);

    webview::stop(otherView);
    EXPECT_NE(webview::playingStream(playerView), 0u);
}

TEST_F(PlayerView, ReusingTheNumberReleasesTheOldViewAndItsStream) {
    server.addStream("/live");
    writePlayerPage(server.url("/live") + "\"");
    openPlayer();
    audio::Handle stream = webview::playingStream(playerView);
    ASSERT_NE(stream, 0u);
    webview::createWebView(playerView, 35, 108, 282, 21, "");
    EXPECT_EQ(audio::activityOf(stream), audio::activity::stopped);
    EXPECT_EQ(webview::playingStream(playerView), 0u);
}

} // namespace
