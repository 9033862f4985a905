#pragma once
// The player for the desktop's media keys and widgets: each command stands for a click on the
// player window and reaches the event loop as that click.
#include "desktop/media_player.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace streamplayer {

// The clicks that do what the desktop asks, given the stream's activity and the pause flag:
// "Play" starts the selected entry, "Pause" pauses or resumes; stop pauses, since the player
// has no stop of its own and a freed stream would be passed over by the auto-advance.
std::vector<int> clicksFor(desktop::Command command, int activity, int pauseFlag);
// Whether "Play" (or play-pause) plays the last station instead: nothing plays or is paused,
// and no track list entry is chosen.
bool playsLastStation(desktop::Command command, int activity, bool entryChosen);
// Clicks of "Vol +" (positive) or "Vol -" (negative) that bring the volume level nearest to
// `fraction` (0..1), as the buttons step it; at most one full sweep of the range.
int volumeClicksFor(double fraction, int volumeLevel);
// A title read as "Artist - Title": the text before the first " - " and the text after it,
// each without its outer blanks. A title without two such parts is all title, with no artist.
struct TitleParts {
    std::string artist, title;
    bool operator==(const TitleParts&) const = default;
};
TitleParts titleParts(std::string_view title);
// What the stream announces (its whole title, split as above) or, for a stream that announces
// nothing, the title label; the caption label, the stream and the volume, the station's icon (or
// the program's), whether the track list has an entry after and before the selected one, as they
// are now. A stream the desktop's Stop paused is stopped until it plays again.
desktop::NowPlaying nowPlaying();
// Carries out a command of the desktop's (the media controls', the tray's) as the clicks it
// stands for, queued for the loop.
void runDesktopCommand(desktop::Command command);
// An address the desktop asks to play (already an http or https one): into the address entry,
// then "Load FM", as the listener would.
void openAddress(const std::string& address);

// On the session bus until the returned object goes; nothing without a bus.
std::unique_ptr<desktop::MediaPlayer> startMediaControl();

} // namespace streamplayer
