// The station catalogue window, driven through the toolkit as a user would.
#include "catalogue.h"
#include "display_fixture.h"
#include "stations.h"

#include "station_hosts.h"
#include "text/cp1251.h"

#include <set>

namespace displaytest {
namespace {

constexpr int keyDown = 0x01000015; // Qt::Key_Down
constexpr int keyUp = 0x01000013;   // Qt::Key_Up
const std::set<int> blankRows{0, 9, 26, 33, 38, 43, 46, 47, 48, 49, 50, 51, 52, 53};

std::string http(std::string_view host, const std::string& rest) {
    return "http://" + std::string(host) + rest;
}

class CatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        openPlayerWindow();
        runCommand(control::catalogueLink);
    }
    void TearDown() override {
        toolkit::closeWindow(window::catalogue);
        audio::freeStream(state().currentStream);
        resetState();
    }
    // The event loop's dispatch.
    static void dispatch(const toolkit::Event& e) { runCommand(e.control, e.type); }
    std::string caption() const { return toolkit::text(control::captionLabel); }
    std::string played() const { return toolkit::text(control::addressEntry); }
};

TEST_F(CatalogueTest, WindowHeaderAndListSitWhereTheyBelong) {
    ASSERT_TRUE(toolkit::isWindowOpen(window::catalogue));
    EXPECT_EQ(toolkit::clientWidth(window::catalogue), 450);
    EXPECT_EQ(toolkit::clientHeight(window::catalogue), 480);
    const auto header = toolkit::controlRect(control::catalogueHeader);
    EXPECT_EQ(std::tie(header.x, header.y, header.width, header.height),
              std::make_tuple(0, 0, 450, 100));
    const auto list = toolkit::controlRect(control::catalogueList);
    EXPECT_EQ(std::tie(list.x, list.y, list.width, list.height), std::make_tuple(5, 100, 440, 350));
    // The margins show the window's own colour; the header shows the picture.
    EXPECT_EQ(toolkit::grabPixel(window::catalogue, 2, 300), toolkit::rgb(13, 13, 13));
    EXPECT_EQ(toolkit::grabPixel(window::catalogue, 200, 470), toolkit::rgb(13, 13, 13));
    EXPECT_EQ(toolkit::grabPixel(window::catalogue, 100, 50),
              toolkit::imagePixel(image::catalogueHeader, 100, 50));
    EXPECT_EQ(toolkit::imageWidth(image::catalogueHeader), 450);
    EXPECT_EQ(toolkit::imageHeight(image::catalogueHeader), 100);
}

TEST_F(CatalogueTest, ColumnTitlesAndFiftyFourRows) {
    EXPECT_EQ(toolkit::cellText(control::catalogueList, -1, 0),
              std::string("   http  адресс  FM  радиостанций"));
    EXPECT_EQ(toolkit::cellText(control::catalogueList, -1, 1), std::string("Название"));
    ASSERT_EQ(toolkit::rowCount(control::catalogueList), 54);
    EXPECT_EQ(toolkit::selectedRow(control::catalogueList), -1);
    int stations = 0;
    for (int row = 0; row < 54; ++row) {
        const std::string address = toolkit::cellText(control::catalogueList, row, 0);
        const std::string name = toolkit::cellText(control::catalogueList, row, 1);
        if (blankRows.count(row)) {
            EXPECT_EQ(address, "") << row;
            EXPECT_EQ(name, "") << row;
        } else {
            ++stations;
            EXPECT_EQ(address.rfind("http://", 0), 0u) << row;
            EXPECT_NE(name, "") << row;
        }
    }
    EXPECT_EQ(stations, 40);
}

struct RowCase {
    int row;
    std::string address;
    std::string name;
};

TEST_F(CatalogueTest, RowsCarryTheirAddressesAndNames) {
    using namespace stations;
    const std::vector<RowCase> cases{
        {1, http(hostCatalogue1, ":9500"), std::string("Радио ") + std::string(brandCatalogue1)},
        {2, http(hostCatalogue2, ":9000"), std::string(brandCatalogue2)},
        {3, http(hostCatalogue3, ":8000/europaplus128"), "Europa Plus"},
        {5, http(hostCatalogue5, ":8000/Loveradio_96_stereo.mp3"), std::string("Love радио")},
        {13, http(hostCatalogue13, "/256.mp3"), std::string("Новое Чистое Радио")},
        {21, http(hostCatalogue21, ":8888/eradio_hi"), std::string("Радио «Є»")},
        {25, http(hostCatalogue25, ":8800/"), std::string("Радио Шансон (Россия)")},
        {27, http(hostCatalogue27, ":8400"),
         "C H R O M A N O V A  FM presents Ambient and Chillout Sets 247"},
        {31, http(hostCatalogue31, ":8211"),
         "247online HQ High Quality radio - " + std::string(brandCatalogue31)},
        {32, http(hostCatalogue32, ":9800"),
         std::string(brandCatalogue1) + " IDEA Channel  Intelligent Digital Experimental Sound "},
        {41, http(hostCatalogue41, ":14700"),
         std::string(brandCatalogue41) + " 80 - Freestyle Express 128k"},
        {42, http(hostCatalogue42, ":13900"),
         std::string(brandCatalogue42) + " - 90s Dance Hits 128k"},
        {44, http(hostCatalogue44, ":9000"), "A9 RADIO"},
        {45, http(hostCatalogue45, ""), std::string("Индия Bollywood Music Radio")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toolkit::cellText(control::catalogueList, c.row, 0), c.address) << c.row;
        EXPECT_EQ(toolkit::cellText(control::catalogueList, c.row, 1), c.name) << c.row;
    }
}

