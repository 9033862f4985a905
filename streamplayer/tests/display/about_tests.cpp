// The About window and its two links, driven through the toolkit as a user would.
#include "about.h"
#include "display_fixture.h"

#include "shell/shell.h"
#include "station_hosts.h"
#include "text/cp1251.h"

#include <mutex>

namespace displaytest {
namespace {

class AboutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        openPlayerWindow();
        shell::replaceOpener([this](const std::string& address) {
            std::lock_guard lock(mutex_);
            opened_.push_back(address);
        });
        toolkit::clickControl(control::aboutLink);
        drainEvents(dispatch);
    }
    void TearDown() override {
        shell::replaceOpener({});
        toolkit::closeWindow(window::about);
        resetState();
    }
    static void dispatch(const toolkit::Event& e) { runCommand(e.control, e.type); }
    std::vector<std::string> opened() {
        std::lock_guard lock(mutex_);
        return opened_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> opened_;
};

struct TextCase {
    int control;
    int x, y, width, height;
    std::string text;
};

TEST_F(AboutTest, PictureAndTheSixTextsAtTheirPlaces) {
    ASSERT_TRUE(toolkit::isWindowOpen(window::about));
    EXPECT_EQ(toolkit::clientWidth(window::about), 320);
    EXPECT_EQ(toolkit::clientHeight(window::about), 320);
    const std::vector<TextCase> cases{
        {control::siteCaption, 20, 295, 95, 15, std::string("Сайт программы :")},
        {control::siteLink, 140, 295, 150, 15, std::string(stations::aboutSite)},
        {control::versionLabel, 120, 124, 65, 15, std::string("Версия : 1.0")},
        {control::descriptionLabel, 30, 144, 265, 15, std::string("Онлайн проигрыватель FM радио")},
        {control::environmentCaption, 30, 176, 265, 15,
         std::string("Сделано в программной среде : ")},
        {control::environmentLink, 50, 200, 130, 30, "Quillon"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(toolkit::controlExists(c.control)) << c.control;
        const auto r = toolkit::controlRect(c.control);
        EXPECT_EQ(std::tie(r.x, r.y, r.width, r.height), std::tie(c.x, c.y, c.width, c.height))
            << c.control;
        EXPECT_EQ(toolkit::text(c.control), c.text) << c.control;
        // Each text sits on a black box over the picture: its top-left corner is background.
        EXPECT_EQ(toolkit::grabPixel(window::about, c.x, c.y), toolkit::rgb(0, 0, 0)) << c.control;
    }
    EXPECT_FALSE(toolkit::controlExists(73));
    EXPECT_FALSE(toolkit::controlExists(75));
    // Away from the texts the window shows its picture.
    for (auto [x, y] : {std::pair{5, 5}, {160, 60}, {300, 250}})
        EXPECT_EQ(toolkit::grabPixel(window::about, x, y),
                  toolkit::imagePixel(image::aboutPicture, x, y))
            << x << "," << y;
}

// True when some pixel in the control's box is close to the colour.
bool showsColour(int window, int control, toolkit::Colour colour) {
    const auto r = toolkit::controlRect(control);
    int width = 0, height = 0;
    const auto pixels = toolkit::grabWindow(window, width, height);
    auto near = [](int a, int b) { return std::abs(a - b) < 24; };
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const std::uint32_t p = pixels[std::size_t(y * width + x)]; // 0xFFRRGGBB
            if (near(int(p >> 16 & 0xFF), toolkit::red(colour)) &&
                near(int(p >> 8 & 0xFF), toolkit::green(colour)) &&
                near(int(p & 0xFF), toolkit::blue(colour)))
                return true;
        }
    return false;
}

TEST_F(AboutTest, LinksTurnRedUnderThePointer) {
    const toolkit::Colour red = toolkit::rgb(255, 4, 0);
    EXPECT_TRUE(showsColour(window::about, control::environmentLink, toolkit::rgb(255, 81, 78)));
    EXPECT_FALSE(showsColour(window::about, control::siteLink, red));
    toolkit::hoverControl(control::siteLink, true);
    drainEvents(dispatch);
    EXPECT_TRUE(showsColour(window::about, control::siteLink, red));
    toolkit::hoverControl(control::siteLink, false);
    drainEvents(dispatch);
    EXPECT_FALSE(showsColour(window::about, control::siteLink, red));
    EXPECT_TRUE(showsColour(window::about, control::siteLink, toolkit::rgb(129, 129, 129)));
}

TEST_F(AboutTest, SiteLinkOpensTheSiteWithASlash) {
    toolkit::clickControl(control::siteLink);
    drainEvents(dispatch);
    EXPECT_EQ(opened(), std::vector<std::string>{std::string(stations::aboutSite) + "/"});
}

TEST_F(AboutTest, EnvironmentLinkOpensTheEnvironmentsSite) {
    toolkit::clickControl(control::environmentLink);
    drainEvents(dispatch);
    EXPECT_EQ(opened(), std::vector<std::string>{std::string(stations::aboutEnvironment)});
}

TEST_F(AboutTest, OpeningAgainRebuildsItWithoutWritingTheSettings) {
    toolkit::setText(control::versionLabel, "changed");
    toolkit::clickControl(control::aboutLink);
    drainEvents(dispatch);
    ASSERT_TRUE(toolkit::isWindowOpen(window::about));
    EXPECT_EQ(toolkit::text(control::versionLabel), std::string("Версия : 1.0"));
    EXPECT_FALSE(std::filesystem::exists("vol.pcs"));
    EXPECT_EQ(toolkit::grabPixel(window::about, 5, 5),
              toolkit::imagePixel(image::aboutPicture, 5, 5));
}

TEST_F(AboutTest, ClosingWritesTheSettingsFileAndThePlayerGoesOn) {
    toolkit::requestClose(window::about);
    ASSERT_TRUE(serveUntil([] { return !toolkit::isWindowOpen(window::about); }, 3000, dispatch,
                           handleClose));
    EXPECT_TRUE(std::filesystem::exists("vol.pcs"));
    EXPECT_TRUE(toolkit::isWindowOpen(window::player));
}

} // namespace
} // namespace displaytest
