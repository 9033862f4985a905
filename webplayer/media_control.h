#pragma once
// The web player for the desktop's media keys and widgets: play is "Загрузить", pause and
// stop are "Стоп", each reaching the event loop as that click.
#include "desktop/media_player.h"

#include <cstdint>
#include <memory>
#include <string>

namespace webplayer {

// The click for a command, 0 for none; `playing` is whether the player view plays.
int clickFor(desktop::Command command, bool playing);

// The name the address entry's text goes by (see entryStationName): a station link's, a kept
// station's, else the address it plays, without the closing quote and blanks.
std::string stationShown();
// An address the desktop asks to play (already an http or https one): into the entry as a
// station's address is shown, then "Загрузить".
void openAddress(const std::string& address);

struct StationSeen {
    std::uint32_t stream = 0;
    std::string name;
};
// What the player view plays; `seen` keeps the station's name for as long as its stream plays;
// `artFile` is the program's icon file.
desktop::NowPlaying nowPlaying(StationSeen& seen, const std::string& artFile = {});

// On the session bus until the returned object goes; nothing without a bus.
std::unique_ptr<desktop::MediaPlayer> startMediaControl();

} // namespace webplayer
