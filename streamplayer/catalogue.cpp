#include "catalogue.h"

#include "catalogue_style.h"
#include "controls.h"
#include "network_station.h"
#include "playback.h"
#include "station_search.h"

#include "skin/skin_data.h"
#include "station_hosts.h"
#include "text/cp1251.h"
#include "text/station_address.h"
#include "toolkit/toolkit.h"

#include <array>
#include <string>
#include <string_view>

namespace streamplayer {
namespace {

using namespace catalogueStyle;
constexpr int addressColumnWidth = 280, nameColumnWidth = 130;
constexpr int addressColumn = 0, nameColumn = 1;

// One row of the catalogue. An empty host makes a blank row; `lineFeedOnly` marks the blank
// rows that close the list, which are added from a lone line feed. Brand names are configured
// and go into the name as they stand: `lead` before it (then one blank), `tail` right after.
struct Station {
    stations::Setting host;
    int port = 0; // 0: the scheme's default port
    std::string_view path;
    stations::Setting lead;
    std::string_view name; // UTF-8; converted to program text when the row is added
    stations::Setting tail;
    bool lineFeedOnly = false;
};

constexpr Station row(stations::Setting host, int port, std::string_view path,
                      std::string_view name, stations::Setting lead = {},
                      stations::Setting tail = {}) {
    return Station{host, port, path, lead, name, tail, false};
}
constexpr Station blank{{}, 0, {}, {}, {}, {}, false};
constexpr Station closingBlank{{}, 0, {}, {}, {}, {}, true};

using namespace stations;
// clang-format off
constexpr std::array<Station, 54> catalogue{{
    blank,
    row(hostCatalogue1, 9500, "", "Радио ", {}, brandCatalogue1),
    row(hostCatalogue2, 9000, "", "", brandCatalogue2),
    row(hostCatalogue3, 8000, "/europaplus128", "Europa Plus"),
    row(hostCatalogue4, 8000, "/kiev", "Radio Gala"),
    row(hostCatalogue5, 8000, "/Loveradio_96_stereo.mp3", "Love радио"),
    row(hostCatalogue6, 8128, "", "MixFm"),
    row(hostCatalogue7, 9000, "/premium32", "Радио Premium"),
    row(hostCatalogue8, 3200, "", "RadioBengel"),
    blank,
    row(hostCatalogue10, 8000, "/live", "SanRadio"),
    row(hostCatalogue11, 8000, "/folk128", "ShamRock"),
    row(hostCatalogue12, 8001, "", "Наше Радио"),
    row(hostCatalogue13, 0, "/256.mp3", "Новое Чистое Радио"),
    row(hostCatalogue14, 8000, "/ProstoRadiO128", "Просто Ради.О"),
    row(hostRadio13, 8000, "/radio13-128-mp3", "Радио 13"),
    row(hostCatalogue16, 8000, "/radiozaryad", "Радио Заряд"),
    row(hostCatalogue17, 8000, "/obogrelov-fm", "Радио Obogrelov"),
    row(hostCatalogue18, 8888, "/radioplus_hi", "Eto Radio Plus"),
    row(hostCatalogue19, 8155, "", "Радио-Премьер"),
    row(hostCatalogue20, 8000, "/48.mp3", "Радио РОКС"),
    row(hostCatalogue21, 8888, "/eradio_hi", "Радио «Є»"),
    row(hostCatalogue22, 8000, "/rusradio-128", "Русское Радио (Украина)"),
    row(hostCatalogue23, 8000, "/uhradio", "УХ радио 101,1 FM"),
    row(hostCatalogue24, 8000, "/hit-fm-128", "Хит FM, Hit FM, XIT FM (Украина)"),
    row(hostCatalogue25, 8800, "/", "Радио Шансон (Россия)"),
    blank,
    row(hostCatalogue27, 8400, "", "C H R O M A N O V A  FM presents Ambient and Chillout Sets 247"),
    row(hostCatalogue28, 8060, "", "FM - Club"),
    row(hostCatalogue29, 8040, "", "FM - Trance"),
    row(hostCatalogue30, 8050, "", "FM - Dance Hits"),
    row(hostCatalogue31, 8211, "", "247online HQ High Quality radio - ", {}, brandCatalogue31),
    row(hostCatalogue32, 9800, "", "IDEA Channel  Intelligent Digital Experimental Sound ",
        brandCatalogue1),
    blank,
    row(hostCatalogue34, 8020, "", "Ambient Lounge Radio"),
    row(hostBluemars, 8020, "", "Bluemars - Music for the Space Traveler"),
    row(hostCatalogue36, 8000, "", "Culture Failure"),
    row(hostCatalogue37, 8022, "", "Cryosleep - Zero Beat Guaranteed"),
    blank,
    row(hostCatalogue39, 8100, "", "FM - Disco Ball"),
    row(hostCatalogue40, 8095, "", "FM - 80s Channel"),
    row(hostCatalogue41, 14700, "", "80 - Freestyle Express 128k", brandCatalogue41),
    row(hostCatalogue42, 13900, "", "- 90s Dance Hits 128k", brandCatalogue42),
    blank,
    row(hostCatalogue44, 9000, "", "A9 RADIO"),
    row(hostCatalogue45, 0, "", "Индия Bollywood Music Radio"),
    closingBlank, closingBlank, closingBlank, closingBlank,
    closingBlank, closingBlank, closingBlank, closingBlank,
}};
// clang-format on

std::string stationAddress(const Station& s) {
    return text::stationAddress("http", s.host, s.port != 0 ? std::to_string(s.port) : "", s.path);
}

std::string stationName(const Station& s) {
    std::string name(s.lead);
    if (!s.lead.empty() && !s.name.empty()) name += ' ';
    return name + std::string(s.name) + std::string(s.tail);
}

std::string rowText(const Station& s) {
    if (s.lineFeedOnly) return "\n";
    if (s.host.empty()) return "";
    return stationAddress(s) + "\n" + stationName(s);
}

void fillCatalogueList() {
    toolkit::createColumnList(control::catalogueList, listX, listY, listWidth, listHeight,
                              listOptions);
    toolkit::addColumn(control::catalogueList, "   http  адресс  FM  радиостанций",
                       addressColumnWidth);
    toolkit::addColumn(control::catalogueList, "Название", nameColumnWidth);
    for (const Station& station : catalogue)
        toolkit::addRow(control::catalogueList, rowText(station));
}

} // namespace

void openCatalogueWindow() {
    toolkit::decodeImage(image::catalogueHeader, skin::catalogueHeaderJpeg());
    // Opening the number again closes the old window first; that is no close event.
    toolkit::openWindow(window::catalogue, 0, 0, windowWidth, windowHeight, "Плейлист",
                        windowOptions);
    toolkit::setWindowBackgroundColour(window::catalogue, background);
    toolkit::createImageControl(control::catalogueHeader, 0, 0, image::catalogueHeader);
    fillCatalogueList();
    // After the list, so that the list keeps the focus a new window gives its first control.
    createSearchBand();
}

void catalogueRowChosen() {
    // Whatever the event type: with no row selected this shows the column title and plays the
    // empty address, which stops playback.
    const int row = toolkit::selectedRow(control::catalogueList);
    toolkit::setText(control::captionLabel,
                     toolkit::cellText(control::catalogueList, row, nameColumn));
    const std::string address =
        row < 0 ? std::string() : toolkit::cellText(control::catalogueList, row, addressColumn);
    startRowStream(control::catalogueList, row, address);
    nameStation(toolkit::cellText(control::catalogueList, row, nameColumn));
}

} // namespace streamplayer
