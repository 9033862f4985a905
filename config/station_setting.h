#pragma once
// One configured value of the station table: its key in stations.conf and the value the build
// was configured with. The listener's own stations.conf ($XDG_CONFIG_HOME/radioplayers/, else
// ~/.config/radioplayers/; same format) may give a key another value: a station that moved is
// mended without rebuilding. That file is read once, at the first use of any value.
#include <string_view>

namespace stations {

struct Setting {
    std::string_view key;
    std::string_view builtIn;

    // The listener's value for the key, else the built-in one.
    operator std::string_view() const;
    bool empty() const { return std::string_view(*this).empty(); }
};

} // namespace stations
