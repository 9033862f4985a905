#include "station_search.h"

#include "catalogue_style.h"
#include "controls.h"
#include "network_station.h"
#include "playback.h"
#include "state.h"
#include "station_icon.h"

#include "directory/directory.h"
#include "skin/skin_data.h"
#include "station_hosts.h"
#include "text/cp1251.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <memory>
#include <string>

namespace streamplayer {
namespace {

using namespace catalogueStyle;

constexpr int entryX = 5, entryWidth = 370;
constexpr int linkX = 385, linkWidth = 60;
constexpr int statusX = 5, statusWidth = 440;
constexpr std::size_t maxOpenReports = 8; // clicks faster than the network: the oldest go

struct Column {
    const char* title; // UTF-8
    int width;
};
constexpr Column resultColumns[] = {
    {"Название", 210}, {"Страна", 110}, {"Кбит/с", 50}, {"Формат", 50}};
constexpr int nameColumn = 0;

directory::Settings directorySettings() {
    return directory::Settings{.base = std::string(std::string_view(stations::directoryBase)),
                               .userAgent = std::string("Velunara/") + RADIO_VERSION};
}

std::string statusText(directory::Outcome outcome) {
    switch (outcome) {
    case directory::Outcome::running:
        return "Поиск...";
    case directory::Outcome::nothingFound:
        return "Ничего не найдено";
    case directory::Outcome::unavailable:
        return "Каталог недоступен";
    case directory::Outcome::found:
        break;
    }
    return "";
}

// Beside the catalogue, not centred over it: its search band stays in reach for the next search.
void openResultsWindow() {
    toolkit::decodeImage(image::catalogueHeader, skin::catalogueHeaderJpeg());
    toolkit::openWindow(window::searchResults, 0, 0, windowWidth, windowHeight,
                        "Каталог радиостанций", windowOptions | toolkit::windowOption::hidden);
    toolkit::placeBeside(window::searchResults, window::catalogue);
    toolkit::setWindowBackgroundColour(window::searchResults, background);
    toolkit::createImageControl(control::resultsHeader, 0, 0, image::catalogueHeader);
    toolkit::createColumnList(control::resultsList, listX, listY, listWidth, listHeight,
                              listOptions);
    for (const Column& column : resultColumns)
        toolkit::addColumn(control::resultsList, std::string(column.title), column.width);
    toolkit::createLabel(control::resultsStatus, statusX, bandY, statusWidth, bandHeight,
                         statusText(directory::Outcome::running));
    toolkit::colourControl(control::resultsStatus, bandText, background);
    toolkit::showWindow(window::searchResults);
}

// The directory's fields are clean program text without line feeds, so each is one cell.
std::string rowText(const directory::Station& station) {
    const std::string bitrate = station.bitrate > 0 ? std::to_string(station.bitrate) : "";
    return station.name + "\n" + station.country + "\n" + bitrate + "\n" + station.codec;
}

void showResult(directory::Result result) {
    auto& s = state();
    s.searchResults = std::move(result.stations);
    s.searchServer = std::move(result.server);
    for (const directory::Station& station : s.searchResults)
        toolkit::addRow(control::resultsList, rowText(station));
    toolkit::setText(control::resultsStatus, statusText(result.outcome));
}

void reportStarted(const directory::Station& station) {
    auto& s = state();
    if (station.uuid.empty() || station.uuid == s.lastReportedStation) return;
    s.lastReportedStation = station.uuid;
    auto& reports = s.clickReports;
    std::erase_if(reports, [](const auto& report) { return report->finished(); });
    if (reports.size() >= maxOpenReports) reports.erase(reports.begin());
    reports.push_back(std::make_unique<directory::ClickReport>(directorySettings(), s.searchServer,
                                                               station.uuid));
}

} // namespace

void createSearchBand() {
    toolkit::createTextEntry(control::searchEntry, entryX, bandY, entryWidth, bandHeight, "",
                             toolkit::entryOption::thinBorder | toolkit::entryOption::enterClicks);
    toolkit::colourControl(control::searchEntry, bandText, background);
    toolkit::createHyperlink(control::searchLink, linkX, bandY, linkWidth, bandHeight, "Найти",
                             linkHover);
    toolkit::colourControl(control::searchLink, linkText, background);
}

void startStationSearch() {
    auto& s = state();
    const std::string name = toolkit::text(control::searchEntry);
    s.stationSearch.reset(); // an earlier search still running stops first
    s.searchResults.clear();
    s.lastReportedStation.clear();
    openResultsWindow();
    // The search's thread only wakes the loop; the loop's turn shows what it found.
    s.stationSearch =
        std::make_unique<directory::Search>(directorySettings(), name, &toolkit::wakeWait);
}

bool showFinishedSearch() {
    auto& s = state();
    if (!s.stationSearch || !s.stationSearch->finished()) return false;
    directory::Result result = s.stationSearch->result();
    s.stationSearch.reset();
    // A results window closed meanwhile stays closed.
    if (toolkit::isWindowOpen(window::searchResults)) showResult(std::move(result));
    return true;
}

void resultRowChosen() {
    // As a catalogue row: whatever the event type, and with no row selected the column title
    // as caption and the empty address, which stops playback.
    const auto& results = state().searchResults;
    const int row = toolkit::selectedRow(control::resultsList);
    toolkit::setText(control::captionLabel,
                     toolkit::cellText(control::resultsList, row, nameColumn));
    const bool known = row >= 0 && row < int(results.size());
    startRowStream(control::resultsList, row, known ? results[row].address : std::string());
    if (!known) return;
    nameStation(results[row].name);
    giveStationIcon(results[row].favicon);
    stationIconFile(); // fetched while it connects
    reportStarted(results[row]);
}

} // namespace streamplayer
