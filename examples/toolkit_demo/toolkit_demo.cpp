// toolkit_demo [--screenshot file.png]: one window with every kind of control on a skin drawn
// with the toolkit's own drawing calls. Clicks and list events show in the status label.
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include "text/cp1251.h"

#include <cstring>
#include <string>

namespace {
using namespace toolkit;
using text::cp;

constexpr int window = 0, skin = 1, bar = 2, panel = 3;
constexpr int status = 100;

void drawSkin() {
    createImage(skin, 520, 420);
    beginDrawing(skin);
    fillBox(skin, 0, 0, 520, 420, rgb(29, 26, 26));
    for (int y = 0; y < 40; ++y)
        fillBox(skin, 0, y, 520, 1, rgb(40 + y, 40 + y, 48 + y));
    setDrawingMode(skin, drawMode::outline);
    setFrontColour(skin, rgb(114, 114, 114));
    roundRect(skin, 3, 44, 517, 190, 9, 9);
    endDrawing(skin);
}

void drawBar(int height) {
    createImage(bar, 8, 70);
    beginDrawing(bar);
    fillBox(bar, 0, 0, 8, 70, rgb(17, 17, 17));
    fillBox(bar, 0, 70 - height, 8, height, rgb(1, 72, 187));
    for (int j = 0; j <= 21; ++j)
        drawLine(bar, 0, 66 - 4 * j, 8, 66 - 4 * j, rgb(0, 0, 0));
    endDrawing(bar);
}

void drawPanel() {
    createImage(panel, 200, 60);
    beginDrawing(panel);
    setDrawingMode(panel, 901);
    setFrontColour(panel, rgb(108, 108, 108));
    roundRect(panel, 0, 0, 200, 60, 5, 5);
    drawLine(panel, 15, 52, 182, 52, rgb(108, 108, 108));
    endDrawing(panel);
}

void build() {
    drawSkin();
    drawPanel();
    openWindow(window, 0, 0, 520, 420, "Toolkit demo", 0x10CA0001);
    setWindowBackgroundImage(window, skin);

    createLabel(10, 10, 12, 240, 15, "Text label <b>plain</b>");
    setTextColour(10, rgb(1, 161, 254));
    colourControl(10, rgb(1, 161, 254), std::nullopt);
    createLabel(11, 260, 12, 250, 15, cp("Centred label: Радио 13"), Align::centre);
    setTextColour(11, rgb(129, 129, 129));
    setBackgroundColour(11, rgb(0, 0, 0));

    for (int k = 0; k < 20; ++k) {
        drawBar(k * 7 % 71);
        createImageControl(200 + k, 12 + 9 * k, 52, bar);
    }
    createImageControl(30, 300, 52, panel);
    createHyperlink(31, 320, 70, 90, 15, "Hyperlink", rgb(255, 0, 0));
    colourControl(31, std::nullopt, std::nullopt);
    setTextColour(31, rgb(1, 161, 254));
    createHyperlink(32, 420, 70, 80, 15, "Opaque link", rgb(255, 0, 0));
    setTextColour(32, rgb(129, 129, 129));
    setBackgroundColour(32, rgb(29, 26, 26));

    createTextEntry(40, 12, 140, 230, 15, "http://radio.example:8020");
    colourControl(40, rgb(129, 129, 129), rgb(29, 26, 26));
    createTextEntry(41, 260, 140, 240, 15, "          thin border entry\"",
                    entryOption::thinBorder);
    colourControl(41, rgb(108, 108, 108), rgb(0, 0, 0));
    createCheckBox(42, 12, 162, 150, 18, "Check box");
    setChecked(42, true);
    setTextColour(42, rgb(200, 200, 200));

    createList(50, 12, 200, 160, 150);
    for (const char* entry :
         {"first.mp3", "second.wav", "third.mid", "a much longer file name.mp3"})
        listAdd(50, entry);
    listAdd(50, cp("Песня.mp3"));
    listSelect(50, 1);

    createColumnList(51, 182, 200, 326, 150, 0x40010008);
    addColumn(51, cp("   http  адресс  FM  радиостанций"), 200);
    addColumn(51, cp("Название"), 110);
    addRow(51, "");
    addRow(51, "http://one.example:8000/a\nEuropa Plus");
    addRow(51, "http://two.example:9000\nRadio Gala");
    addRow(51, cp("http://three.example:8001\nНаше Радио"));

    createEditor(60, 12, 360, 330, 50);
    colourControl(60, rgb(108, 108, 108), rgb(17, 17, 17));
    setText(60, "Multi-line editor\r\nsecond line\r\nthird line\r\nfourth line");

    createLabel(status, 350, 372, 160, 30, "Click something");
    setTextColour(status, rgb(53, 246, 12));
    colourControl(status, rgb(53, 246, 12), std::nullopt);
    createFont(1, "DejaVu Sans", 10, fontFlag::bold | fontFlag::bestQuality);
    setControlFont(status, 1);
    showWindow(window);
}

void runLoop() {
    for (;;) {
        const Event event = waitEvent(-1);
        if (event.kind == eventKind::close) return;
        if (event.kind == eventKind::control)
            setText(status, "control " + std::to_string(event.control) + " type " +
                                std::to_string(event.type));
    }
}

} // namespace

int main(int argc, char** argv) {
    initialise();
    build();
    if (argc == 3 && !std::strcmp(argv[1], "--screenshot")) {
        serveWithoutInput(300);
        const bool saved = saveScreenshot(window, argv[2]);
        releaseAll();
        return saved ? 0 : 1;
    }
    runLoop();
    releaseAll();
    return 0;
}
