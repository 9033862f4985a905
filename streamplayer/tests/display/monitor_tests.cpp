// The monitor thread's drawing, texts and a cycle over a real playing stream.
#include "display_fixture.h"
#include "monitor.h"

#include "support/test_media.h"
#include "text/cp1251.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>

#include <sys/types.h>

namespace displaytest {
namespace {

constexpr toolkit::Colour grey = toolkit::rgb(17, 17, 17);
constexpr toolkit::Colour black = toolkit::rgb(0, 0, 0);

bool isBarCutRow(int y) {
    return y >= 2 && y <= 66 && (y - 2) % 4 == 0;
}

class MonitorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetState();
        openPlayerWindow();
    }
    void TearDown() override {
        audio::freeStream(state().currentStream);
        resetState();
    }
};

// ---- Bar image ------------------------------------------------------------------------------

struct BarCase {
    float magnitude;
    int height;
};

void PrintTo(const BarCase& c, std::ostream* out) {
    *out << "magnitude " << c.magnitude << ", " << c.height << " rows";
}

class BarImage : public MonitorTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarImage, GrowsFromTheBottomCutIntoThreePixelSegments) {
    const auto [magnitude, height] = GetParam();
    EXPECT_EQ(barHeightFor(magnitude), height);
    drawBar(magnitude);
    ASSERT_EQ(toolkit::imageWidth(image::bar), barWidth);
    ASSERT_EQ(toolkit::imageHeight(image::bar), barHeight);
    const toolkit::Colour bar = state().spectrumColour;
    for (int y = 0; y < barHeight; ++y) {
        const toolkit::Colour expected = isBarCutRow(y)            ? black
                                         : y >= barHeight - height ? bar
                                                                   : grey;
        for (int x = 0; x < barWidth; ++x)
            ASSERT_EQ(toolkit::imagePixel(image::bar, x, y), expected) << "x " << x << " y " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Magnitudes, BarImage,
                         ::testing::Values(BarCase{0.0f, 0}, BarCase{0.01f, 18}, BarCase{0.16f, 70},
                                           BarCase{4.0f, 70}));

TEST_F(MonitorTest, BarOfOneHundredthCoversRows52To69CutAt66_62_58_54) {
    drawBar(0.01f);
    const toolkit::Colour bar = state().spectrumColour;
    for (int y : {52, 53, 55, 56, 57, 59, 60, 61, 63, 64, 65, 67, 68, 69})
        EXPECT_EQ(toolkit::imagePixel(image::bar, 3, y), bar) << y;
    for (int y : {54, 58, 62, 66})
        EXPECT_EQ(toolkit::imagePixel(image::bar, 3, y), black) << y;
    EXPECT_EQ(toolkit::imagePixel(image::bar, 3, 51), grey);
}

TEST_F(MonitorTest, BarUsesTheSpectrumColourOfTheMoment) {
    state().spectrumColour = toolkit::rgb(53, 246, 12);
    drawBar(0.16f);
    EXPECT_EQ(toolkit::imagePixel(image::bar, 0, 69), toolkit::rgb(53, 246, 12));
    EXPECT_EQ(toolkit::imagePixel(image::bar, 7, 0), toolkit::rgb(53, 246, 12));
}

TEST(BarHeight, RoundsHalfToEvenAndHoldsNonsenseInRange) {
    EXPECT_EQ(barHeightFor(0.0f), 0);
    EXPECT_EQ(barHeightFor(0.15f), 70); // sqrt(0.15) * 180 = 69.71
    EXPECT_EQ(barHeightFor(0.14f), 67);
    EXPECT_EQ(barHeightFor(-1.0f), 0); // no real FFT gives this; no undefined conversion
    EXPECT_EQ(barHeightFor(1e30f), 70);
}

// ---- Level strip ----------------------------------------------------------------------------

struct LevelCase {
    std::uint32_t word;
    int top, bottom; // coloured length of each row, before the cut at the image's edge
};

void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << "word 0x" << std::hex << c.word << std::dec;
}

class LevelImage : public MonitorTest, public ::testing::WithParamInterface<LevelCase> {};

