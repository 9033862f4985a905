#include "recording.h"

#include "network_station.h"
#include "own_settings.h"
#include "state.h"

#include "audio/audio.h"
#include "text/music_folder.h"
#include "toolkit/toolkit.h"

namespace streamplayer {
namespace {

constexpr auto splitKey = "split recordings at titles";
// What the end of the program waits for the last whole frames to reach the disk.
constexpr int closeWaitMs = 3000;

audio::Handle stream() {
    return state().currentStream.load();
}

void endRecording() {
    auto& recorded = state().recordedStream;
    if (recorded != 0) audio::stopRecording(recorded);
    recorded = 0;
}

// Told once, when a recording ends by itself; the message in the player's own style.
void tellEnded(audio::RecordingState why) {
    const char* text = why == audio::RecordingState::diskFull
                           ? "Запись остановлена: диск заполнен"
                           : "Запись остановлена: файл не записывается";
    toolkit::messageBox("Запись", text, toolkit::MessageIcon::stop);
}

} // namespace

std::string recordingFolder() {
    const std::string music = text::musicFolder();
    return music.empty() ? std::string() : music + "/Radio";
}

bool recordingNow() {
    const audio::Handle current = stream();
    return current != 0 && state().recordedStream == current &&
           audio::recordingOf(current) == audio::RecordingState::recording;
}

bool canRecord() {
    return stationPlayingNow().has_value() && !recordingFolder().empty();
}

void switchRecording() {
    if (recordingNow()) return endRecording();
    const auto station = stationPlayingNow();
    if (!station) return;
    endRecording();
    if (audio::startRecording(stream(), {recordingFolder(), station->name, splitAtTitles()}))
        state().recordedStream = stream();
}

bool splitAtTitles() {
    return ownSettings().flag(splitKey, true);
}

bool canSwitchSplitting() {
    const auto& s = state();
    const audio::Handle current = stream();
    return current == 0 || s.networkStation.stream == current;
}

void switchSplitAtTitles() {
    ownSettings().setFlag(splitKey, !splitAtTitles());
    ownSettings().save();
}

void watchRecording() {
    const audio::Handle recorded = state().recordedStream;
    if (recorded == 0) return;
    const audio::RecordingState now = audio::recordingOf(recorded);
    if (recorded != stream() || now == audio::RecordingState::off) {
        state().recordedStream = 0; // a new station or file freed it, and its recording
        return;
    }
    if (now == audio::RecordingState::diskFull || now == audio::RecordingState::failed) {
        endRecording();
        tellEnded(now);
        return;
    }
    const int activity = audio::activityOf(recorded);
    if (activity == audio::activity::paused || activity == audio::activity::stopped) endRecording();
}

void finishRecording() {
    endRecording();
    audio::waitForRecordingFiles(closeWaitMs);
}

} // namespace streamplayer
