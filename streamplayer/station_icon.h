#pragma once
// The pictures the desktop shows of what plays: the icon the directory names for the station
// playing (fetched once into the listener's cache), else the program's own icon file.
#include <string>

namespace streamplayer {

// The kept icon file of the directory station playing now; "" when it names none, or its icon
// is not kept (yet). The first ask for a station's icon starts its fetch, which wakes the loop
// when it ends.
std::string stationIconFile();
// What the media controls show: the station's icon, else the program's icon file; "" when
// neither is there.
std::string artFile();

} // namespace streamplayer
