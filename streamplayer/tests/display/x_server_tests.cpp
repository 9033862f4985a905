// The display panel on a real X server: what the server holds of the player window is what the
// bar controls and the level strip draw, pixel for pixel, while monitor cycles change them.
#include "display_fixture.h"
#include "x_session.h"

#include "toolkit/state.h"

#include <QEvent>
#include <QWidget>

#include <cstdlib>
#include <utility>

namespace displaytest {
namespace {

// An Xvfb server for the whole process, started before the toolkit so that its windows open
// there, through Qt's X platform.
class XServerEnvironment : public Environment {
  public:
    void SetUp() override {
        display_ = std::make_unique<streamplayer::testing::VirtualDisplay>();
        ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
        ::setenv("DISPLAY", display_->name().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        Environment::SetUp();
    }

  private:
    std::unique_ptr<streamplayer::testing::VirtualDisplay> display_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

// The box of one control in the window's client area.
struct Box {
    int x, y, width, height;
};

Box boxOf(int control) {
    const toolkit::Rect r = toolkit::controlRect(control);
    return {r.x, r.y, r.width, r.height};
}

// Every pixel of the boxes, on the server against the window drawn anew from its controls.
void expectServerShowsTheControls(const std::vector<Box>& boxes, const std::string& step) {
    int width = 0, height = 0, screenWidth = 0, screenHeight = 0;
    const auto drawn = toolkit::grabWindow(window::player, width, height);
    const auto shown = toolkit::grabScreen(window::player, screenWidth, screenHeight);
    ASSERT_EQ(screenWidth, width) << step;
    ASSERT_EQ(screenHeight, height) << step;
    for (const Box& box : boxes)
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x) {
                const std::size_t at = std::size_t(y) * std::size_t(width) + std::size_t(x);
                ASSERT_EQ(shown[at], drawn[at]) << step << ": x " << x << " y " << y;
            }
}

std::vector<Box> panelBoxes() {
    std::vector<Box> boxes;
    for (int k = 0; k <= barLastIndex; ++k)
        boxes.push_back(boxOf(control::firstBar + k));
    boxes.push_back(boxOf(control::levelStrip));
    return boxes;
}

// Magnitudes that give every bar another height at each step, growing for some bars and
// shrinking for others, from empty to full.
void fillSpectrum(std::vector<float>& buffer, int step) {
    for (int k = 0; k <= barLastIndex; ++k) {
        const int height = (k * 7 + step * 23) % (barHeight + 1);
        const double root = double(height) / 180.0;
        buffer[std::size_t(k)] = float(root * root);
    }
}

class XServerTest : public ::testing::Test {
  protected:
    void SetUp() override { openPlayerWindow(); }
    void TearDown() override { resetState(); }
};

TEST_F(XServerTest, MonitorCyclesReachTheServerAsTheControlsDrawThem) {
    std::vector<float> buffer(spectrumBufferSize, 0.0f);
    const std::vector<Box> boxes = panelBoxes();
    DisplayShown shown;
    for (int step = 0; step < 12; ++step) {
        fillSpectrum(buffer, step);
        // From a thread of its own, as the monitor hands its pictures over.
        std::atomic<bool> done{false};
        std::thread monitor([&] {
            runMonitorCycle(buffer.data(), shown);
            done = true;
        });
        ASSERT_TRUE(serveUntil([&] { return done.load(); }, 5000));
        monitor.join();
        expectServerShowsTheControls(boxes, "step " + std::to_string(step));
    }
}

TEST_F(XServerTest, ABarCutShortAndAColourSwitchReachTheServer) {
    std::vector<float> buffer(spectrumBufferSize, 0.0f);
    const std::vector<Box> boxes = panelBoxes();
    DisplayShown shown;
    buffer[3] = 4.0f; // full
    runMonitorCycle(buffer.data(), shown);
    expectServerShowsTheControls(boxes, "full bar");
    buffer[3] = 0.01f; // 18 pixels: only the top part changes
    runMonitorCycle(buffer.data(), shown);
    expectServerShowsTheControls(boxes, "cut short");
    state().spectrumColour = toolkit::rgb(200, 10, 10);
    runMonitorCycle(buffer.data(), shown);
    expectServerShowsTheControls(boxes, "new colour");
}

enum class Meanwhile { serve, waitUnserved };

// Runs `cycles` monitor cycles on a thread of their own. This thread serves the toolkit meanwhile,
// or (waitUnserved) does not until they have ended or 5 s have passed, and serves afterwards, so
// that no hand-over is left waiting. True when they ended without being served.
bool runCycles(std::vector<float>& buffer, DisplayShown& shown, int firstStep, int cycles,
               Meanwhile meanwhile) {
    std::atomic<bool> done{false};
    std::thread monitor([&] {
        for (int step = firstStep; step < firstStep + cycles; ++step) {
            fillSpectrum(buffer, step);
            runMonitorCycle(buffer.data(), shown);
        }
        done = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (meanwhile == Meanwhile::waitUnserved && !done && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool alone = done.load();
    serveUntil([&] { return done.load(); }, 5000);
    monitor.join();
    return alone;
}

TEST_F(XServerTest, FramesOfPicturesAloneReachTheServerWithoutTheUiThread) {
    std::vector<float> buffer(spectrumBufferSize, 0.0f);
    const std::vector<Box> boxes = panelBoxes();
    DisplayShown shown;
    serveUntil([] { return false; }, 200); // the window shows
    // The first frame goes by the UI thread, which then knows where the pictures show.
    fillSpectrum(buffer, 0);
    runMonitorCycle(buffer.data(), shown);
    EXPECT_TRUE(runCycles(buffer, shown, 1, 6, Meanwhile::waitUnserved));
    expectServerShowsTheControls(boxes, "after frames from the monitor thread alone");

    // A control moved over the panel: frames go by the UI thread until it has shown anew, and
    // what the server holds is still the window as its controls draw it.
    const toolkit::Rect title = toolkit::controlRect(control::titleLabel);
    const toolkit::Rect bar = toolkit::controlRect(control::firstBar + 5);
    toolkit::moveControl(control::titleLabel, bar.x, bar.y, title.width, title.height);
    std::vector<float> moved = buffer;
    runCycles(moved, shown, 7, 3, Meanwhile::serve);
    serveUntil([] { return false; }, 100); // the label's own repaint
    expectServerShowsTheControls(boxes, "with a label over the panel");
    EXPECT_TRUE(runCycles(moved, shown, 10, 3, Meanwhile::waitUnserved)) << "direct again";
    expectServerShowsTheControls(boxes, "direct again, with the label over the panel");
    toolkit::moveControl(control::titleLabel, title.x, title.y, title.width, title.height);
}

// Runs `onPaint` when the watched control is about to paint.
class BeforePaint : public QObject {
  public:
    std::function<void()> onPaint;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && onPaint) onPaint();
        return false;
    }
};

// Qt repaints two bars in one pass and, after painting the first and before flushing the window,
// another thread makes a frame that changes the first: the newer picture is what stays on the
// server.
TEST_F(XServerTest, AFrameMadeBetweenQtsPaintAndItsFlushIsWhatStays) {
    std::vector<float> buffer(spectrumBufferSize, 0.0f);
    const std::vector<Box> boxes = panelBoxes();
    DisplayShown shown;
    serveUntil([] { return false; }, 200); // the window shows
    runMonitorCycle(buffer.data(), shown);

    QWidget* first = toolkit::detail::widgetOf(control::firstBar + 3);
    QWidget* second = toolkit::detail::widgetOf(control::firstBar + 4);
    ASSERT_TRUE(first && second);
    bool firstPainted = false, madeBetween = false, madeAlone = false;
    std::atomic<bool> done{false};
    std::thread monitor;
    BeforePaint watchFirst, watchSecond;
    watchFirst.onPaint = [&] { firstPainted = true; };
    watchSecond.onPaint = [&] {
        if (!firstPainted || madeBetween) return;
        madeBetween = true;
        buffer[3] = 4.0f; // full height: every lit row of the first bar changes
        monitor = std::thread([&] {
            runMonitorCycle(buffer.data(), shown);
            done = true;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        madeAlone = done.load();
    };
    first->installEventFilter(&watchFirst);
    second->installEventFilter(&watchSecond);
    first->update();
    second->repaint(); // paints both, the first first, then flushes
    first->removeEventFilter(&watchFirst);
    second->removeEventFilter(&watchSecond);
    // A frame that had to be handed over is served now.
    serveUntil([&] { return done.load(); }, 5000);
    if (monitor.joinable()) monitor.join();
    ASSERT_TRUE(madeBetween) << "Qt did not paint the two bars in one pass, first to last";
    EXPECT_TRUE(madeAlone) << "the frame went by the UI thread";

    expectServerShowsTheControls(boxes, "after the repaint");
    const Box bar = boxOf(control::firstBar + 3);
    int width = 0, height = 0;
    const auto shownOnServer = toolkit::grabScreen(window::player, width, height);
    const toolkit::Colour c = state().spectrumColour;
    const int lit = bar.y + bar.height - 2; // lit at any height but none
    EXPECT_EQ(shownOnServer[std::size_t(lit) * std::size_t(width) + std::size_t(bar.x + 3)] &
                  0xFFFFFFu,
              std::uint32_t(toolkit::red(c)) << 16 | std::uint32_t(toolkit::green(c)) << 8 |
                  std::uint32_t(toolkit::blue(c)))
        << "the first bar at full height";
}

} // namespace
} // namespace displaytest
