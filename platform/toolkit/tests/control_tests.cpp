// Controls under the user's hands: hyperlinks, labels, entries, editor, check box, images.
#include "fixture.h"
#include "toolkit/toolkit_qt.h"

#include "text/cp1251.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace toolkit_test {
namespace {
using namespace toolkit;

using Controls = Toolkit;

QString qt(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Pixels of the control's box that are clearly in the given colour (text drawn in it).
int pixelsNear(int window, int control, Colour colour) {
    const Rect box = controlRect(control);
    int count = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            const Colour p = grabPixel(window, x, y);
            if (std::abs(red(p) - red(colour)) < 40 && std::abs(green(p) - green(colour)) < 40 &&
                std::abs(blue(p) - blue(colour)) < 40)
                ++count;
        }
    return count;
}

TEST_F(Controls, HyperlinkClickGivesExactlyOneEventOfTypeZero) {
    openPlain(0);
    createHyperlink(222, 20, 20, 70, 15, "Kiss FM", rgb(255, 0, 0));
    clickControl(222);
    const auto events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, eventKind::control);
    EXPECT_EQ(events[0].window, 0);
    EXPECT_EQ(events[0].control, 222);
    EXPECT_EQ(events[0].type, eventType::click);
}

TEST_F(Controls, HyperlinkHasAHandPointerAndIsNotUnderlined) {
    openPlain(0);
    createHyperlink(7, 0, 0, 70, 15, "link", rgb(255, 0, 0));
    QWidget* link = qt::controlWidget(7);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(link->font().underline());
}

TEST_F(Controls, HyperlinkDrawsInItsHoverColourWhileThePointerIsOver) {
    openPlain(0, 200, 60);
    createHyperlink(231, 10, 10, 100, 15, "MMMMMMMM", rgb(255, 0, 0));
    setTextColour(231, rgb(1, 161, 254));
    setBackgroundColour(231, rgb(0, 0, 0));
    EXPECT_GT(pixelsNear(0, 231, rgb(1, 161, 254)), 5);
    EXPECT_EQ(pixelsNear(0, 231, rgb(255, 0, 0)), 0);
    hoverControl(231, true);
    EXPECT_GT(pixelsNear(0, 231, rgb(255, 0, 0)), 5);
    EXPECT_EQ(pixelsNear(0, 231, rgb(1, 161, 254)), 0);
    hoverControl(231, false);
    EXPECT_EQ(pixelsNear(0, 231, rgb(255, 0, 0)), 0);
    EXPECT_TRUE(drain().empty()); // hovering raises nothing
}

// A window that comes up or moves under a pointer that stays still: only the link the pointer is
// over now shows its hover colour.
TEST_F(Controls, HoverFollowsThePointerWhenTheWindowComesOrMovesUnderIt) {
    openWindow(0, 10, 10, 200, 60, "test", windowOption::fixedTitle | windowOption::hidden);
    for (int link : {1, 2}) {
        createHyperlink(link, 10, 10 + 20 * (link - 1), 100, 15, "MMMMMMMM", rgb(255, 0, 0));
        setTextColour(link, rgb(1, 161, 254));
        setBackgroundColour(link, rgb(0, 0, 0));
    }
    QWidget* window = qt::controlWidget(1)->window();
    QCursor::setPos(window->mapToGlobal(QPoint(60, 17))); // over link 1; no event says so
    const auto hovered = [] {
        return std::vector<int>{pixelsNear(0, 1, rgb(255, 0, 0)) > 5,
                                pixelsNear(0, 2, rgb(255, 0, 0)) > 5};
    };
    showWindow(0);
    EXPECT_EQ(hovered(), (std::vector<int>{1, 0}));

    window->move(window->pos() - QPoint(0, 20)); // link 2 comes under the pointer
    QCoreApplication::processEvents();
    EXPECT_EQ(hovered(), (std::vector<int>{0, 1}));

    window->move(window->pos() + QPoint(0, 200)); // away from both
    QCoreApplication::processEvents();
    EXPECT_EQ(hovered(), (std::vector<int>{0, 0}));
    EXPECT_TRUE(drain().empty());
}

