#include "media_control.h"

#include "controls.h"
#include "monitor.h"
#include "state.h"
#include "station_icon.h"

#include "audio/audio.h"
#include "store/my_stations.h"
#include "toolkit/remote_control.h"
#include "toolkit/toolkit.h"

#include <cmath>
#include <cstdlib>

namespace streamplayer {
namespace {

using desktop::Command;
using desktop::Playback;

constexpr int volumeStep = 2;
constexpr std::string_view artistJoint = " - ";
constexpr int mostVolumeClicks = 100 / volumeStep + 1;

bool sounds(int activity) {
    return activity == audio::activity::playing || activity == audio::activity::stalled;
}

// "Pause" flips the flag and pauses only when it becomes 1; a flag left at 1 by an earlier
// press takes one more press.
std::vector<int> pauseClicks(int pauseFlag) {
    if (pauseFlag == 0) return {control::pauseButton};
    return {control::pauseButton, control::pauseButton};
}

void clickAll(const std::vector<int>& clicks) {
    for (const int c : clicks)
        toolkit::postClick(c);
}

std::string sourceShown() {
    const std::string caption = toolkit::text(control::captionLabel);
    if (caption.find_first_not_of(' ') != std::string::npos) return caption;
    return toolkit::listSelectedText(control::trackList);
}

} // namespace

std::vector<int> clicksFor(Command command, int activity, int pauseFlag) {
    const bool paused = activity == audio::activity::paused;
    switch (command) {
    case Command::play:
        if (paused) return {control::pauseButton};
        if (sounds(activity)) return {};
        return {control::playButton};
    case Command::pause:
    case Command::stop:
        return sounds(activity) ? pauseClicks(pauseFlag) : std::vector<int>{};
    case Command::playPause:
        if (sounds(activity)) return pauseClicks(pauseFlag);
        return {paused ? control::pauseButton : control::playButton};
    case Command::next:
        return {control::nextTrack};
    case Command::previous:
        return {control::previousTrack};
    default:
        return {};
    }
}

bool playsLastStation(Command command, int activity, bool entryChosen) {
    const bool playCommand = command == Command::play || command == Command::playPause;
    return playCommand && activity == audio::activity::stopped && !entryChosen;
}

int volumeClicksFor(double fraction, int volumeLevel) {
    if (!std::isfinite(fraction)) return 0;
    const double target = std::clamp(fraction, 0.0, 1.0) * 100.0;
    const double steps = std::round((target - double(volumeLevel)) / volumeStep);
    return static_cast<int>(std::clamp(steps, double(-mostVolumeClicks), double(mostVolumeClicks)));
}

TitleParts titleParts(std::string_view title) {
    const auto trimmed = [](std::string_view text) {
        const auto first = text.find_first_not_of(' ');
        if (first == std::string_view::npos) return std::string();
        return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
    };
    const auto joint = title.find(artistJoint);
    if (joint != std::string_view::npos) {
        TitleParts parts{trimmed(title.substr(0, joint)),
                         trimmed(title.substr(joint + artistJoint.size()))};
        if (!parts.artist.empty() && !parts.title.empty()) return parts;
    }
    return {"", trimmed(title)};
}

desktop::NowPlaying nowPlaying() {
    const audio::Handle stream = state().currentStream.load();
    const int activity = audio::activityOf(stream);
    const bool paused = activity == audio::activity::paused;
    desktop::NowPlaying now;
    now.playback = sounds(activity)                            ? Playback::playing
                   : paused && state().stoppedStream != stream ? Playback::paused
                                                               : Playback::stopped;
    now.track = stream;
    // The label shows at most 40 characters of a stream's title; the desktop gets all of it.
    if (const auto metadata = audio::tags(stream, audio::tagKind::meta)) {
        TitleParts parts = titleParts(streamTitle(*metadata));
        now.title = std::move(parts.title);
        now.artist = std::move(parts.artist);
    } else {
        now.title = toolkit::text(control::titleLabel);
    }
    now.source = sourceShown();
    now.volume = std::clamp(state().volumeLevel / 100.0, 0.0, 1.0);
    now.artFile = artFile();
    // As "Next" and "Previous" step from the selected entry.
    const int selected = toolkit::listSelection(control::trackList);
    now.canGoNext = selected + 1 < state().trackCount;
    now.canGoPrevious = selected >= 1 && selected - 1 < state().trackCount;
    return now;
}

void runDesktopCommand(Command command) {
    if (command == Command::raise) return toolkit::restoreWindow(window::player);
    if (command == Command::quit) return toolkit::requestClose(window::player);
    const audio::Handle stream = state().currentStream.load();
    const int activity = audio::activityOf(stream);
    const bool entryChosen = toolkit::listSelection(control::trackList) >= 0;
    if (playsLastStation(command, activity, entryChosen))
        return toolkit::postCommand(window::player, command::playLastStation);
    if (command == Command::stop && (sounds(activity) || activity == audio::activity::paused))
        state().stoppedStream = stream;
    clickAll(clicksFor(command, activity, state().pauseFlag));
}

void openAddress(const std::string& address) {
    // What the entry would take from the listener: a network address, never a file.
    const bool http = address.starts_with("http://") || address.starts_with("https://");
    if (!http || !store::isStationAddress(address)) return;
    toolkit::setText(control::addressEntry, address);
    toolkit::postClick(control::loadFm);
}

std::unique_ptr<desktop::MediaPlayer> startMediaControl() {
    desktop::PlayerSetup setup;
    setup.name = "streamplayer";
    setup.identity = "Velunara";
    setup.canGoNext = setup.canGoPrevious = setup.canSetVolume = true;
    setup.command = runDesktopCommand;
    setup.openAddress = openAddress;
    setup.setVolume = [](double fraction) {
        const int clicks = volumeClicksFor(fraction, state().volumeLevel);
        for (int i = 0; i < std::abs(clicks); ++i)
            toolkit::postClick(clicks > 0 ? control::volumeUp : control::volumeDown);
    };
    setup.nowPlaying = nowPlaying;
    return std::make_unique<desktop::MediaPlayer>(std::move(setup));
}

} // namespace streamplayer
