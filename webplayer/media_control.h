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

// The name of the station link whose address the entry holds (cp1251), else the entry's text.
std::string stationShown();

struct StationSeen {
    std::uint32_t stream = 0;
    std::string name;
};
// What the player view plays; `seen` keeps the station's name for as long as its stream plays.
desktop::NowPlaying nowPlaying(StationSeen& seen);

// On the session bus until the returned object goes; nothing without a bus.
std::unique_ptr<desktop::MediaPlayer> startMediaControl();

} // namespace webplayer