toolkit::Colour expectedLevelPixel(int x, int y, int top, int bottom, toolkit::Colour colour) {
    const bool divider = x <= levelFullLength - 8 && (levelFullLength - 8 - x) % 8 == 0;
    if (divider) return black;
    const bool topRow = y < levelBarHeight, bottomRow = y >= 6 && y < 6 + levelBarHeight;
    if (!topRow && !bottomRow) return black;
    const int length = topRow ? top : bottom;
    if (x < length) return colour;
    return x < levelFullLength ? grey : black;
}

TEST_P(LevelImage, TopRowHighHalfBottomRowLowHalfWithDividers) {
    const auto [word, top, bottom] = GetParam();
    drawLevelStrip(word);
    ASSERT_EQ(toolkit::imageWidth(image::level), levelImageWidth);
    ASSERT_EQ(toolkit::imageHeight(image::level), levelImageHeight);
    const toolkit::Colour colour = state().levelColour;
    for (int y = 0; y < levelImageHeight; ++y)
        for (int x = 0; x < levelImageWidth; ++x)
            ASSERT_EQ(toolkit::imagePixel(image::level, x, y),
                      expectedLevelPixel(x, y, top, bottom, colour))
                << "x " << x << " y " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Words, LevelImage,
    ::testing::Values(LevelCase{0x80008000u, 380, 380}, LevelCase{0x40004000u, 190, 190},
                      LevelCase{0xFFFFFFFFu, 759, 759}, LevelCase{0x80000000u, 380, 0},
                      LevelCase{0x00004000u, 0, 190}, LevelCase{0x00000000u, 0, 0}));

TEST_F(MonitorTest, FailureWordColoursTheColumnsPastFullScale) {
    drawLevelStrip(0xFFFFFFFFu);
    for (int x = 380; x < levelImageWidth; ++x) {
        EXPECT_EQ(toolkit::imagePixel(image::level, x, 0), state().levelColour.load()) << x;
        EXPECT_EQ(toolkit::imagePixel(image::level, x, 8), state().levelColour.load()) << x;
        EXPECT_EQ(toolkit::imagePixel(image::level, x, 4), black) << x;
    }
}

// ---- Texts ----------------------------------------------------------------------------------

struct TitleCase {
    const char* name;
    std::string metadata;
    std::string shown;
};

// Printed by name, so that the test's name stays the same from one build to the next.
void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << c.name;
}

class TitleCut : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleCut, SkipsThirteenKeepsFortyPadsWithFiveBlanks) {
    EXPECT_EQ(titleFromMetadata(GetParam().metadata), GetParam().shown);
}

