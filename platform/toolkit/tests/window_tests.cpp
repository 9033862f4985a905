// Windows by number: option words, client size, skins, close requests and number reuse.
#include "fixture.h"
#include "toolkit/toolkit_qt.h"

#include "text/cp1251.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <thread>
#include <utility>

namespace toolkit_test {
namespace {
using namespace toolkit;

// A skin whose every pixel differs from its neighbours, as PNG bytes.
std::vector<std::uint8_t> patternPng(int width, int height) {
    // Red grows by 7 a column and green by 5 a row, both modulo 256, so a skin shifted by a single
    // pixel gives other colours. Pixel (45, 30) is 315 % 256 = 59 red, 150 green and 75 blue. PNG
    // loses nothing and the format has no transparency, so tests can compare decoded pixels
    // exactly.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    // The buffer writes into `bytes`, which the return statement then copies into the vector.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// Repeats the formula in patternPng, so the two must change together. It knows nothing of tiling:
// a caller reduces window coordinates to the tile first, as 100 % 60 = 40 for a skin 60 pixels
// wide.
Colour patternAt(int x, int y) {
    return rgb(x * 7 % 256, y * 5 % 256, (x + y) % 256);
}

using Windows = Toolkit;

TEST_F(Windows, ClientSizeIsTheInside) {
    openPlain(0, 410, 230);
    EXPECT_TRUE(isWindowOpen(0));
    EXPECT_EQ(clientWidth(0), 410);
    EXPECT_EQ(clientHeight(0), 230);
    // These start at zero and are filled in by grabWindow, so the picture's size is checked on its
    // own, apart from what clientWidth and clientHeight answer.
    int width = 0, height = 0;
    grabWindow(0, width, height);
    EXPECT_EQ(width, 410);
    EXPECT_EQ(height, 230);
}

TEST_F(Windows, CentredWindowIgnoresThePositionGiven) {
    // Centring is measured against the full screen geometry, not the work area, and it is the
    // frame that is centred, not the 451 by 480 client area. The 0, 0 passed as position must have
    // no effect.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    openWindow(60, 0, 0, 451, 480, std::string("Плейлист"), 0xCA0001);
    const Rect frame = windowFrame(60);
    EXPECT_EQ(frame.x, screen.x() + (screen.width() - frame.width) / 2);
    EXPECT_EQ(frame.y, screen.y() + (screen.height() - frame.height) / 2);
    // The window opened last is the parent for new controls, which gives the test its widget
    // without a lookup by number.
    auto* window = qt::parentForNewControl();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Плейлист"));
}

TEST_F(Windows, CentredWindowLargerThanTheScreenIsCutToIt) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Asks for 300 pixels more than the screen in both directions. The frame, not just the client
    // area, must come out at the screen's size.
    openWindow(1, 0, 0, screen.width() + 300, screen.height() + 300, "big", 0xCA0001);
    const Rect frame = windowFrame(1);
    EXPECT_EQ(frame.width, screen.width());
    EXPECT_EQ(frame.height, screen.height());
    EXPECT_EQ(frame.x, screen.x());
    EXPECT_EQ(frame.y, screen.y());
}

TEST_F(Windows, FixedSizeWithoutMaximise) {
    openWindow(0, 0, 0, 300, 200, "x", 0x10CA0001);
    auto* window = qt::parentForNewControl();
    ASSERT_NE(window, nullptr);
    // Equal minimum and maximum sizes are how a Qt window is kept from being resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowSystemMenuHint);
}

TEST_F(Windows, HiddenUntilShown) {
    // The window exists as soon as it is opened with this option word, but showWindow has to make
    // it visible; openPlain below gives a window that is visible at once.
    openWindow(0, 0, 0, 100, 100, "x", 0x10CA0001);
    EXPECT_TRUE(isWindowOpen(0));
    EXPECT_FALSE(isWindowVisible(0));
    showWindow(0);
    EXPECT_TRUE(isWindowVisible(0));
    openPlain(3);
    EXPECT_TRUE(isWindowVisible(3));
}

TEST_F(Windows, ClientHeightChangesKeepingPositionAndWidth) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    openWindow(0, area.x() + 10, area.y() + 10, 410, 230, "x", windowOption::fixedTitle);
    const Rect before = windowFrame(0);
    // Checks the ground for the test: the frame grows by 330 - 230 = 100 pixels and must still end
    // inside the work area. Otherwise the window would be moved up and the comparison of `y` below
    // would fail for a reason that has nothing to do with this test.
    ASSERT_LE(before.y + before.height - 230 + 330, area.y() + area.height());
    setClientHeight(0, 330);
    EXPECT_EQ(clientHeight(0), 330);
    EXPECT_EQ(clientWidth(0), 410);
    const Rect after = windowFrame(0);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    // Shrinking back must leave the top edge where it was too.
    setClientHeight(0, 230);
    EXPECT_EQ(clientHeight(0), 230);
    EXPECT_EQ(windowFrame(0).y, before.y);
}

// A window the program makes taller stays where it is while it fits the work area; one that
// would run past its foot moves up just enough, and one taller than the whole area stands at
// its top. Its left edge never moves.
TEST_F(Windows, AGrownWindowMovesUpJustEnoughToStayOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        int top;    // of the frame, from the work area's top
        int height; // the new client height
        int expectedTop;
    };
    const int foot = area.height();
    // With a work area 1000 high, "one pixel too tall" starts at 20 with a frame of 981, would end
    // at 1001 and so moves to 19. "Far too low" starts at 900 with 300 and moves to 700. At 1040
    // the frame cannot fit, so its top stands at 0.
    const Case cases[] = {
        {"fits with a pixel to spare", 20, foot - 21, 20},
        {"fits exactly", 20, foot - 20, 20},
        {"one pixel too tall", 20, foot - 19, 19},
        {"far too low", foot - 100, 300, foot - 300},
        {"taller than the work area", 50, foot + 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openWindow(0, area.x() + 30, area.y() + c.top, 410, 80, "x", windowOption::fixedTitle);
        const Rect before = windowFrame(0);
        // The heights in the table count the whole frame, because that is what has to fit the work
        // area. What the frame adds to the client area is measured here and taken off before
        // setClientHeight, which keeps the cases exact to the pixel whatever the title bar's
        // height.
        const int frameHeight = before.height - 80;
        setClientHeight(0, c.height - frameHeight);
        const Rect after = windowFrame(0);
        EXPECT_EQ(after.y - area.y(), c.expectedTop);
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(clientHeight(0), c.height - frameHeight);
    }
}

// A second window of the same kind opens beside the first, not centred over it: right of it
// where there is room, else left of it, level with it; else in the top corner of the wider
// side. Always inside the work area. With the first one gone it is centred.
TEST_F(Windows, AWindowPlacedBesideAnotherLeavesItInSight) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    enum class Place { rightOfIt, leftOfIt, atRightEdge, atLeftEdge };
    struct Case {
        const char* what;
        int firstX, firstY, width; // the first window's place and both windows' client width
        Place expected;
    };
    const int right = area.width(), bottom = area.height();
    // On a work area 800 wide, borders aside, the second case puts the first window at 570 to 770,
    // leaving 30 on its right. The third puts a 400 wide one at 100 to 500, leaving 100 and 300;
    // the fourth at 300 to 700, leaving 300 and 100. Neither side then holds another 400, so the
    // wider one decides the corner.
    const Case cases[] = {
        {"room on the right", 10, 40, 200, Place::rightOfIt},
        {"room on the left only", right - 230, 40, 200, Place::leftOfIt},
        {"room on neither side, more on the right", right / 2 - 300, 40, right / 2,
         Place::atRightEdge},
        {"room on neither side, more on the left", right / 2 - 100, 40, right / 2,
         Place::atLeftEdge},
        {"low on the screen", 10, bottom - 100, 200, Place::rightOfIt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening a number again closes its old window, so each case starts with two fresh ones.
        // The first must stand before placeBeside is called, since its frame is what the second is
        // placed by.
        openWindow(60, area.x() + c.firstX, area.y() + c.firstY, c.width, 150, "first",
                   windowOption::fixedTitle);
        openWindow(61, 0, 0, c.width, 150, "second", 0xCA0001);
        placeBeside(61, 60);
        const Rect first = windowFrame(60), second = windowFrame(61);
        const int expectedX = c.expected == Place::rightOfIt  ? first.x + first.width
                              : c.expected == Place::leftOfIt ? first.x - second.width
                              : c.expected == Place::atRightEdge
                                  ? area.x() + area.width() - second.width
                                  : area.x();
        EXPECT_EQ(second.x, expectedX);
        const bool beside = c.expected == Place::rightOfIt || c.expected == Place::leftOfIt;
        // Level with the first window unless that would run past the foot. In the last case the
        // first starts 100 above the foot while the second is over 150 high, so the second is
        // raised until it ends at the foot.
        EXPECT_EQ(second.y,
                  beside ? std::min(first.y, area.y() + area.height() - second.height) : area.y());
        EXPECT_TRUE(area.contains(QRect(second.x, second.y, second.width, second.height)));
        // The first window must not have been moved to make room.
        EXPECT_EQ(first.x - area.x(), c.firstX);
    }
    closeWindow(60);
    openWindow(61, 0, 0, 200, 150, "second", 0xCA0001);
    // Number 60 is closed by now, so there is nothing to stand beside. The centre is taken from
    // the work area here, whereas a window centred on opening is measured against the full screen.
    placeBeside(61, 60);
    const Rect alone = windowFrame(61);
    EXPECT_EQ(alone.x, area.x() + (area.width() - alone.width) / 2);
    EXPECT_EQ(alone.y, area.y() + (area.height() - alone.height) / 2);
}

TEST_F(Windows, CloseRequestRaisesACloseEventAndTheWindowStays) {
    openPlain(59);
    // The request only queues an event and leaves the decision to the program; closeWindow is what
    // closes, and it raises no event of its own.
    requestClose(59);
    const auto events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, eventKind::close);
    EXPECT_EQ(events[0].window, 59);
    EXPECT_TRUE(isWindowOpen(59));
    EXPECT_TRUE(isWindowVisible(59));
    closeWindow(59);
    EXPECT_FALSE(isWindowOpen(59));
    EXPECT_TRUE(drain().empty());
}

