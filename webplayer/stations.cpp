#include "stations.h"

#include "controls.h"
#include "folder.h"
#include "page.h"
#include "pages.h"
#include "played_station.h"
#include "state.h"
#include "station_hosts.h"
#include "text/cp1251.h"
#include "text/native_files.h"
#include "text/station_address.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"
#include "write_failure.h"

#include <array>
#include <string_view>

namespace webplayer {
namespace {

// The display page a station shows while it plays.
enum class Indicator { bars, alternate };

struct Row {
    int link;
    std::string_view scheme;
    stations::Setting host;
    std::string_view port; // "" when the address has none
    std::string_view path; // path and query as the page gets it
    std::string_view entryPath;
    bool blankAfterQuote;
    int entryBlanks;
    Indicator indicator;
};

constexpr std::array<Row, 16> rows{{
    {control::loveRadio, "http", stations::hostWeb31, "8000", "/Loveradio_96_stereo.mp3",
     "/Loveradio_96_stereo.mp3", true, 1, Indicator::bars},
    {control::evropaPlus, "mms", stations::hostWeb32, "", "/europa?WMContentBitrate=150000",
     "/europa?WMContentBitrate=150000", false, 1, Indicator::bars},
    {control::nasheRadio, "http", stations::hostWeb33, "", "/nashe.m3u", "/radio.m3u", true, 2,
     Indicator::bars},
    {control::retroFm, "mms", stations::hostWeb34, "", "/retro_inside?WMContentBitrate=140000",
     "/retro_inside?WMContentBitrate=140000", false, 1, Indicator::bars},
    {control::maximum, "mms", stations::hostWeb35, "80", "/maximum?MSWMExt=.asf",
     "/maximum?MSWMExt=.asf", false, 2, Indicator::bars},
    {control::kissFm, "http", stations::hostWeb36, "8000", "/kissfm.mp3", "/kissfm.mp3", false, 2,
     Indicator::bars},
    {control::aRock, "http", stations::hostWeb37, "8004", "/a-rock", "/a-rock", false, 2,
     Indicator::bars},
    {control::mayak, "http", stations::hostWeb38, "", "/radiomayak_fm", "/radiomayak_fm", false, 2,
     Indicator::bars},
    {control::shamRock, "http", stations::hostWeb39, "8000", "/folk128.m3u", "/folk128.m3u", false,
     2, Indicator::alternate},
    {control::lugaRadio, "http", stations::hostWeb40, "", "/listen/Lugaradio_192.m3u",
     "/listen/Lugaradio_192.m3u", false, 2, Indicator::alternate},
    {control::mixFm, "http", stations::hostWeb41, "8128", "/", "/", false, 2, Indicator::alternate},
    // "&amp;" stands in both texts as it is: the page parser turns it into "&".
    {control::avtoradio, "http", stations::hostWeb42, "", "/asx.asx?uid=55921&amp;bit=128",
     "/asx.asx?uid=55921&amp;bit=128", false, 2, Indicator::alternate},
    {control::makkirus, "http", stations::hostWeb43, "8111", "/makkirus128.mp3", "/makkirus128.mp3",
     false, 2, Indicator::alternate},
    {control::novoeRadio, "mms", stations::hostWeb44, "", "/novoeradio", "/novoeradio", false, 2,
     Indicator::alternate},
    {control::perecFm, "http", stations::hostWeb45, "8080", "/radio-perec", "/radio-perec", false,
     2, Indicator::alternate},
    {control::radio13, "http", stations::hostWeb46, "8000", "/radio13-128-mp3", "/radio13-128-mp3",
     false, 2, Indicator::alternate},
}};

// The table is looked up by link number.
constexpr bool inLinkOrder() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].link != control::firstStation + static_cast<int>(i)) return false;
    return rows.back().link == control::lastStation;
}
static_assert(inLinkOrder());

std::string address(const Row& row, std::string_view path) {
    return text::stationAddress(row.scheme, row.host, row.port, path);
}

void showIndicator(const std::string& page) {
    webview::goTo(control::indicatorView, fileAddress(state().programFolder, page));
}

// Writes the page and has the player view play it. A page that could not be written must not
// look like success: the view is not reloaded (that would replay the previous station), it
// stops and says why, and the indicator shows that nothing plays. True when the page plays.
bool playPage(std::string_view addressLine) {
    if (writePlayerPage(addressLine)) {
        webview::reload(control::playerView);
        return true;
    }
    webview::showFailure(control::playerView, writeFailureText(text::lastReplaceFailure()));
    showIndicator(idlePageName());
    return false;
}

} // namespace

Station station(int link) {
    const Row& row = rows.at(static_cast<std::size_t>(link - control::firstStation));
    Station s;
    s.pageText = address(row, row.path) + (row.blankAfterQuote ? "\" " : "\"");
    s.entryText = std::string(static_cast<std::size_t>(row.entryBlanks), ' ') +
                  address(row, row.entryPath) + "\"";
    s.indicatorPage = row.indicator == Indicator::bars ? indicatorPageName() : alternatePageName();
    return s;
}

std::string defaultAddressText() {
    return std::string(10, ' ') +
           text::stationAddress("http", stations::hostWebDefault, "8000", "/live") + "\"";
}

void playStation(int link) {
    const Station s = station(link);
    if (playPage(s.pageText)) {
        showIndicator(s.indicatorPage);
        stationPlayed({playedAddress(s.pageText), toolkit::text(link)});
    }
    // Also when it failed: what the user chose stays in view, ready for another try.
    toolkit::setText(control::addressEntry, s.entryText);
}

void stopPlayer() {
    webview::stop(control::playerView);
    showIndicator(idlePageName());
}

void playAddressEntry() {
    const std::string entryText = toolkit::text(control::addressEntry);
    const std::string addressLine = typedAddressLine(entryText);
    if (!playPage(addressLine)) return;
    showIndicator(alternatePageName());
    stationPlayed({playedAddress(addressLine), entryStationName(entryText)});
}

} // namespace webplayer
