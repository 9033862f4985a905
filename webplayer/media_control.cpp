#include "media_control.h"

#include "controls.h"
#include "last_station.h"
#include "state.h"
#include "stations.h"
#include "volume.h"

#include "audio/audio.h"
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
    const std::string entry = toolkit::text(control::addressEntry);
    for (int link = control::firstStation; link <= control::lastStation; ++link)
        if (station(link).entryText == entry) return toolkit::text(link);
    return entry;
}

desktop::NowPlaying nowPlaying(StationSeen& seen) {
    const audio::Handle stream = webview::playingStream(control::playerView);
    const int activity = audio::activityOf(stream);
    desktop::NowPlaying now;
    const bool playing =
        activity == audio::activity::playing || activity == audio::activity::stalled;
    now.playback = playing ? desktop::Playback::playing : desktop::Playback::stopped;
    now.track = stream;
    now.volume = state().volumeLevel / 100.0;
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
        if (command == Command::raise) return toolkit::showWindow(window::player);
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
    setup.nowPlaying = [seen = StationSeen{}]() mutable { return nowPlaying(seen); };
    return std::make_unique<desktop::MediaPlayer>(std::move(setup));
}

} // namespace webplayer
