// Station links, "Загрузить" and "Стоп": the player page written, the views, the address entry.
#include "controls.h"
#include "station_hosts.h"
#include "support.h"
#include "support/player_page.h"
#include "text/cp1251.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <vector>

namespace webplayer {
namespace {

using StationTest = testing::ProgramTest;

std::string page(const std::string& addressLine) {
    return radiotest::playerPage(addressLine);
}
// Where a player page's address line starts.
const std::size_t addressAt = radiotest::playerPage("").find("\r\n\r\n") + 2;

int crLfPairs(const std::string& bytes) {
    int pairs = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
         at = bytes.find("\r\n", at + 2))
        ++pairs;
    return pairs;
}

struct StationCase {
    int link;
    std::string pageText;
    std::string entryText;
    const char* indicator;
};

std::vector<StationCase> stationCases() {
    using namespace stations;
    const auto h = [](std::string_view host) { return std::string(host); };
    const char* indicator = "индикатор_2.htm";
    const char* alternate = "новый.htm";
    return {
        {31, "http://" + h(hostWeb31) + ":8000/Loveradio_96_stereo.mp3\" ",
         " http://" + h(hostWeb31) + ":8000/Loveradio_96_stereo.mp3\"", indicator},
        {32, "mms://" + h(hostWeb32) + "/europa?WMContentBitrate=150000\"",
         " mms://" + h(hostWeb32) + "/europa?WMContentBitrate=150000\"", indicator},
        {33, "http://" + h(hostWeb33) + "/nashe.m3u\" ",
         "  http://" + h(hostWeb33) + "/radio.m3u\"", indicator},
        {34, "mms://" + h(hostWeb34) + "/retro_inside?WMContentBitrate=140000\"",
         " mms://" + h(hostWeb34) + "/retro_inside?WMContentBitrate=140000\"", indicator},
        {35, "mms://" + h(hostWeb35) + ":80/maximum?MSWMExt=.asf\"",
         "  mms://" + h(hostWeb35) + ":80/maximum?MSWMExt=.asf\"", indicator},
        {36, "http://" + h(hostWeb36) + ":8000/kissfm.mp3\"",
         "  http://" + h(hostWeb36) + ":8000/kissfm.mp3\"", indicator},
        {37, "http://" + h(hostWeb37) + ":8004/a-rock\"",
         "  http://" + h(hostWeb37) + ":8004/a-rock\"", indicator},
        {38, "http://" + h(hostWeb38) + "/radiomayak_fm\"",
         "  http://" + h(hostWeb38) + "/radiomayak_fm\"", indicator},
        {39, "http://" + h(hostWeb39) + ":8000/folk128.m3u\"",
         "  http://" + h(hostWeb39) + ":8000/folk128.m3u\"", alternate},
        {40, "http://" + h(hostWeb40) + "/listen/Lugaradio_192.m3u\"",
         "  http://" + h(hostWeb40) + "/listen/Lugaradio_192.m3u\"", alternate},
        {41, "http://" + h(hostWeb41) + ":8128/\"", "  http://" + h(hostWeb41) + ":8128/\"",
         alternate},
        {42, "http://" + h(hostWeb42) + "/asx.asx?uid=55921&amp;bit=128\"",
         "  http://" + h(hostWeb42) + "/asx.asx?uid=55921&amp;bit=128\"", alternate},
        {43, "http://" + h(hostWeb43) + ":8111/makkirus128.mp3\"",
         "  http://" + h(hostWeb43) + ":8111/makkirus128.mp3\"", alternate},
        {44, "mms://" + h(hostWeb44) + "/novoeradio\"", "  mms://" + h(hostWeb44) + "/novoeradio\"",
         alternate},
        {45, "http://" + h(hostWeb45) + ":8080/radio-perec\"",
         "  http://" + h(hostWeb45) + ":8080/radio-perec\"", alternate},
        {46, "http://" + h(hostWeb46) + ":8000/radio13-128-mp3\"",
         "  http://" + h(hostWeb46) + ":8000/radio13-128-mp3\"", alternate},
    };
}

TEST_F(StationTest, EveryStationLinkWritesItsPageShowsItsIndicatorAndItsEntryText) {
    for (const StationCase& c : stationCases()) {
        SCOPED_TRACE(c.link);
        ASSERT_EQ(click(c.link), Next::carryOn);
        const std::string written = playerPage();
        EXPECT_EQ(written, page(c.pageText));
        EXPECT_EQ(toolkit::text(control::addressEntry), c.entryText);
        EXPECT_EQ(webview::currentAddress(control::indicatorView),
                  "file://localhost/" + programFolder() + std::string(c.indicator));
        EXPECT_EQ(webview::currentAddress(control::playerView),
                  "file://localhost/" + programFolder() + std::string("фаил.htm"));
    }
}

TEST_F(StationTest, TheSameLinkTwiceWritesTheSameBytes) {
    ASSERT_EQ(click(36), Next::carryOn);
    const std::string first = playerPage();
    ASSERT_EQ(click(36), Next::carryOn);
    EXPECT_EQ(playerPage(), first);
}

TEST_F(StationTest, LoadWritesTheAddressEntryAsItStandsClosedWhenItHasNoQuote) {
    struct LoadCase {
        const char* what;
        std::optional<std::string> entry; // nullopt: as start-up left it
        std::string addressLine;
    };
    const LoadCase cases[] = {
        {"default text", std::nullopt, "          http://127.0.0.1:8000/live\""},
        {"empty entry", std::string(), ""},
        // Without any quote the FileName value would stay open into the last line.
        {"no closing quote", std::string("http://127.0.0.1:9/typed"), "http://127.0.0.1:9/typed\""},
        {"blanks, no quote", std::string("   http://127.0.0.1:9/typed  "),
         "   http://127.0.0.1:9/typed  \""},
        {"a quote inside", std::string("http://127.0.0.1:9/a\"b"), "http://127.0.0.1:9/a\"b"},
        {"blanks only", std::string("   "), "   "},
        {"Russian text", std::string("  радио \"1\""), text::cp("  радио \"1\"")},
        // The page is read as cp1251: what it lacks goes as character references.
        {"every script", std::string("http://127.0.0.1:9/日本 café\""),
         "http://127.0.0.1:9/&#x65E5;&#x672C; caf&#xE9;\""},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.entry) toolkit::setText(control::addressEntry, *c.entry);
        const std::string before = toolkit::text(control::addressEntry);
        ASSERT_EQ(click(control::load), Next::carryOn);
        const std::string written = playerPage();
        EXPECT_EQ(written, page(c.addressLine));
        EXPECT_EQ(toolkit::text(control::addressEntry), before);
        EXPECT_EQ(webview::currentAddress(control::indicatorView),
                  "file://localhost/" + programFolder() + std::string("новый.htm"));
    }
}

