/*
 * Ties the recorder in state().recording to the player view's current stream. The stream's handle
 * is looked up afresh for each question, switch and watch, and 0 stands for no stream.
 */
#include "recording.h"

#include "controls.h"
#include "played_station.h"
#include "settings_file.h"
#include "state.h"

#include "webview/webview.h"

namespace webplayer {
namespace {

audio::Handle playerStream() {
    return webview::playingStream(control::playerView);
}

bool networkStationPlays() {
    return playerStream() != 0 && isPlayableAddress(state().played.address);
}

} // namespace

bool recordingNow() {
    return state().recording.of(playerStream());
}

bool canRecord() {
    return networkStationPlays() && !player::recordingFolder().empty();
}

void switchRecording() {
    // The name goes along only while a network station plays; otherwise the recorder gets no
    // station.
    const auto station = networkStationPlays() ? std::optional(state().played.name) : std::nullopt;
    // splitAtTitles is passed as a function, not as its present value.
    state().recording.switchFor(playerStream(), station, splitAtTitles);
}

bool splitAtTitles() {
    return readSettings().flag(settingKey::splitRecordingsAtTitles, true);
}

bool canSwitchSplitting() {
    return playerStream() == 0 || isPlayableAddress(state().played.address);
}

void switchSplitAtTitles() {
    store::ProgramSettings settings = readSettings();
    // The default must be the same true as in splitAtTitles: with the key missing, the first
    // switch then writes false.
    settings.setFlag(settingKey::splitRecordingsAtTitles,
                     !settings.flag(settingKey::splitRecordingsAtTitles, true));
    settings.save();
}

void watchRecording() {
    // The stand-in plays or is stopped: "Стоп" ends it.
    state().recording.watch(playerStream(), player::RecordingEnds::whenStopped, "");
}

void finishRecording() {
    state().recording.finish();
}

} // namespace webplayer
