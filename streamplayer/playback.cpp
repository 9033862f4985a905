#include "playback.h"

#include "controls.h"
#include "heard_titles.h"
#include "network_station.h"
#include "numbers.h"
#include "state.h"
#include "track_list.h"

#include "audio/audio.h"
#include "text/cp1251.h"
#include "toolkit/toolkit.h"

#include <chrono>
#include <cmath>

namespace streamplayer {
namespace {

constexpr int labelY = 8, labelHeight = 15;

struct LabelGeometry {
    int titleX, titleWidth, captionX, captionWidth;
};
constexpr LabelGeometry urlGeometry{120, 270, 10, 110};
constexpr LabelGeometry taggedFileGeometry{40, 340, 10, 30};

void placeLabels(const LabelGeometry& g) {
    toolkit::moveControl(control::titleLabel, g.titleX, labelY, g.titleWidth, labelHeight);
    toolkit::moveControl(control::captionLabel, g.captionX, labelY, g.captionWidth, labelHeight);
}

std::string tagField(std::string_view block, std::size_t offset, std::size_t width) {
    if (offset >= block.size()) return {};
    const auto field = block.substr(offset, width);
    // ID3v1 fields are cp1251, as the players of their day wrote them.
    return text::cp1251ToUtf8(field.substr(0, field.find('\0')));
}

audio::Handle stream() {
    return state().currentStream.load();
}

void showTitle() {
    const auto tag = audio::tags(stream(), audio::tagKind::id3v1);
    if (!tag) {
        toolkit::setText(control::titleLabel, toolkit::listSelectedText(control::trackList));
        return;
    }
    placeLabels(taggedFileGeometry);
    toolkit::setText(control::titleLabel, id3v1TitleText(*tag));
    toolkit::setText(control::captionLabel, "");
}

} // namespace

std::string totalTimeText(double seconds) {
    const double rounded = std::nearbyint(seconds); // ties to even
    std::int64_t minutes = 0, rest = 0;
    // Negative, NaN and huge lengths fail this test and stay at 0:0, since casting NaN or an
    // oversized value would be undefined. 3725 seconds give "2:5 minute": 62 minutes lose their
    // full hour.
    if (rounded >= 0 && rounded < 9.2e18) {
        const auto s = static_cast<std::int64_t>(rounded);
        minutes = s / 60 % 60;
        rest = s % 60;
    }
    return decimalText(minutes) + ":" + decimalText(rest) + " minute";
}

std::string id3v1TitleText(std::string_view block) {
    const std::string gap = "   ";
    // In the ID3v1 layout three bytes of "TAG" precede title, artist and album of 30 bytes each,
    // so the year begins at 3 + 3 * 30 = 93.
    return tagField(block, 33, 30) + gap + tagField(block, 3, 30) + gap + tagField(block, 93, 4);
}

void startUrlStream(const std::string& url) {
    auto& s = state();
    audio::freeStream(s.currentStream);
    // Connecting can take seconds: the window keeps painting (and the display moving) while a
    // worker waits for the server; user input waits until the stream is there.
    s.currentStream = toolkit::runWhileServing([url] { return audio::openUrl(url); });
    audio::play(s.currentStream, false);
    toolkit::setText(control::addressEntry, url);
    toolkit::setText(control::totalLabel, "0:00  minute");
    placeLabels(urlGeometry);
    noteNetworkStart(url);
}

void startRowStream(int list, int row, const std::string& url) {
    auto& s = state();
    auto& last = s.lastRowStart;
    const bool sameStart = last.list == list && last.row == row && last.address == url &&
                           last.stream == s.currentStream;
    const int activity = audio::activityOf(s.currentStream);
    const bool sounding =
        activity == audio::activity::playing || activity == audio::activity::stalled;
    // A click's later events (its release after the selection change) wait while the row
    // connects; when the connect failed they come at once, and must not try the station again.
    constexpr auto sameClick = std::chrono::milliseconds(250);
    const bool failedJustNow =
        s.currentStream == 0 && std::chrono::steady_clock::now() - last.ended < sameClick;
    if (sameStart && (sounding || failedJustNow)) return;
    startUrlStream(url);
    last = {list, row, url, s.currentStream, std::chrono::steady_clock::now()};
}

void startSelectedFile() {
    auto& s = state();
    audio::freeStream(s.currentStream);
    // The entry's own name: its text has "?" for a byte that is no UTF-8.
    const std::string nativePath = entryNativePath(toolkit::listSelection(control::trackList));
    if (!nativePath.empty()) {
        s.currentStream = audio::openNativeFile(nativePath);
    } else {
        // The two texts are joined as they are, so the folder label has to end with its separator.
        const std::string path =
            toolkit::text(control::folderLabel) + toolkit::listSelectedText(control::trackList);
        s.currentStream = audio::openFile(path);
    }
    startFileStream();
}

void startFileStream() {
    auto& s = state();
    audio::play(stream(), false);
    // The whole 64-bit length: files longer than 2^31 bytes of audio are not misread.
    toolkit::setText(control::totalLabel,
                     totalTimeText(audio::bytesToSeconds(stream(), audio::lengthBytes(stream()))));
    if (stream() != 0) showTitle();
    toolkit::setText(control::folderLine, folderPart(s.chosenFile));
    toolkit::setChecked(control::autoAdvanceBox, true);
    noteFileTitle();
}

} // namespace streamplayer