TEST_F(CatalogueTest, Row15IsQuickStation224AndRow35TheEntrysStartText) {
    ASSERT_NE(quickStation(control::quickRadio13), nullptr);
    EXPECT_EQ(toolkit::cellText(control::catalogueList, 15, 0),
              quickStation(control::quickRadio13)->address);
    EXPECT_EQ(toolkit::cellText(control::catalogueList, 15, 1),
              quickStation(control::quickRadio13)->name);
    EXPECT_EQ(toolkit::cellText(control::catalogueList, 35, 0), defaultStreamAddress());
    EXPECT_EQ(defaultStreamAddress(), http(stations::hostBluemars, ":8020"));
}

TEST_F(CatalogueTest, ClickPlaysTheRowAndShowsItsNameFirst) {
    toolkit::clickListEntry(control::catalogueList, 15);
    drainEvents(dispatch);
    EXPECT_EQ(toolkit::selectedRow(control::catalogueList), 15);
    EXPECT_EQ(caption(), std::string("Радио 13"));
    EXPECT_EQ(played(), toolkit::cellText(control::catalogueList, 15, 0));
}

TEST_F(CatalogueTest, DoubleClickOnABlankRowPlaysTheEmptyAddress) {
    toolkit::setText(control::addressEntry, "http://before");
    toolkit::clickListEntry(control::catalogueList, 9, true);
    drainEvents(dispatch);
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(played(), "");
    EXPECT_EQ(state().currentStream.load(), 0u);
}

TEST_F(CatalogueTest, EventWithNoRowSelectedShowsTheColumnTitle) {
    toolkit::setText(control::addressEntry, "http://before");
    ASSERT_EQ(toolkit::selectedRow(control::catalogueList), -1);
    catalogueRowChosen();
    EXPECT_EQ(caption(), std::string("Название"));
    EXPECT_EQ(played(), "");
    EXPECT_EQ(state().currentStream.load(), 0u);
}

TEST_F(CatalogueTest, ArrowKeysPlayEachRowInTurn) {
    toolkit::clickListEntry(control::catalogueList, 0);
    drainEvents(dispatch);
    ASSERT_EQ(toolkit::selectedRow(control::catalogueList), 0);
    for (int row = 1; row < 54; ++row) {
        toolkit::pressKey(control::catalogueList, keyDown);
        drainEvents(dispatch);
        ASSERT_EQ(toolkit::selectedRow(control::catalogueList), row);
        EXPECT_EQ(caption(), toolkit::cellText(control::catalogueList, row, 1)) << row;
        EXPECT_EQ(played(), toolkit::cellText(control::catalogueList, row, 0)) << row;
    }
    for (int row = 52; row >= 44; --row) {
        toolkit::pressKey(control::catalogueList, keyUp);
        drainEvents(dispatch);
    }
    EXPECT_EQ(caption(), "A9 RADIO");
    EXPECT_EQ(played(), http(stations::hostCatalogue44, ":9000"));
}

TEST_F(CatalogueTest, OpeningAgainRebuildsItWithNothingSelected) {
    toolkit::clickListEntry(control::catalogueList, 20);
    drainEvents(dispatch);
    ASSERT_EQ(toolkit::selectedRow(control::catalogueList), 20);
    toolkit::clickControl(control::catalogueLink);
    drainEvents(dispatch);
    EXPECT_TRUE(toolkit::isWindowOpen(window::catalogue));
    EXPECT_EQ(toolkit::selectedRow(control::catalogueList), -1);
    EXPECT_EQ(toolkit::rowCount(control::catalogueList), 54);
    EXPECT_FALSE(std::filesystem::exists("vol.pcs"));
}

TEST_F(CatalogueTest, ClosingWritesTheSettingsFileAndPlaybackGoesOn) {
    toolkit::requestClose(window::catalogue);
    ASSERT_TRUE(serveUntil([] { return !toolkit::isWindowOpen(window::catalogue); }, 3000, dispatch,
                           handleClose));
    EXPECT_TRUE(std::filesystem::exists("vol.pcs"));
    EXPECT_TRUE(toolkit::isWindowOpen(window::player));
}

} // namespace
} // namespace displaytest
