#include "startup.h"

#include "controls.h"
#include "desktop/identity.h"
#include "folder.h"
#include "last_station.h"
#include "page.h"
#include "pages.h"
#include "panel.h"
#include "played_station.h"
#include "program_icons.h"
#include "skin/skin_data.h"
#include "state.h"
#include "stations.h"
#include "text/cp1251.h"
#include "titles_heard.h"
#include "toolkit/toolkit.h"
#include "volume.h"
#include "webview/webview.h"
#include "window_style.h"

#include <array>

namespace webplayer {
namespace {

using style::linkGrey;
using style::white;
using toolkit::Colour;

struct Link {
    int number;
    int x, y, width;
    const char* utf8Text;
    Colour hover;
};

// In creation order, after the panel frame and the address entry.
constexpr std::array<Link, 19> links{{
    {control::load, 25, 340, 55, "Загрузить", white},
    {control::loveRadio, 25, 160, 80, "LaveRadio", linkGrey},
    {control::evropaPlus, 25, 180, 80, "Evropa Plus", linkGrey},
    {control::nasheRadio, 25, 200, 80, "Наше Радио", linkGrey},
    {control::retroFm, 25, 220, 80, "Ретро FM", white},
    {control::maximum, 25, 240, 80, "MAXIMUM", white},
    {control::kissFm, 25, 260, 80, "KISS FM", white},
    {control::aRock, 25, 280, 80, "A-ROCK", white},
    {control::mayak, 25, 300, 80, "Маяк", white},
    {control::shamRock, 155, 160, 70, "ShamRock", linkGrey},
    {control::lugaRadio, 155, 180, 70, "Luga Radio", linkGrey},
    {control::mixFm, 155, 200, 70, "MixFm", linkGrey},
    {control::avtoradio, 155, 220, 70, "Авторадио", white},
    {control::makkirus, 155, 240, 70, "Маккирус", white},
    {control::novoeRadio, 155, 260, 70, "Новое Радио", white},
    {control::perecFm, 155, 280, 70, "Перец FM", white},
    {control::radio13, 155, 300, 60, "Радио 13", white},
    {control::stop, 152, 340, 50, "Стоп", white},
    {control::playlist, 220, 340, 50, "Плейлист", white},
}};

void decodePictures() {
    toolkit::decodeImage(image::windowSkin, skin::windowSkinPng());
    toolkit::decodeImage(image::listSkin, skin::listSkinJpeg());
}

void openPlayerWindow() {
    toolkit::openWindow(window::player, style::windowX, style::windowY, style::windowWidth,
                        style::windowHeight, "FM radio", style::windowOptions);
    toolkit::setWindowBackgroundImage(window::player, image::windowSkin);
}

void createControls() {
    toolkit::createImageControl(control::panelFrame, style::panelX, style::panelY, image::panel);
    toolkit::createTextEntry(control::addressEntry, style::entryX, style::entryY, style::entryWidth,
                             style::entryHeight, defaultAddressText(),
                             toolkit::entryOption::thinBorder);
    toolkit::colourControl(control::addressEntry, style::frameGrey, style::black);
    for (const Link& link : links)
        toolkit::createHyperlink(link.number, link.x, link.y, link.width, style::linkHeight,
                                 std::string(link.utf8Text), link.hover);
    // The links take the skin as background and black as their own text colour.
    for (int n = control::firstStation; n <= control::playlist; ++n) {
        toolkit::colourControl(n, std::nullopt, std::nullopt);
        toolkit::setTextColour(n, style::black);
    }
}

void createViews(const std::string& programFolder) {
    // The display pages come with the program and animate by script; the player page holds
    // the typed address as it stands, so nothing in it runs.
    webview::createWebView(control::indicatorView, style::indicatorX, style::indicatorY,
                           style::indicatorWidth, style::indicatorHeight,
                           fileAddress(programFolder, idlePageName()), style::webViewEngine,
                           webview::PageScripts::allowed);
    webview::createWebView(control::playerView, style::playerX, style::playerY, style::playerWidth,
                           style::playerHeight, fileAddress(programFolder, playerPageName()),
                           style::webViewEngine);
}

} // namespace

void initialisePlatform() {
    desktop::nameProgram("webplayer", "FM radio");
    webview::prepareWebEngine(); // must come before the toolkit's application object
    toolkit::initialise();
    desktop::presentProgram("webplayer", icons::webplayer());
}

void startPlayer(const std::string& programFile) {
    ProgramState& s = state();
    decodePictures();
    drawPanel();
    openPlayerWindow();
    createControls();
    s.programFolder = chooseProgramFolder(programFile);
    createViews(s.programFolder);
    s.page = fixedPageLines();
    loadVolume();
    takeStationOfLastPage();
    followTitles();
    toolkit::showWindow(window::player);
    playLastStationAtStart();
}

} // namespace webplayer
