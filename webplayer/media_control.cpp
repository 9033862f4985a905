#include "media_control.h"

#include "controls.h"
#include "last_station.h"
#include "played_station.h"
#include "state.h"
#include "tray.h"
#include "volume.h"

#include "audio/audio.h"
#include "desktop/identity.h"
#include "toolkit/remote_control.h"
#include "toolkit/toolkit.h"
#include "webview/status_text.h"
#include "webview/webview.h"

#include <cmath>

namespace webplayer {

using desktop::Command;

int clickFor(Command command, bool playing) {
    switch (command) {
    case Command::play:
        return control::load;
    case Command::pause:
    case Command::stop:
        return control::stop;
    case Command::playPause:
        return playing ? control::stop : control::load;
    default:
        return 0;
    }
}

std::string stationShown() {
    // The name the entry's text goes by: a link's or a kept station's, else its address without
    // the closing quote and the blanks the page does not play.
    return entryStationName(toolkit::text(control::addressEntry));
}

void openAddress(const std::string& address) {
    // What "Загрузить" may play from the listener: a network address the page takes whole.
    const bool http = address.starts_with("http://") || address.starts_with("https://");
    if (!http || !isPlayableAddress(address)) return;
    showInEntry({address, address});
    toolkit::postClick(control::load);
}

desktop::NowPlaying nowPlaying(StationSeen& seen, const std::string& artFile) {
    const audio::Handle stream = webview::playingStream(control::playerView);
    const int activity = audio::activityOf(stream);
    desktop::NowPlaying now;
    const bool playing =
        activity == audio::activity::playing || activity == audio::activity::stalled;
    now.playback = playing ? desktop::Playback::playing : desktop::Playback::stopped;
    now.track = stream;
    now.volume = state().volumeLevel / 100.0;
    now.artFile = artFile;
    now.canGoNext = now.canGoPrevious = false; // one station at a time
    if (stream == 0) return now;
    // The entry may be edited while a station plays: its name is the one it started with.
    if (seen.stream != stream) {
        const std::string& played = state().played.name;
        seen = {stream, played.empty() ? stationShown() : played};
    }
    now.source = seen.name;
    if (const auto meta = audio::tags(stream, audio::tagKind::meta))
        now.title = webview::streamTitle(*meta);
    return now;
}

std::unique_ptr<desktop::MediaPlayer> startMediaControl() {
    desktop::PlayerSetup setup;
    setup.name = "webplayer";
    setup.identity = "FM radio";
    setup.command = [](Command command) {
        if (command == Command::raise) return toolkit::restoreWindow(window::player);
        if (command == Command::quit) return toolkit::requestClose(window::player);
        const auto activity = audio::activityOf(webview::playingStream(control::playerView));
        const bool playing =
            activity == audio::activity::playing || activity == audio::activity::stalled;
        const int click = clickFor(command, playing);
        // Play with nothing chosen since start-up plays the station played last.
        if (click == control::load) offerLastStation();
        if (click) toolkit::postClick(click);
    };
    setup.canSetVolume = true;
    // To the nearest whole level.
    setup.setVolume = [](double fraction) {
        setVolumeLevel(static_cast<int>(std::lround(fraction * 100)));
    };
    // Read twice a second while something plays or has just changed: the tray icon follows
    // what plays with it (a stream starts a moment after the click, with no event of its own).
    setup.nowPlaying = [seen = StationSeen{},
                        art = desktop::programIconFile("webplayer")]() mutable {
        refreshTray();
        return nowPlaying(seen, art);
    };
    setup.openAddress = openAddress;
    return std::make_unique<desktop::MediaPlayer>(std::move(setup));
}

} // namespace webplayer
