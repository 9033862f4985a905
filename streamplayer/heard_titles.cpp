/*
 * Turns what the current stream says about itself into history entries: station metadata on one
 * path, a file's ID3v1 tag on the other. Both end in note(), which compares the title with
 * state().lastHeard, so calling in at every turn adds a title once.
 */
#include "heard_titles.h"

#include "controls.h"
#include "history_window.h"
#include "monitor.h"
#include "state.h"
#include "title_notices.h"

#include "audio/audio.h"
#include "text/characters.h"
#include "text/cp1251.h"
#include "toolkit/toolkit.h"

#include <string>
#include <string_view>

namespace streamplayer {
namespace {

std::string trimmed(std::string_view text) {
    return std::string(text::trimmed(text, " "));
}

// One entry per title a stream announces: the stream repeats it in every metadata block.
void note(audio::Handle stream, const std::string& station, const std::string& title) {
    auto& s = state();
    // Only the last title is remembered: A, B, A on one stream makes three entries, and the same
    // title on another stream counts as new.
    if (title.empty() || (s.lastHeard.stream == stream && s.lastHeard.title == title)) return;
    s.lastHeard = {stream, title};
    if (s.history.append(station, title)) refreshHistoryWindow();
    noticeTitle(station, title);
}

// The field ends at its first zero byte or at its full width, whichever comes first. The offset is
// checked because substr throws when it lies beyond the block.
std::string tagField(std::string_view block, std::size_t offset, std::size_t width) {
    if (offset >= block.size()) return {};
    const auto field = block.substr(offset, width);
    return trimmed(text::cp1251ToUtf8(field.substr(0, field.find('\0'))));
}

} // namespace

void noteHeardTitle() {
    const auto& station = state().networkStation;
    const audio::Handle stream = state().currentStream.load();
    // Without the match of streams, another stream's title would be filed under this station's
    // name.
    if (station.address.empty() || station.stream != stream || stream == 0) return;
    const auto metadata = audio::tags(stream, audio::tagKind::meta);
    if (!metadata) return;
    note(stream, station.name, trimmed(streamTitle(*metadata)));
}

void noteFileTitle() {
    const audio::Handle stream = state().currentStream.load();
    const auto tag = audio::tags(stream, audio::tagKind::id3v1);
    if (!tag) return;
    const std::string artist = tagField(*tag, 33, 30), title = tagField(*tag, 3, 30);
    // With one part missing the sum is just the other part; with both missing it is empty and
    // note() drops it.
    const std::string heard =
        artist.empty() || title.empty() ? artist + title : artist + " - " + title;
    // The entry that plays; "Open mp3" of a file outside the list plays the chosen file.
    std::string name = toolkit::listSelectedText(control::trackList);
    // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the
    // name.
    if (name.empty()) name = state().chosenFile.substr(state().chosenFile.find_last_of('/') + 1);
    note(stream, name, heard);
}

} // namespace streamplayer