// What a tray icon needs: a window minimised by the window manager tells the program once, can
// be hidden off the screen and brought back, and says whether the listener is looking at it.
TEST_F(Windows, AMinimisedWindowTellsOnceAndHidesAndComesBack) {
    openPlain(0);
    // Throws away whatever opening the window queued, so the single event counted below can come
    // only from minimising.
    drain();
    EXPECT_FALSE(isWindowMinimised(0));
    minimiseWindow(0); // as the title bar's button does
    minimiseWindow(0);
    const auto events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, eventKind::minimised);
    EXPECT_EQ(events[0].window, 0);
    EXPECT_TRUE(isWindowMinimised(0));
    EXPECT_FALSE(isWindowActive(0));
    // Hiding also ends the minimised state, so a hidden window answers no to both questions while
    // it is still open.
    hideWindow(0);
    EXPECT_FALSE(isWindowVisible(0));
    EXPECT_FALSE(isWindowMinimised(0));
    EXPECT_TRUE(isWindowOpen(0));
    EXPECT_TRUE(drain().empty());
    restoreWindow(0);
    EXPECT_TRUE(isWindowVisible(0));
    EXPECT_FALSE(isWindowMinimised(0));
    // Without this turn a late report from the window system could go unnoticed; it must not
    // become a second event for the program.
    QCoreApplication::processEvents(); // the window system's own report of the change
    EXPECT_TRUE(drain().empty());
    minimiseWindow(0);
    ASSERT_EQ(drain().size(), 1u); // each time anew
    // Unknown numbers are passed over.
    hideWindow(99);
    restoreWindow(99);
    EXPECT_FALSE(isWindowActive(99));
    EXPECT_FALSE(isWindowMinimised(99));
}

