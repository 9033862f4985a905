#include "recording.h"

#include "controls.h"
#include "played_station.h"
#include "settings_file.h"
#include "state.h"

#include "audio/audio.h"
#include "text/music_folder.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

namespace webplayer {
namespace {

// What the end of the program waits for the last whole frames to reach the disk.
constexpr int closeWaitMs = 3000;

audio::Handle playerStream() {
    return webview::playingStream(control::playerView);
}

bool networkStationPlays() {
    return playerStream() != 0 && isPlayableAddress(state().played.address);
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
    toolkit::messageBox("", text, toolkit::MessageIcon::stop);
}

} // namespace

std::string recordingFolder() {
    const std::string music = text::musicFolder();
    return music.empty() ? std::string() : music + "/Radio";
}

bool recordingNow() {
    const audio::Handle stream = playerStream();
    return stream != 0 && state().recordedStream == stream &&
           audio::recordingOf(stream) == audio::RecordingState::recording;
}

bool canRecord() {
    return networkStationPlays() && !recordingFolder().empty();
}

void switchRecording() {
    if (recordingNow()) return endRecording();
    if (!networkStationPlays()) return;
    endRecording();
    const audio::Handle stream = playerStream();
    if (audio::startRecording(stream, {recordingFolder(), state().played.name, splitAtTitles()}))
        state().recordedStream = stream;
}

bool splitAtTitles() {
    return readSettings().flag(settingKey::splitRecordingsAtTitles, true);
}

bool canSwitchSplitting() {
    return playerStream() == 0 || isPlayableAddress(state().played.address);
}

void switchSplitAtTitles() {
    store::ProgramSettings settings = readSettings();
    settings.setFlag(settingKey::splitRecordingsAtTitles,
                     !settings.flag(settingKey::splitRecordingsAtTitles, true));
    settings.save();
}

void watchRecording() {
    const audio::Handle recorded = state().recordedStream;
    if (recorded == 0) return;
    const audio::RecordingState now = audio::recordingOf(recorded);
    if (recorded != playerStream() || now == audio::RecordingState::off) {
        state().recordedStream = 0; // another station or "Стоп" freed it, and its recording
        return;
    }
    if (now == audio::RecordingState::diskFull || now == audio::RecordingState::failed) {
        endRecording();
        tellEnded(now);
        return;
    }
    if (audio::activityOf(recorded) == audio::activity::stopped) endRecording();
}

void finishRecording() {
    endRecording();
    audio::waitForRecordingFiles(closeWaitMs);
}

} // namespace webplayer