const std::string blanks = "     ";
INSTANTIATE_TEST_SUITE_P(
    Metadata, TitleCut,
    ::testing::Values(
        TitleCase{"ShortTitleEndsAtItsClosingNotAtTheNextField",
                  "StreamTitle='Artist - Song';StreamUrl='http://example.org/';",
                  blanks + "Artist - Song" + blanks},
        TitleCase{"CyrillicTitleBeforeAnEmptyStreamUrl",
                  "StreamTitle='Кино - Группа крови';StreamUrl='';",
                  blanks + "Кино - Группа крови" + blanks},
        TitleCase{"AnApostropheInsideTheTitleStays", "StreamTitle='Guns N' Roses - Don't Cry';",
                  blanks + "Guns N' Roses - Don't Cry" + blanks},
        TitleCase{"WithoutItsClosingTheFortyCutStays",
                  "StreamTitle='Artist - Song StreamUrl=http://example.org/",
                  blanks + "Artist - Song StreamUrl=http://example.o" + blanks},
        TitleCase{"LongTitleBeforeItsClosingKeepsItsFirstForty",
                  "StreamTitle='0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ';"
                  "StreamUrl='';",
                  blanks + "0123456789abcdefghijklmnopqrstuvwxyzABCD" + blanks},
        TitleCase{"LongTitleKeepsItsFirstForty",
                  "StreamTitle='0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ';",
                  blanks + "0123456789abcdefghijklmnopqrstuvwxyzABCD" + blanks},
        TitleCase{"EmptyTitle", "StreamTitle='';StreamUrl='x';", blanks + blanks},
        TitleCase{"ExactlyThirteenLeavesTheBlanks", "StreamTitle='", blanks + blanks},
        TitleCase{"ShorterThanThirteenLeavesTheBlanks", "Title", blanks + blanks},
        TitleCase{"EmptyText", "", blanks + blanks},
        TitleCase{"EveryScriptStandsAsItIs", "StreamTitle='Beyoncé - Halo 日本の歌 مرحبا';",
                  blanks + "Beyoncé - Halo 日本の歌 مرحبا" + blanks},
        TitleCase{"FortyCountsCharactersNotBytes",
                  "StreamTitle='ΕλληνικάΕλληνικάΕλληνικάΕλληνικάΕλληνικάΕλληνικά';",
                  blanks + "ΕλληνικάΕλληνικάΕλληνικάΕλληνικάΕλληνικά" + blanks},
        TitleCase{"TheCutNeverSplitsACharacter",
                  "StreamTitle='0123456789012345678901234567890123456789日本';",
                  blanks + "0123456789012345678901234567890123456789" + blanks},
        TitleCase{
            "FortyWideCharacters",
            "StreamTitle='"
            "日本の歌日本の歌日本の歌日本の歌日本の歌日本の歌日本の歌日本の歌日本の歌日本の歌日本'"
            ";",
            blanks +
                "日本の歌日本の歌日本の歌日本の歌日本の歌日本の歌日本の歌日本の歌日本の歌日本の歌" +
                blanks},
        TitleCase{"NothingAfterAZeroByte", std::string("StreamTitle='Song';\0\0junk", 25),
                  blanks + "Song" + blanks},
        TitleCase{"AClosingAfterAZeroByteDoesNotCount", std::string("StreamTitle='Song\0';", 20),
                  blanks + "Song" + blanks}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElapsedText, MinutesColonTwoDigitSeconds) {
    const std::array<std::pair<int, const char*>, 7> cases{{{0, "0:00"},
                                                            {5, "0:05"},
                                                            {59, "0:59"},
                                                            {75, "1:15"},
                                                            {600, "10:00"},
                                                            {3725, "62:05"},
                                                            {360000, "6000:00"}}};
    for (const auto& [seconds, shown] : cases)
        EXPECT_EQ(elapsedText(seconds), shown) << seconds;
}

// ---- Whole cycles ---------------------------------------------------------------------------

// Height of bar k as the window shows it, from the topmost row of the bar's colour. The bars'
// top row lies under the title and caption labels (y 8..22), so a full bar reads 69.
constexpr int fullOnScreen = barHeight - 1;
int shownBarHeight(int k) {
    int width = 0, height = 0;
    const auto pixels = toolkit::grabWindow(window::player, width, height);
    const int x = barFirstX + k * (barWidth + barGap) + 3;
    const toolkit::Colour c = state().spectrumColour;
    const std::uint32_t wanted = 0xFF000000u | std::uint32_t(toolkit::red(c)) << 16 |
                                 std::uint32_t(toolkit::green(c)) << 8 |
                                 std::uint32_t(toolkit::blue(c));
    for (int y = 0; y < barHeight; ++y)
        if ((pixels[std::size_t((barTop + y) * width + x)] | 0xFF000000u) == wanted)
            return barHeight - y;
    return 0;
}

TEST_F(MonitorTest, WithoutAStreamBarsFollowTheBufferAndTheElapsedLabelShowsZero) {
    std::vector<float> buffer(spectrumBufferSize, 0.0f);
    buffer[0] = 0.16f;
    buffer[7] = 0.01f;
    buffer[42] = 0.0025f; // 9 px
    buffer[43] = 0.16f;   // past the last bar: never drawn
    toolkit::setText(control::titleLabel, "kept");
    runMonitorCycle(buffer.data());
    // Each control keeps the picture drawn for it, though all share one scratch image.
    EXPECT_EQ(shownBarHeight(0), fullOnScreen);
    EXPECT_EQ(shownBarHeight(7), 18);
    EXPECT_EQ(shownBarHeight(42), 9);
    EXPECT_EQ(shownBarHeight(1), 0);
    EXPECT_EQ(shownBarHeight(41), 0);
    EXPECT_EQ(toolkit::text(control::elapsedLabel), "0:00");
    EXPECT_EQ(toolkit::text(control::titleLabel), "kept");
    EXPECT_EQ(buffer[7], 0.01f); // the failed fetch left the buffer alone
    // The level strip is not drawn while nothing is active: it stays black.
    for (int x = 0; x < levelImageWidth; x += 7)
        EXPECT_EQ(toolkit::imagePixel(image::level, x, 1), black) << x;
}

TEST_F(MonitorTest, ACycleDrawsOnlyPicturesThatDifferFromWhatTheControlsShow) {
    std::vector<float> buffer(spectrumBufferSize, 0.0f);
    buffer[3] = 0.01f;
    DisplayShown shown;
    EXPECT_TRUE(runMonitorCycle(buffer.data(), shown)) << "the first cycle draws every bar";
    EXPECT_EQ(shownBarHeight(3), 18);
    EXPECT_EQ(shownBarHeight(4), 0);
    EXPECT_FALSE(runMonitorCycle(buffer.data(), shown)) << "nothing new";
    EXPECT_EQ(shownBarHeight(3), 18);
    EXPECT_EQ(toolkit::text(control::elapsedLabel), "0:00");

    buffer[4] = 0.16f;
    EXPECT_TRUE(runMonitorCycle(buffer.data(), shown)) << "one bar changed";
    EXPECT_EQ(shownBarHeight(3), 18);
    EXPECT_EQ(shownBarHeight(4), fullOnScreen);

    state().spectrumColour = toolkit::rgb(53, 246, 12);
    EXPECT_TRUE(runMonitorCycle(buffer.data(), shown)) << "the colour changed";
    for (int k = 0; k <= barLastIndex; ++k) // shownBarHeight reads the colour of the moment
        EXPECT_EQ(shownBarHeight(k), k == 3 ? 18 : k == 4 ? fullOnScreen : 0) << "bar " << k;
    EXPECT_FALSE(runMonitorCycle(buffer.data(), shown));
}

// Plays a 16-bit mono 44.1 kHz WAV of a sine wave, written into `folder`, as the player's
// stream; 0 when it does not open.
audio::Handle playSine(const radiotest::TempDir& folder, double frequency, double amplitude,
                       int seconds) {
    const std::string wav = folder.file("sine.wav");
    std::ofstream(wav, std::ios::binary)
        << radiotest::sineWav(seconds, frequency, 44100, 1, amplitude);
    const audio::Handle stream = audio::openFile(wav);
    if (stream != 0 && audio::play(stream)) state().currentStream = stream;
    return stream;
}

TEST_F(MonitorTest, SineStreamLightsItsBarAndLeavesTheOthersLow) {
    radiotest::TempDir folder;
    constexpr int bin = 20; // 430.66 Hz: the centre of FFT bin 20 at 44.1 kHz
    const audio::Handle stream = playSine(folder, bin * 44100.0 / 2048.0, 0.5, 4);
    ASSERT_NE(stream, 0u);
    ASSERT_EQ(state().currentStream, stream) << "it plays";

    std::vector<float> buffer(spectrumBufferSize, 0.0f);
    // Until a second has been heard: by then the FFT window holds only the sine.
    ASSERT_TRUE(cycleOnMonitorThread(
        buffer, [&] { return toolkit::text(control::elapsedLabel) == "0:01"; }, 5000));

    EXPECT_EQ(shownBarHeight(bin), fullOnScreen);
    for (int k = 0; k <= barLastIndex; ++k) {
        if (std::abs(k - bin) < 3) continue;
        EXPECT_LE(shownBarHeight(k), 8) << "bar " << k;
    }
    EXPECT_GT(shownBarHeight(bin), shownBarHeight(bin - 3));

    // Half scale in both channels: rows of about 190 pixels.
    const toolkit::Colour level = state().levelColour;
    EXPECT_EQ(toolkit::imagePixel(image::level, 101, 0), level);
    EXPECT_EQ(toolkit::imagePixel(image::level, 101, 7), level);
    EXPECT_EQ(toolkit::imagePixel(image::level, 250, 0), grey);
    EXPECT_EQ(toolkit::imagePixel(image::level, 250, 7), grey);
    EXPECT_EQ(toolkit::grabPixel(window::player, levelStripX + 101, levelStripY + 1), level);

    // A file has no metadata: the title label is left alone.
    EXPECT_EQ(toolkit::text(control::titleLabel), "");

    // Once the stream is gone the elapsed label falls back and the strip keeps its picture.
    audio::freeStream(stream);
    ASSERT_TRUE(cycleOnMonitorThread(
        buffer, [&] { return toolkit::text(control::elapsedLabel) == "0:00"; }, 2000));
    EXPECT_EQ(toolkit::imagePixel(image::level, 101, 0), level);
}

TEST_F(MonitorTest, PausedStreamKeepsDrawingTheLevelStripAndTheStandingTime) {
    radiotest::TempDir folder;
    const audio::Handle stream = playSine(folder, 1000.0, 0.25, 3);
    ASSERT_NE(stream, 0u);
    ASSERT_EQ(state().currentStream, stream) << "it plays";
    std::vector<float> buffer(spectrumBufferSize, 0.0f);
    ASSERT_TRUE(cycleOnMonitorThread(
        buffer, [&] { return toolkit::imagePixel(image::level, 1, 0) == state().levelColour; },
        3000));
    ASSERT_TRUE(audio::pause(stream));
    runMonitorCycle(buffer.data());
    const std::string standing = toolkit::text(control::elapsedLabel);
    // Paused counts as active: the strip is drawn again, now in the other colour.
    state().levelColour = toolkit::rgb(228, 17, 1);
    serveUntil([] { return false; }, 600);
    runMonitorCycle(buffer.data());
    EXPECT_EQ(toolkit::imagePixel(image::level, 1, 0), toolkit::rgb(228, 17, 1));
    EXPECT_EQ(toolkit::text(control::elapsedLabel), standing);
}

// How many times thread `tid` of this process has been switched out (it slept or was made to
// yield): each wake-up counts one.
long switchesOf(pid_t tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    long total = 0;
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string name;
        long count = 0;
        if (fields >> name >> count && name.find("ctxt_switches:") != std::string::npos)
            total += count;
    }
    return total;
}