TEST_F(Controls, ColouringLayerDefaultTextLeavesTheLinksOwnColour) {
    openPlain(0, 200, 60);
    createHyperlink(31, 10, 10, 100, 15, "MMMMMMMM", rgb(255, 255, 255));
    setBackgroundColour(31, rgb(200, 200, 200));
    colourControl(31, std::nullopt, rgb(200, 200, 200));
    setTextColour(31, rgb(0, 0, 0));
    colourControl(31, std::nullopt, rgb(200, 200, 200));
    EXPECT_GT(pixelsNear(0, 31, rgb(0, 0, 0)), 5);
}

TEST_F(Controls, LabelsShowPlainTextInEveryScript) {
    openPlain(0);
    createLabel(230, 0, 0, 200, 15, "<b>x</b>");
    EXPECT_EQ(toolkit::text(230), "<b>x</b>");
    auto* label = dynamic_cast<QLabel*>(qt::controlWidget(230));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("<b>x</b>"));
    setText(230, std::string("Радио 13"));
    EXPECT_EQ(toolkit::text(230), std::string("Радио 13"));
    EXPECT_EQ(label->text(), QString::fromUtf8("Радио 13"));
    setText(230, "Beyoncé 日本の歌 Ελληνικά مرحبا");
    EXPECT_EQ(toolkit::text(230), "Beyoncé 日本の歌 Ελληνικά مرحبا");
    EXPECT_EQ(label->text(), QString::fromUtf8("Beyoncé 日本の歌 Ελληνικά مرحبا"));
    createHyperlink(231, 0, 20, 200, 15, "<i>y</i>", 0);
    EXPECT_EQ(dynamic_cast<QLabel*>(qt::controlWidget(231))->textFormat(), Qt::PlainText);
}

// The pixels of a control's box as the window shows them, row after row.
std::vector<std::uint32_t> boxPixels(int window, int control) {
    int width = 0, height = 0;
    const auto all = grabWindow(window, width, height);
    const Rect box = controlRect(control);
    std::vector<std::uint32_t> pixels;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            pixels.push_back(all[std::size_t(y) * width + x]);
    return pixels;
}

TEST_F(Controls, OneLineLabelsShowControlCharactersAsBlanksAndGiveBackTheirBytes) {
    struct Case {
        const char* what;
        std::string set, shown;
    };
    const Case cases[] = {
        {"line break, tab, 0x01",
         "A\r\nB\tC\x01"
         "D",
         "A  B C D"},
        {"0x1F and 0x7F", "x\x1Fy\x7Fz", "x y z"},
        {"title after a line break", std::string("  Артист\nПесня  "),
         std::string("  Артист Песня  ")},
        {"no-break space and U+0098 stay", "a\u00A0b\u0098", "a\u00A0b\u0098"},
        {"every script", "Beyoncé 日本の歌 Ελληνικά مرحبا ☃", "Beyoncé 日本の歌 Ελληνικά مرحبا ☃"},
    };
    openPlain(0, 300, 60);
    setWindowBackgroundColour(0, rgb(0, 0, 0));
    for (const bool link : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (link ? " (link)" : " (label)"));
            // 230 is given the program's bytes, 231 the blanks they are to show as.
            for (const int n : {230, 231}) {
                const std::string& given = n == 230 ? c.set : c.shown;
                if (link)
                    createHyperlink(n, 10, n == 230 ? 5 : 30, 270, 15, given, rgb(255, 0, 0));
                else
                    createLabel(n, 10, n == 230 ? 5 : 30, 270, 15, given);
                setTextColour(n, rgb(1, 161, 254));
                setBackgroundColour(n, rgb(0, 0, 0));
            }
            EXPECT_EQ(toolkit::text(230), c.set);
            EXPECT_EQ(dynamic_cast<QLabel*>(qt::controlWidget(230))->text(), qt(c.shown));
            const auto shown = boxPixels(0, 231);
            ASSERT_NE(std::count(shown.begin(), shown.end(), shown.front()),
                      std::ptrdiff_t(shown.size())); // text drawn
            EXPECT_EQ(boxPixels(0, 230), shown);
            setText(230, c.set);
            EXPECT_EQ(toolkit::text(230), c.set);
            EXPECT_EQ(boxPixels(0, 230), boxPixels(0, 231));
        }
    }
}

