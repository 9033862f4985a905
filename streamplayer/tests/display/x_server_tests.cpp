// The display panel on a real X server: what the server holds of the player window is what the
// bar controls and the level strip draw, pixel for pixel, while monitor cycles change them.
#include "display_fixture.h"
#include "x_session.h"

#include <cstdlib>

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

} // namespace
} // namespace displaytest