// The monitor thread sleeps while nothing is heard (paused, and the output at rest), keeps the
// picture of the moment it stopped, and wakes at once when a stream is started again or freed.
// Its rest pause here is far longer than the test, so only those events can wake it.
TEST_F(MonitorTest, TheMonitorSleepsWhileNothingIsHeardAndWakesWhenAStreamStartsOrGoes) {
    radiotest::TempDir folder;
    const audio::Handle stream = playSine(folder, 1000.0, 0.25, 30);
    ASSERT_NE(stream, 0u);
    std::atomic<bool> stop{false}, finished{false};
    std::atomic<pid_t> tid{0};
    std::thread monitor([&] {
        tid = ::gettid();
        runMonitor(stop, std::chrono::seconds(60));
        finished = true;
    });
    const auto elapsed = [] { return toolkit::text(control::elapsedLabel); };
    const auto never = [] { return false; };
    // Whether the monitor thread stays asleep for a spell while the UI thread serves.
    const auto sleeps = [&] {
        const long before = switchesOf(tid);
        serveUntil(never, 300);
        return switchesOf(tid) == before;
    };
    EXPECT_TRUE(serveUntil([&] { return elapsed() == "0:01"; }, 5000)) << elapsed();
    EXPECT_FALSE(sleeps()) << "it draws while the stream plays";

    ASSERT_TRUE(audio::pause(stream));
    EXPECT_TRUE(serveUntil(sleeps, 5000)) << "paused";
    const std::string standing = elapsed();
    EXPECT_EQ(toolkit::imagePixel(image::level, 1, 0), state().levelColour) << "kept";

    ASSERT_TRUE(audio::play(stream));
    EXPECT_TRUE(serveUntil([&] { return elapsed() != standing; }, 5000)) << "played again";
    EXPECT_FALSE(sleeps());

    ASSERT_TRUE(audio::pause(stream));
    EXPECT_TRUE(serveUntil(sleeps, 5000)) << "paused again";
    ASSERT_TRUE(audio::freeStream(stream));
    state().currentStream = 0;
    EXPECT_TRUE(serveUntil([&] { return elapsed() == "0:00"; }, 5000)) << "freed: " << elapsed();
    EXPECT_TRUE(serveUntil(sleeps, 5000)) << "freed";

    // A start ends the last rest.
    stop = true;
    const audio::Handle next = playSine(folder, 1000.0, 0.25, 2);
    EXPECT_TRUE(serveUntil([&] { return finished.load(); }, 5000));
    if (!finished) audio::freeStream(next), serveUntil([&] { return finished.load(); }, 65000);
    monitor.join();
    audio::freeStream(next);
}

} // namespace
} // namespace displaytest