TEST_F(Controls, TextEntryKeepsTheControlCharactersItIsGiven) {
    openPlain(0, 300, 40);
    createTextEntry(444, 0, 0, 270, 15, "http://a/\r\n\x01x\x7F");
    EXPECT_EQ(toolkit::text(444), "http://a/\r\n\x01x\x7F");
    setText(444, "\ty\x1F");
    EXPECT_EQ(toolkit::text(444), "\ty\x1F");
}

TEST_F(Controls, CentredLabelCentresItsText) {
    openPlain(0, 200, 40);
    createLabel(238, 0, 0, 200, 15, "Information", Align::centre);
    auto* label = dynamic_cast<QLabel*>(qt::controlWidget(238));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
}

TEST_F(Controls, DefaultFontFitsAFifteenPixelBox) {
    openPlain(0);
    createLabel(1, 0, 0, 100, 15, "Vol -");
    QWidget* label = qt::controlWidget(1);
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->fontMetrics().height(), 15);
}

TEST_F(Controls, NumberReuseReleasesTheOldControl) {
    openPlain(0);
    createLabel(5, 0, 0, 50, 15, "old");
    QPointer<QWidget> old = qt::controlWidget(5);
    createHyperlink(5, 0, 0, 50, 15, "new", 0);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(toolkit::text(5), "new");
    // Numbers are unique across windows.
    openPlain(60);
    createLabel(5, 0, 0, 50, 15, "other window");
    closeWindow(0);
    EXPECT_TRUE(controlExists(5));
}

TEST_F(Controls, MoveAndRect) {
    openPlain(0);
    createLabel(238, 10, 8, 110, 15, "x");
    moveControl(238, 20, 8, 90, 15);
    const Rect r = controlRect(238);
    EXPECT_EQ(r.x, 20);
    EXPECT_EQ(r.y, 8);
    EXPECT_EQ(r.width, 90);
    EXPECT_EQ(r.height, 15);
}

TEST_F(Controls, ImageControlShowsACopyAndTakesTheImagesSize) {
    openPlain(0, 100, 100);
    setWindowBackgroundColour(0, rgb(50, 50, 50));
    createImage(0, 8, 70);
    beginDrawing(0);
    fillBox(0, 0, 0, 8, 70, rgb(1, 72, 187));
    endDrawing(0);
    createImageControl(303, 10, 22, 0);
    Rect r = controlRect(303);
    EXPECT_EQ(r.width, 8);
    EXPECT_EQ(r.height, 70);
    EXPECT_EQ(grabPixel(0, 12, 30), rgb(1, 72, 187));
    // Drawing later does not change what the control shows until handed over again.
    beginDrawing(0);
    fillBox(0, 0, 0, 8, 70, rgb(17, 17, 17));
    endDrawing(0);
    EXPECT_EQ(grabPixel(0, 12, 30), rgb(1, 72, 187));
    setControlImage(303, 0);
    EXPECT_EQ(grabPixel(0, 12, 30), rgb(17, 17, 17));
    createImage(2, 385, 9);
    setControlImage(303, 2);
    r = controlRect(303);
    EXPECT_EQ(r.width, 385);
    EXPECT_EQ(r.height, 9);
}

// Image 0 as a spectrum bar, its top `rows` rows in one colour.
void paintBar(int rows, Colour colour) {
    if (imageWidth(0) != 8 || imageHeight(0) != 70) createImage(0, 8, 70);
    beginDrawing(0);
    fillBox(0, 0, 0, 8, rows, colour);
    endDrawing(0);
}

TEST_F(Controls, ImagePixelsReachTheScreenWhereTheControlStands) {
    const Colour blue = rgb(1, 72, 187), grey = rgb(17, 17, 17), skin = rgb(50, 50, 50);
    openPlain(0, 100, 100);
    setWindowBackgroundColour(0, skin);
    showWindow(0);
    paintBar(70, blue);
    createImageControl(303, 10, 22, 0);
    createImageControl(304, 19, 22, 0);
    EXPECT_EQ(screenPixel(0, 10, 22), blue);
    EXPECT_EQ(screenPixel(0, 26, 91), blue);
    EXPECT_EQ(screenPixel(0, 18, 30), skin); // the gap between the two
    EXPECT_EQ(screenPixel(0, 12, 92), skin); // below them

    // A new picture for one control reaches the screen; its neighbour keeps its own.
    paintBar(35, grey);
    setControlImage(303, 0);
    EXPECT_EQ(screenPixel(0, 12, 30), grey);
    EXPECT_EQ(screenPixel(0, 12, 80), blue);
    EXPECT_EQ(screenPixel(0, 21, 30), blue);
}

