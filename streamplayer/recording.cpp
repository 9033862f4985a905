/*
 * Applies the menu's recording commands to the current stream and the station playing now. The
 * recording itself lives in the shared state and is given the stream's handle at each call.
 */
#include "recording.h"

#include "network_station.h"
#include "own_settings.h"
#include "state.h"

namespace streamplayer {
namespace {

constexpr auto splitKey = "split recordings at titles";

audio::Handle stream() {
    return state().currentStream.load();
}

} // namespace

bool recordingNow() {
    return state().recording.of(stream());
}

bool canRecord() {
    return stationPlayingNow().has_value() && !player::recordingFolder().empty();
}

void switchRecording() {
    const auto station = stationPlayingNow();
    // The splitting choice is handed over as a function, not as a value read here.
    state().recording.switchFor(stream(), station ? std::optional(station->name) : std::nullopt,
                                splitAtTitles);
}

bool splitAtTitles() {
    return ownSettings().flag(splitKey, true);
}

bool canSwitchSplitting() {
    const audio::Handle current = stream();
    // A handle other than the one noted at the last network start means the stream is not that
    // station's.
    return current == 0 || state().networkStation.stream == current;
}

void switchSplitAtTitles() {
    ownSettings().setFlag(splitKey, !splitAtTitles());
    ownSettings().save();
}

void watchRecording() {
    // "Pause" ends it as a stop does.
    state().recording.watch(stream(), player::RecordingEnds::whenPausedOrStopped, "Запись");
}

void finishRecording() {
    state().recording.finish();
}

} // namespace streamplayer
