// The monitor over network streams from an in-test server: the announced title reaches the
// title label, cut as the label shows it; a server without metadata leaves the label alone.
#include "display_fixture.h"
#include "monitor.h"
#include "playback.h"

#include "support/stream_server.h"

namespace displaytest {
namespace {

class MonitorStreamTest : public ::testing::Test {
  protected:
    void SetUp() override { openPlayerWindow(); }
    void TearDown() override {
        audio::freeStream(state().currentStream);
        resetState();
    }

    bool cycleUntil(const std::function<bool()>& done, int limitMs) {
        return cycleOnMonitorThread(buffer_, done, limitMs);
    }

    std::string title() const { return toolkit::text(control::titleLabel); }

    radiotest::StreamServer server_;
    std::vector<float> buffer_ = std::vector<float>(spectrumBufferSize, 0.0f);
};

TEST_F(MonitorStreamTest, AnnouncedTitleShowsBetweenBlanksWithoutItsClosing) {
    radiotest::StreamOptions options;
    options.title = "Artist - Song";
    server_.addStream("/live", options);
    startUrlStream(server_.url("/live"));
    ASSERT_NE(state().currentStream.load(), 0u);
    const std::string expected = "     Artist - Song     ";
    EXPECT_TRUE(cycleUntil([&] { return title() == expected; }, 5000)) << title();

    // A new title replaces it at the next cycles; elapsed time counts meanwhile.
    server_.setTitle("/live", "Second Artist - A Title Long Enough To Be Cut Here");
    EXPECT_TRUE(cycleUntil(
        [&] { return title() == "     Second Artist - A Title Long Enough To B     "; }, 5000))
        << title();
    EXPECT_NE(toolkit::text(control::elapsedLabel), "00:00");
}

// The monitor hands over only a title the label does not show; a label the UI thread has
// written meanwhile (a file's title, say) gets the stream's title back at the next cycle.
TEST_F(MonitorStreamTest, TheTitleComesBackAfterTheUiThreadWroteOverIt) {
    radiotest::StreamOptions options;
    options.title = "Artist - Song";
    server_.addStream("/live", options);
    startUrlStream(server_.url("/live"));
    ASSERT_NE(state().currentStream.load(), 0u);
    const std::string expected = "     Artist - Song     ";
    ASSERT_TRUE(cycleUntil([&] { return title() == expected; }, 5000)) << title();
    toolkit::setText(control::titleLabel, "written on the UI thread");
    EXPECT_TRUE(cycleUntil([&] { return title() == expected; }, 5000)) << title();
}

// A UTF-8 title shows with every character it was sent with, whatever its script.
TEST_F(MonitorStreamTest, Utf8TitlesShowInEveryScript) {
    radiotest::StreamOptions options;
    options.title = "Кино - Группа крови";
    server_.addStream("/live", options);
    startUrlStream(server_.url("/live"));
    ASSERT_NE(state().currentStream.load(), 0u);
    for (const std::string sent :
         {"Кино - Группа крови", "Beyoncé - Halo", "Sigur Rós", "日本の歌", "Ελληνικά", "مرحبا"}) {
        server_.setTitle("/live", sent);
        const std::string expected = "     " + sent + "     ";
        EXPECT_TRUE(cycleUntil([&] { return title() == expected; }, 5000)) << title();
    }
}

TEST_F(MonitorStreamTest, StreamWithoutMetadataNeverChangesTheTitleLabel) {
    radiotest::StreamOptions options;
    options.metaint = 0;
    server_.addStream("/plain", options);
    toolkit::setText(control::titleLabel, "what played before");
    startUrlStream(server_.url("/plain"));
    ASSERT_NE(state().currentStream.load(), 0u);
    // Play until the elapsed label has counted to a second; the title stays.
    ASSERT_TRUE(cycleUntil([] { return toolkit::text(control::elapsedLabel) == "0:01"; }, 5000));
    EXPECT_EQ(title(), "what played before");
}

} // namespace
} // namespace displaytest
