// Start-up: the window and its controls, and what the settings file gives them.
#include "player_fixture.h"
#include "visual_constants.h"

#include "station_hosts.h"

#include <cmath>

namespace streamplayer {
namespace {

using testing::cp;
using testing::PlayerTest;

class StartupTest : public PlayerTest {};

TEST_F(StartupTest, WithoutSettingsFile) {
    start();
    EXPECT_TRUE(toolkit::isWindowVisible(window::player));
    EXPECT_EQ(toolkit::clientWidth(window::player), 410);
    EXPECT_EQ(toolkit::clientHeight(window::player), 230);
    EXPECT_EQ(toolkit::text(control::volumeLabel), "50");
    EXPECT_EQ(state().volumeLevel, 50);
    EXPECT_FLOAT_EQ(audio::volume(), 0.5f);
    EXPECT_EQ(state().chosenFile, "");
    EXPECT_EQ(state().trackIndex, 0);
    EXPECT_EQ(state().currentStream, 0u);
    EXPECT_FALSE(toolkit::isChecked(control::autoAdvanceBox));
    EXPECT_EQ(state().levelColour, toolkit::rgb(53, 246, 12));
    EXPECT_EQ(state().spectrumColour, toolkit::rgb(1, 72, 187));
}

struct SettingsCase {
    const char* name;
    const char* file; // UTF-8
    const char* volumeLabel;
    int volumeLevel;
    const char* chosenFile;
    int trackIndex;
};

TEST_F(StartupTest, ValuesFromSettingsFile) {
    const SettingsCase cases[] = {
        {"volume 70", "Громкость = 70\r\n", "70", 70, "Нет", 0},
        {"blanks around", "Громкость =\t 70 \t\r\n", "70", 70, "Нет", 0},
        {"empty file", "", "Нет", 0, "Нет", 0},
        {"missing keys", "other = 1\r\n", "Нет", 0, "Нет", 0},
        {"odd volume", "Громкость = 51\r\n", "51", 51, "Нет", 0},
        {"volume above range", "Громкость = 150\r\n", "150", 150, "Нет", 0},
        {"negative volume", "Громкость = -4\r\n", "-4", -4, "Нет", 0},
        {"volume with a tail", "Громкость = 64abc\r\n", "64abc", 64, "Нет", 0},
        {"all three", "Громкость = 64\r\nПуть = /no/such/a.mp3\r\nПозиция = 2\r\n", "64", 64,
         "/no/such/a.mp3", 2},
        {"empty path", "Путь = \r\nПозиция = -3\r\n", "Нет", 0, "", -3},
        {"hexadecimal position", "Позиция = $A\r\n", "Нет", 0, "Нет", 10},
        {"position without a number", "Позиция = Нет\r\n", "Нет", 0, "Нет", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWithSettings(c.file);
        EXPECT_EQ(toolkit::text(control::volumeLabel), std::string(c.volumeLabel));
        EXPECT_EQ(state().volumeLevel, c.volumeLevel);
        // The fraction reaches the output as it is, also outside 0..1.
        EXPECT_FLOAT_EQ(audio::volume(), float(c.volumeLevel / 100.0));
        EXPECT_EQ(state().chosenFile, std::string(c.chosenFile));
        EXPECT_EQ(state().trackIndex, c.trackIndex);
    }
}

TEST_F(StartupTest, ReadingLeavesSettingsFileAlone) {
    const std::string content = cp("Громкость=70\n");
    testing::writeFile("vol.pcs", content);
    start();
    EXPECT_EQ(testing::readFile("vol.pcs"), content);
}

struct ControlCase {
    int number;
    int x, y, width, height;
    const char* text; // UTF-8; nullptr: not a text control
};

TEST_F(StartupTest, EveryControlAtItsPlace) {
    start();
    const ControlCase cases[] = {
        {302, 15, 96, 385, 9, nullptr},
        {1, 0, 0, 0, 0, ""},
        {218, 24, 190, 30, 15, "Vol -"},
        {219, 59, 190, 30, 15, "Vol +"},
        {221, 20, 138, 70, 15, "A-ROCK"},
        {222, 100, 138, 70, 15, "Kiss FM"},
        {223, 180, 138, 70, 15, "Makkirus"},
        {224, 260, 138, 70, 15, "Радио 13"},
        {225, 330, 138, 70, 15, "Luga Radio"},
        {226, 20, 210, 180, 15, "Show / Hide playlist mp3"},
        {240, 270, 163, 55, 15, "Playlist FM"},
        {241, 340, 163, 55, 15, "Load FM"},
        {242, 100, 190, 20, 15, "50"},
        {243, 20, 236, 370, 15, ""},
        {227, 110, 111, 55, 15, "Open mp3"},
        {228, 45, 111, 25, 15, "Play"},
        {229, 180, 111, 33, 15, "Pause"},
        {230, 120, 8, 270, 15, ""},
        {231, 388, 8, 10, 15, "?"},
        {232, 388, 111, 10, 12, "#"},
        {233, 318, 111, 45, 15, "00:00"},
        {234, 375, 111, 10, 12, "#"},
        {235, 240, 111, 60, 15, "0:00  minute"},
        {236, 10, 111, 25, 15, "<<<<"},
        {237, 75, 111, 25, 15, ">>>>"},
        {238, 10, 8, 110, 15, "Information"},
        {444, 132, 189, 270, 15, nullptr},
        {2, 15, 253, 380, 330, nullptr},
        {5, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(toolkit::controlExists(c.number));
        const auto r = toolkit::controlRect(c.number);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        // The folder label is created with a text and the scan then writes the folder into it.
        if (c.text && c.number != control::folderLabel) {
            EXPECT_EQ(toolkit::text(c.number), std::string(c.text));
        }
    }
    EXPECT_EQ(toolkit::text(control::addressEntry),
              "http://" + std::string(stations::hostBluemars) + ":8020");
}

TEST_F(StartupTest, SpectrumBarsSideBySide) {
    start();
    for (int k = 0; k <= barLastIndex; ++k) {
        const auto r = toolkit::controlRect(control::firstBar + k);
        EXPECT_EQ(r.x, 10 + 9 * k);
        EXPECT_EQ(r.y, 22);
        EXPECT_EQ(r.width, 8);
        EXPECT_EQ(r.height, 70);
    }
    EXPECT_EQ(toolkit::controlRect(345).x + 8, 396);
    EXPECT_EQ(toolkit::imageWidth(image::skin), 410);
    EXPECT_EQ(toolkit::imageHeight(image::skin), 600);
}

// Colour distance, to find text pixels among anti-aliased ones.
int distance(toolkit::Colour a, toolkit::Colour b) {
    return std::abs(toolkit::red(a) - toolkit::red(b)) +
           std::abs(toolkit::green(a) - toolkit::green(b)) +
           std::abs(toolkit::blue(a) - toolkit::blue(b));
}

// Whether some pixel inside the control is close to the colour.
bool showsColour(int control, toolkit::Colour colour) {
    int width = 0, height = 0;
    const auto pixels = toolkit::grabWindow(window::player, width, height);
    const auto r = toolkit::controlRect(control);
    for (int y = r.y; y < r.y + r.height && y < height; ++y)
        for (int x = r.x; x < r.x + r.width && x < width; ++x) {
            const auto p = pixels[std::size_t(y) * width + x];
            const auto c = toolkit::rgb(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
            if (distance(c, colour) < 60) return true;
        }
    return false;
}

TEST_F(StartupTest, TextColoursAndHover) {
    start();
    const auto blue = toolkit::rgb(1, 161, 254), grey = toolkit::rgb(129, 129, 129);
    const auto red = toolkit::rgb(255, 0, 0);
    EXPECT_TRUE(showsColour(control::volumeDown, blue));
    EXPECT_TRUE(showsColour(control::previousTrack, blue));
    EXPECT_TRUE(showsColour(control::captionLabel, blue));
    EXPECT_TRUE(showsColour(control::quickKissFm, grey));
    EXPECT_TRUE(showsColour(control::addressEntry, grey));
    EXPECT_FALSE(showsColour(control::quickKissFm, red));
    toolkit::hoverControl(control::quickKissFm, true);
    EXPECT_TRUE(showsColour(control::quickKissFm, red));
    toolkit::hoverControl(control::quickKissFm, false);
    EXPECT_FALSE(showsColour(control::quickKissFm, red));
    // Opaque backgrounds: the skin's dark colour under the links, black in the panel.
    const auto link = toolkit::controlRect(control::quickKissFm);
    EXPECT_EQ(toolkit::grabPixel(window::player, link.x + 1, link.y + 1), toolkit::rgb(29, 26, 26));
    const auto total = toolkit::controlRect(control::totalLabel);
    EXPECT_EQ(toolkit::grabPixel(window::player, total.x + total.width - 1, total.y + 1),
              toolkit::rgb(0, 0, 0));
}

} // namespace
} // namespace streamplayer