TEST_F(Controls, ControlsAboveAnImageShowAsBeforeWhenThePictureBeneathChanges) {
    const Colour blue = rgb(1, 72, 187), grey = rgb(17, 17, 17), cover = rgb(29, 26, 26);
    openPlain(0, 100, 100);
    showWindow(0);
    paintBar(70, blue);
    createImageControl(303, 10, 22, 0);
    createImageControl(304, 40, 22, 0);
    createLabel(20, 14, 40, 10, 10, ""); // hides part of 303
    setBackgroundColour(20, cover);
    createLabel(21, 44, 40, 10, 10, ""); // lets 304 show through
    colourControl(21, std::nullopt, std::nullopt);
    EXPECT_EQ(screenPixel(0, 15, 45), cover);
    EXPECT_EQ(screenPixel(0, 45, 45), blue);

    paintBar(70, grey);
    setControlImage(303, 0);
    setControlImage(304, 0);
    EXPECT_EQ(screenPixel(0, 15, 45), cover);
    EXPECT_EQ(screenPixel(0, 11, 45), grey);
    EXPECT_EQ(screenPixel(0, 45, 45), grey);
    EXPECT_EQ(screenPixel(0, 41, 45), grey);
}

TEST_F(Controls, TextEntryTakesTypingAndProgramTextRaisesNothing) {
    openPlain(0, 300, 40);
    createTextEntry(444, 0, 0, 270, 15, "http://example.invalid:8020");
    colourControl(444, rgb(129, 129, 129), rgb(29, 26, 26));
    EXPECT_EQ(toolkit::text(444), "http://example.invalid:8020");
    setText(444, std::string("адрес"));
    EXPECT_EQ(toolkit::text(444), std::string("адрес"));
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(grabPixel(0, 265, 2), rgb(29, 26, 26));
    pressKey(444, Qt::Key_End);
    pressKey(444, Qt::Key_Backspace);
    EXPECT_EQ(toolkit::text(444), std::string("адре"));
    const auto events = drain();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().control, 444);
}

TEST_F(Controls, EnterClicksOnlyInAnEntryMadeForIt) {
    openPlain(0, 300, 60);
    createTextEntry(444, 0, 0, 270, 15, "plain");
    createTextEntry(445, 0, 20, 270, 15, "search",
                    entryOption::enterClicks | entryOption::thinBorder);
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        pressKey(444, key);
        pressKey(445, key);
        const auto events = drain();
        ASSERT_EQ(events.size(), 1u) << key;
        EXPECT_EQ(events[0].kind, eventKind::control);
        EXPECT_EQ(events[0].window, 0);
        EXPECT_EQ(events[0].control, 445);
        EXPECT_EQ(events[0].type, eventType::click);
    }
    EXPECT_EQ(toolkit::text(445), "search");
}

TEST_F(Controls, ThinBorderEntryDrawsAOnePixelFrame) {
    openPlain(0, 400, 40);
    setWindowBackgroundColour(0, rgb(200, 200, 200));
    createTextEntry(444, 18, 10, 325, 15, "          x\"", entryOption::thinBorder);
    colourControl(444, rgb(108, 108, 108), rgb(0, 0, 0));
    EXPECT_EQ(toolkit::text(444), "          x\"");
    EXPECT_EQ(grabPixel(0, 18, 17), rgb(108, 108, 108));
    EXPECT_EQ(grabPixel(0, 100, 10), rgb(108, 108, 108));
    EXPECT_EQ(grabPixel(0, 200, 17), rgb(0, 0, 0));
    EXPECT_EQ(grabPixel(0, 17, 17), rgb(200, 200, 200));
}

