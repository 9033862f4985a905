#pragma once
// The recording of both players' menus ("Запись"): the network station playing now written as
// the station sends it, into <music folder>/Radio/<station>/ (audio.h says how). Unchecking,
// another station, the program's own end of what plays, a stream that fails and the program's
// end each close the file; a full disk ends the recording, and the player says so once.
#include "audio/audio.h"

#include <optional>
#include <string>

namespace player {

// Where the stations' folders go: "Radio" in the listener's music folder; "" when none is known.
std::string recordingFolder();

// What ends a recording besides a failure, another stream and the program's end.
enum class RecordingEnds { whenStopped, whenPausedOrStopped };

// One program's recording, kept in its state (UI thread only): one stream at a time.
class Recording {
  public:
    // `playing` (the stream playing now) is being recorded.
    bool of(audio::Handle playing) const;
    // "Запись": ends the recording of `playing`; else, when `station` names the network station
    // it plays, records it (into that station's folder, a new file at each title when
    // `splitAtTitles` says so), any other recording ended first.
    void switchFor(audio::Handle playing, const std::optional<std::string>& station,
                   bool (*splitAtTitles)());
    // At each turn of the loop: a recording whose stream was replaced or freed is forgotten, one
    // that `ends` or that failed ends, and a failure is told once in a message box titled
    // `caption`.
    void watch(audio::Handle playing, RecordingEnds ends, const std::string& caption);
    // At the program's end: the file closed whole (waited for a few seconds at most).
    void finish();

  private:
    void end();

    audio::Handle stream_ = 0; // 0 for none
};

} // namespace player
