#include "recording.h"

#include "text/music_folder.h"
#include "toolkit/toolkit.h"

namespace player {
namespace {

// What the end of the program waits for the last whole frames to reach the disk.
constexpr int closeWaitMs = 3000;

// Told once, when a recording ends by itself; the message in the players' own style.
void tellEnded(audio::RecordingState why, const std::string& caption) {
    const char* text = why == audio::RecordingState::diskFull
                           ? "Запись остановлена: диск заполнен"
                           : "Запись остановлена: файл не записывается";
    toolkit::messageBox(caption, text, toolkit::MessageIcon::stop);
}

bool ends(RecordingEnds rule, int activity) {
    if (activity == audio::activity::stopped) return true;
    return rule == RecordingEnds::whenPausedOrStopped && activity == audio::activity::paused;
}

} // namespace

std::string recordingFolder() {
    const std::string music = text::musicFolder();
    return music.empty() ? std::string() : music + "/Radio";
}

bool Recording::of(audio::Handle playing) const {
    return playing != 0 && stream_ == playing &&
           audio::recordingOf(playing) == audio::RecordingState::recording;
}

void Recording::switchFor(audio::Handle playing, const std::optional<std::string>& station,
                          bool (*splitAtTitles)()) {
    if (of(playing)) return end();
    if (!station) return;
    end();
    if (audio::startRecording(playing, {recordingFolder(), *station, splitAtTitles()}))
        stream_ = playing;
}

void Recording::watch(audio::Handle playing, RecordingEnds rule, const std::string& caption) {
    if (stream_ == 0) return;
    const audio::RecordingState now = audio::recordingOf(stream_);
    if (stream_ != playing || now == audio::RecordingState::off) {
        stream_ = 0; // another station or file freed it, and its recording
        return;
    }
    if (now == audio::RecordingState::diskFull || now == audio::RecordingState::failed) {
        end();
        tellEnded(now, caption);
        return;
    }
    if (ends(rule, audio::activityOf(stream_))) end();
}

void Recording::finish() {
    end();
    audio::waitForRecordingFiles(closeWaitMs);
}

void Recording::end() {
    if (stream_ != 0) audio::stopRecording(stream_);
    stream_ = 0;
}

} // namespace player
