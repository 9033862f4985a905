#include "about.h"

#include "controls.h"

#include "shell/shell.h"
#include "skin/skin_data.h"
#include "station_hosts.h"
#include "text/cp1251.h"
#include "toolkit/toolkit.h"

#include <string>

namespace streamplayer {
namespace {

constexpr int windowSize = 320;
constexpr std::uint32_t windowOptions =
    toolkit::windowOption::fixedTitle | toolkit::windowOption::centre; // 0xCA0001
constexpr toolkit::Colour labelText = toolkit::rgb(129, 129, 129);
constexpr toolkit::Colour labelBackground = toolkit::rgb(0, 0, 0);
constexpr toolkit::Colour linkHover = toolkit::rgb(255, 4, 0);
constexpr toolkit::Colour environmentText = toolkit::rgb(255, 81, 78);
constexpr int environmentFontPoints = 20;

void createTexts() {
    toolkit::createLabel(control::siteCaption, 20, 295, 95, 15, "Сайт программы :");
    toolkit::createHyperlink(control::siteLink, 140, 295, 150, 15, std::string(stations::aboutSite),
                             linkHover);
    toolkit::createLabel(control::versionLabel, 120, 124, 65, 15, "Версия : 1.0");
    toolkit::createLabel(control::descriptionLabel, 30, 144, 265, 15,
                         "Онлайн проигрыватель FM радио");
    toolkit::createLabel(control::environmentCaption, 30, 176, 265, 15,
                         "Сделано в программной среде : ");
    toolkit::createHyperlink(control::environmentLink, 50, 200, 130, 30, "Quillon", linkHover);
}

void styleEnvironmentLink() {
    toolkit::createFont(font::environmentLink, "Arial", environmentFontPoints,
                        toolkit::fontFlag::bestQuality);
    toolkit::setControlFont(control::environmentLink, font::environmentLink);
    toolkit::setTextColour(control::environmentLink, environmentText);
    toolkit::setBackgroundColour(control::environmentLink, labelBackground);
}

void styleGreyTexts() {
    for (int number : {control::siteCaption, control::siteLink, control::versionLabel,
                       control::descriptionLabel, control::environmentCaption}) {
        toolkit::setTextColour(number, labelText);
        toolkit::setBackgroundColour(number, labelBackground);
    }
}

} // namespace

void openAboutWindow() {
    toolkit::decodeImage(image::aboutPicture, skin::aboutPicturePng());
    // Opening the number again closes the old window first; that is no close event.
    toolkit::openWindow(window::about, 0, 0, windowSize, windowSize, "Информация о программе",
                        windowOptions);
    // Without a picture background the window keeps the toolkit's default face colour.
    toolkit::setWindowBackgroundImage(window::about, image::aboutPicture);
    createTexts();
    styleEnvironmentLink();
    styleGreyTexts();
}

void siteLinkCommand() {
    shell::openAddress(std::string(stations::aboutSite) + "/");
}

void environmentLinkCommand() {
    shell::openAddress(std::string(stations::aboutEnvironment));
}

} // namespace streamplayer