TEST_F(StationTest, EmptyEntryMakesFiveLinesAllTheSame) {
    toolkit::setText(control::addressEntry, "");
    ASSERT_EQ(click(control::load), Next::carryOn);
    const std::string written = playerPage();
    EXPECT_NE(written.find(R"(value=")"
                           "\r\n\r\n/></object>"),
              std::string::npos);
    EXPECT_EQ(crLfPairs(written), 5);
    EXPECT_EQ(written.size(), 346u); // the page around the address line
}

TEST_F(StationTest, LoadAfterNasheRadioPlaysTheEntryTextWithItsRadioPath) {
    ASSERT_EQ(click(33), Next::carryOn);
    EXPECT_NE(playerPage().find("/nashe.m3u\" \r\n"), std::string::npos);
    ASSERT_EQ(click(control::load), Next::carryOn);
    const std::string entry = "  http://" + std::string(stations::hostWeb33) + "/radio.m3u\"";
    EXPECT_EQ(playerPage(), page(entry));
}

TEST_F(StationTest, StopLeavesPageAndEntryAndShowsTheIdlePage) {
    ASSERT_EQ(click(31), Next::carryOn);
    const std::string written = playerPage();
    toolkit::setText(control::addressEntry, "typed meanwhile");
    ASSERT_EQ(click(control::stop), Next::carryOn);
    EXPECT_EQ(playerPage(), written);
    EXPECT_EQ(toolkit::text(control::addressEntry), "typed meanwhile");
    EXPECT_EQ(webview::currentAddress(control::indicatorView),
              "file://localhost/" + programFolder() + std::string("фон_11.htm"));
}

TEST_F(StationTest, PageIsReplacedWholeAndNoHelperFileStays) {
    ASSERT_EQ(click(46), Next::carryOn);
    ASSERT_EQ(click(31), Next::carryOn);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(programFolder())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 5); // the three display pages, their script and the player page
    EXPECT_EQ(playerPage().substr(addressAt, 4), "http");
}

TEST_F(StationTest, APageThatCannotBeWrittenIsPassedOver) {
    // A folder where the page should be: the page cannot replace it, also not for root.
    testing::makeFolder(programFolder() + "фаил.htm/x");
    ASSERT_EQ(click(36), Next::carryOn);
    EXPECT_TRUE(std::filesystem::is_directory(programFolder() + "фаил.htm/x"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(programFolder())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 5); // nothing left behind
    EXPECT_EQ(toolkit::text(control::addressEntry),
              "  http://" + std::string(stations::hostWeb36) + ":8000/kissfm.mp3\"");
}

// The listener's stations.conf, in place before the program starts.
class UserStationsTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(config_.file("radioplayers"));
        std::ofstream(config_.file("radioplayers/stations.conf"))
            << "hostWeb36 = 127.0.0.2\nhostWeb37 = not/a/host\n";
        ::setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
        ProgramTest::SetUp();
    }

  private:
    radiotest::TempDir config_;
};

TEST_F(UserStationsTest, AStationLinkWritesTheListenersHost) {
    ASSERT_EQ(click(36), Next::carryOn);
    EXPECT_EQ(playerPage(), page("http://127.0.0.2:8000/kissfm.mp3\""));
    EXPECT_EQ(toolkit::text(control::addressEntry), "  http://127.0.0.2:8000/kissfm.mp3\"");
    ASSERT_EQ(click(37), Next::carryOn); // its line was refused: the built-in host stays
    EXPECT_EQ(playerPage(), page("http://127.0.0.1:8004/a-rock\""));
}

} // namespace
} // namespace webplayer