TEST_F(Controls, EditorKeepsLinesAndGivesThemWithCrLf) {
    openPlain(60, 450, 560);
    createEditor(62, 25, 108, 398, 381);
    colourControl(62, rgb(108, 108, 108), rgb(17, 17, 17));
    setText(62, "one\r\ntwo\nthree\rfour");
    EXPECT_EQ(toolkit::text(62), "one\r\ntwo\r\nthree\r\nfour");
    setText(62, "a very long line that is never wrapped in the editor at all, however long it "
                "grows past the right edge of the box\r\n");
    EXPECT_EQ(toolkit::text(62),
              "a very long line that is never wrapped in the editor at all, however "
              "long it grows past the right edge of the box\r\n");
    EXPECT_TRUE(drain().empty());
    setText(62, "");
    EXPECT_EQ(toolkit::text(62), "");
}

// The character of every cp1251 byte but CR and LF, in order.
std::string everyByteButLineBreaks() {
    std::string bytes;
    for (int b = 1; b <= 0xFF; ++b)
        if (b != '\r' && b != '\n') bytes += char(b);
    return text::cp1251ToUtf8(bytes);
}

TEST_F(Controls, EditorGivesBackEveryByteItWasGiven) {
    struct Case {
        const char* what;
        std::string given, read;
    };
    const Case cases[] = {
        {"bytes 0x01-0xFF", everyByteButLineBreaks(), everyByteButLineBreaks()},
        {"every byte on lines", everyByteButLineBreaks() + "\r\n" + everyByteButLineBreaks(),
         everyByteButLineBreaks() + "\r\n" + everyByteButLineBreaks()},
        {"no-break spaces", "\u00A0\u00A0 a\u00A0b \u00A0\r\n\u00A0",
         "\u00A0\u00A0 a\u00A0b \u00A0\r\n\u00A0"},
        {"every script", "Sigur Rós\r\n日本の歌\r\nΕλληνικά مرحبا",
         "Sigur Rós\r\n日本の歌\r\nΕλληνικά مرحبا"},
        {"UTF-8 bytes", "\xD0\xA0\xD0\xB0\xD0\xB4\r\n", "\xD0\xA0\xD0\xB0\xD0\xB4\r\n"},
        {"blanks and tabs", "\t x \t\r\n  \r\n", "\t x \t\r\n  \r\n"},
        {"CR alone", "a\rb\r", "a\r\nb\r\n"},
        {"LF alone", "a\nb\n", "a\r\nb\r\n"},
        {"LF then CR", "a\n\rb", "a\r\n\r\nb"},
    };
    openPlain(60, 450, 560);
    createEditor(62, 25, 108, 398, 381);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setText(62, c.given);
        EXPECT_EQ(toolkit::text(62), c.read);
    }
}

TEST_F(Controls, CheckBoxStateIsSetAndRead) {
    openPlain(0);
    createCheckBox(5, 0, 0, 0, 0, "");
    EXPECT_FALSE(isChecked(5));
    setChecked(5, true);
    EXPECT_TRUE(isChecked(5));
    EXPECT_TRUE(drain().empty());
    createCheckBox(6, 0, 20, 100, 15, "box");
    clickControl(6);
    EXPECT_TRUE(isChecked(6));
    const auto events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(isControlEvent(events[0], 6, eventType::click));
}

TEST_F(Controls, FontsByNumber) {
    openPlain(59, 320, 320);
    createHyperlink(77, 50, 200, 130, 30, "Quillon", rgb(255, 4, 0));
    createFont(77, "Arial", 20, fontFlag::bestQuality);
    setControlFont(77, 77);
    QWidget* link = qt::controlWidget(77);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->font().pointSize(), 20);
    EXPECT_FALSE(link->font().bold());
    EXPECT_FALSE(link->font().italic());
    EXPECT_FALSE(link->font().underline());
    EXPECT_TRUE(link->font().styleStrategy() & QFont::PreferQuality);
    createFont(78, "DejaVu Sans", 9, fontFlag::bold | fontFlag::italic);
    setControlFont(77, 78);
    EXPECT_TRUE(link->font().bold());
    EXPECT_TRUE(link->font().italic());
}

TEST_F(Controls, NoWindowMeansNoControl) {
    createLabel(1, 0, 0, 10, 10, "nowhere");
    EXPECT_FALSE(controlExists(1));
    EXPECT_EQ(toolkit::text(1), "");
}

} // namespace
} // namespace toolkit_test