TEST_F(Windows, OnlyTheWindowWithTheFocusIsActive) {
    openPlain(0);
    // Showing a window is not relied on to give it the focus: restoreWindow asks for it, and the
    // turn of the event loop lets the change of activation arrive before it is checked.
    restoreWindow(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(isWindowActive(0));
    openPlain(3);
    restoreWindow(3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(isWindowActive(3));
    EXPECT_FALSE(isWindowActive(0));
    // No turn of the event loop follows: a hidden window must stop counting as active at once.
    hideWindow(3);
    EXPECT_FALSE(isWindowActive(3));
}

TEST_F(Windows, QueuedEventsComeFirst) {
    openPlain(0);
    createHyperlink(5, 0, 0, 50, 15, "go", rgb(255, 0, 0));
    // A window's request and a control's click share one queue and come out in the order they were
    // raised.
    requestClose(0);
    clickControl(5);
    const auto events = drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, eventKind::close);
    EXPECT_TRUE(isControlEvent(events[1], 5, eventType::click));
}

TEST_F(Windows, ReopeningANumberClosesTheOldWindowWithoutACloseEvent) {
    openPlain(60);
    createLabel(61, 0, 0, 50, 15, "old");
    // A QPointer turns null when its object is destroyed, so the checks below prove that the old
    // window and its label were really deleted by the time openPlain returned, not merely
    // forgotten or left for later.
    QPointer<QWidget> oldWindow = qt::parentForNewControl();
    QPointer<QWidget> oldLabel = qt::controlWidget(61);
    openPlain(60);
    EXPECT_TRUE(oldWindow.isNull());
    EXPECT_TRUE(oldLabel.isNull());
    EXPECT_FALSE(controlExists(61));
    EXPECT_TRUE(isWindowOpen(60));
    EXPECT_TRUE(drain().empty());
}

TEST_F(Windows, ClosingAWindowReleasesItsControlsOnly) {
    // A new control goes into the window opened last, so the order here matters: label 10 belongs
    // to window 0 and label 11 to window 60.
    openPlain(0);
    createLabel(10, 0, 0, 50, 15, "a");
    openPlain(60);
    createLabel(11, 0, 0, 50, 15, "b");
    closeWindow(60);
    EXPECT_TRUE(controlExists(10));
    EXPECT_FALSE(controlExists(11));
    closeWindow(12345); // unknown numbers are ignored
}

TEST_F(Windows, TiledSkinShowsUnderTransparentControls) {
    const auto png = patternPng(60, 40);
    ASSERT_TRUE(decodeImage(1, png));
    EXPECT_EQ(imageWidth(1), 60);
    openPlain(0, 150, 100);
    ASSERT_TRUE(setWindowBackgroundImage(0, 1));
    createLabel(20, 10, 10, 100, 15, "x");
    colourControl(20, std::nullopt, std::nullopt);
    createHyperlink(21, 10, 50, 100, 15, "y", rgb(255, 0, 0));
    colourControl(21, std::nullopt, std::nullopt);
    createLabel(22, 10, 70, 100, 15, "z");
    setBackgroundColour(22, rgb(29, 26, 26));

    int width = 0, height = 0;
    const auto pixels = grabWindow(0, width, height);
    ASSERT_EQ(width, 150);
    // Pixels lie row by row with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so
    // 0x1D1A1A gives 29, 26, 26. Rebuilding the value through rgb() keeps the comparison
    // independent of how Colour orders its bytes.
    auto at = [&](int x, int y) {
        const std::uint32_t p = pixels[std::size_t(y) * width + x];
        return rgb(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
    };
    // Beside the glyphs the skin shows; tiles repeat from the top-left corner.
    EXPECT_EQ(at(100, 20), patternAt(100 % 60, 20));
    // This point lies in the link and the one before it in the first label. Both fall on tile
    // pixel (40, 20), the second through the next row of tiles.
    EXPECT_EQ(at(100, 60), patternAt(100 % 60, 60 % 40));
    EXPECT_EQ(at(5, 5), patternAt(5, 5));
    EXPECT_EQ(at(75, 95), patternAt(75 % 60, 95 % 40));
    EXPECT_EQ(at(100, 80), rgb(29, 26, 26));
    EXPECT_EQ(grabPixel(0, 100, 20), patternAt(100 % 60, 20));
}

TEST_F(Windows, TallSkinShowsPixelForPixelAroundOpaqueControls) {
    // Taller than Qt's fills that go to threads, and cut into many pieces by the controls.
    ASSERT_TRUE(decodeImage(1, patternPng(60, 40)));
    openPlain(0, 150, 300);
    ASSERT_TRUE(setWindowBackgroundImage(0, 1));
    struct Box {
        int x, y, width, height;
    };
    // The boxes reach the left edge, the right edge (70 + 80 = 150) and the bottom (280 + 20 =
    // 300), so the skin is also checked where a control leaves no margin.
    const Box opaque[] = {
        {10, 10, 100, 15}, {0, 90, 40, 120}, {70, 150, 80, 15}, {20, 280, 30, 20}};
    const Colour dark = rgb(29, 26, 26);
    int number = 20;
    for (const Box& b : opaque) {
        createLabel(number, b.x, b.y, b.width, b.height, "");
        setBackgroundColour(number++, dark);
    }
    int width = 0, height = 0;
    const auto pixels = grabWindow(0, width, height);
    ASSERT_EQ(width, 150);
    ASSERT_EQ(height, 300);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Boxes include their first pixel and exclude the one past the end: x 10 with width
            // 100 covers 10 to 109.
            const bool covered = std::any_of(std::begin(opaque), std::end(opaque), [&](Box b) {
                return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
            });
            const std::uint32_t p = pixels[std::size_t(y) * width + x];
            const Colour got = rgb(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
            const Colour want = covered ? dark : patternAt(x % 60, y % 40);
            // The count goes up for each wrong pixel, but only the first five are described; a
            // skin shifted by one would otherwise print tens of thousands of messages.
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << got
                              << " instead of " << want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Windows, SkinStaysAsGivenWhenItsImageIsDrawnOnAfterwards) {
    ASSERT_TRUE(decodeImage(1, patternPng(60, 40)));
    openPlain(0, 60, 40);
    ASSERT_TRUE(setWindowBackgroundImage(0, 1));
    // From this thread and from another, as a display thread draws.
    auto drawBox = [] {
        beginDrawing(1);
        fillBox(1, 0, 0, 30, 20, rgb(200, 10, 10));
        endDrawing(1);
    };
    drawBox();
    // The UI thread is blocked in join and serves no calls, so drawing on an image from another
    // thread must finish without it or the test would hang.
    std::thread(drawBox).join();
    EXPECT_EQ(imagePixel(1, 5, 5), rgb(200, 10, 10));
    EXPECT_EQ(imagePixel(1, 45, 30), patternAt(45, 30));
    // (29, 19) is the last pixel inside the drawn box and (45, 30) lies outside it. The window is
    // exactly one tile in size, so no modulo is needed.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{29, 19}, std::pair{45, 30}})
        EXPECT_EQ(grabPixel(0, x, y), patternAt(x, y)) << x << "," << y;
    // A skin set again shows the drawing.
    ASSERT_TRUE(setWindowBackgroundImage(0, 1));
    EXPECT_EQ(grabPixel(0, 5, 5), rgb(200, 10, 10));
}

TEST_F(Windows, ImageDecodedAheadIsTheImageDecodedFromTheSameBytes) {
    const auto skin = patternPng(60, 40), other = patternPng(30, 20);
    const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5};
    struct Case {
        const std::vector<std::uint8_t>* ahead; // decoded ahead for image 1
        const std::vector<std::uint8_t>* then;  // what image 1 is then decoded from
        int width;                              // 0: no image
    };
    // The second case shows that work done ahead is used only for the same bytes. Image 1 is not
    // cleared between cases, so the third also shows that a failed decoding leaves no trace of the
    // 30 pixel wide image before it.
    const Case cases[] = {
        {&skin, &skin, 60}, {&skin, &other, 30}, {&junk, &junk, 0}, {&junk, &skin, 60}};
    for (const Case& c : cases) {
        decodeImageAhead(1, *c.ahead);
        EXPECT_EQ(decodeImage(1, *c.then), c.width > 0);
        ASSERT_EQ(imageWidth(1), c.width);
        // One formula serves both sizes, because the pattern depends on the coordinates alone.
        // After a failed decoding the width is 0 and nothing is compared.
        for (int y = 0; y < imageHeight(1); ++y)
            for (int x = 0; x < imageWidth(1); ++x)
                ASSERT_EQ(imagePixel(1, x, y), patternAt(x, y)) << x << "," << y;
    }
}

TEST_F(Windows, BackgroundColourAndMissingSkin) {
    openPlain(60, 100, 100);
    setWindowBackgroundColour(60, rgb(13, 13, 13));
    EXPECT_EQ(grabPixel(60, 50, 50), rgb(13, 13, 13));
    // Image 999 was never made; the refusal must leave the colour set before in place.
    EXPECT_FALSE(setWindowBackgroundImage(60, 999));
    EXPECT_EQ(grabPixel(60, 50, 50), rgb(13, 13, 13));
}

TEST_F(Windows, ScreenshotIsWritten) {
    openPlain(0, 80, 60);
    setWindowBackgroundColour(0, rgb(1, 2, 3));
    const std::string path = ::testing::TempDir() + "/toolkit_shot.png";
    ASSERT_TRUE(saveScreenshot(0, path));
    QImage shot(QString::fromStdString(path));
    // The picture holds the client area without the frame.
    EXPECT_EQ(shot.size(), QSize(80, 60));
    EXPECT_EQ(shot.pixel(40, 30), qRgb(1, 2, 3));
}

// Turns the event wait until `done` holds, for at most about two seconds.
template <class Done> bool turnUntil(Done&& done) {
    for (int turn = 0; turn < 200 && !done(); ++turn)
        waitEvent(10);
    // Asked once more after the loop, so a condition that came true during the last wait still
    // counts.
    return done();
}

TEST_F(Windows, AfterFirstPaintRunsOnceTheWindowHasBeenPainted) {
    // Opened hidden so that the request is in place before any painting can happen.
    openWindow(5, 10, 10, 200, 150, "test", windowOption::fixedTitle | windowOption::hidden);
    int calls = 0;
    afterFirstPaint(5, [&] { ++calls; });
    for (int turn = 0; turn < 5; ++turn)
        waitEvent(10);
    EXPECT_EQ(calls, 0) << "a hidden window is not painted";
    showWindow(5);
    EXPECT_TRUE(turnUntil([&] { return calls > 0; }));
    // Once painted, a later request runs soon; the first one does not run again.
    int later = 0;
    // The window is already painted, so no new first paint will come to set this off. It may still
    // need the event loop, hence the wait instead of an immediate check.
    afterFirstPaint(5, [&] { ++later; });
    EXPECT_TRUE(turnUntil([&] { return later > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(later, 1);
}

TEST_F(Windows, AfterFirstPaintOfAWindowClosedFirstNeverRuns) {
    openWindow(5, 10, 10, 200, 150, "test", windowOption::fixedTitle | windowOption::hidden);
    int calls = 0;
    afterFirstPaint(5, [&] { ++calls; });
    afterFirstPaint(6, [&] { ++calls; }); // no such window
    // Closing has to drop the waiting request; the turns that follow would give a leftover one
    // time to run.
    closeWindow(5);
    for (int turn = 0; turn < 10; ++turn)
        waitEvent(10);
    EXPECT_EQ(calls, 0);
}

TEST_F(Windows, ReleaseAllClosesEverything) {
    openPlain(0);
    createLabel(1, 0, 0, 10, 10, "a");
    createImage(2, 5, 5);
    // One window, one control and one image stand for the three kinds of things held by number; a
    // width of 0 is the answer for an image that does not exist.
    releaseAll();
    EXPECT_FALSE(isWindowOpen(0));
    EXPECT_FALSE(controlExists(1));
    EXPECT_EQ(imageWidth(2), 0);
}

} // namespace
} // namespace toolkit_test
