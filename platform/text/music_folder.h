#pragma once
// The listener's music folder, as `xdg-user-dir MUSIC` tells it: XDG_MUSIC_DIR in
// user-dirs.dirs of the configuration folder ($XDG_CONFIG_HOME, else ~/.config), else ~/Music.
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Without a trailing '/'; "" when neither the file nor $HOME tells one.
std::string musicFolder();

// The XDG_MUSIC_DIR of a user-dirs.dirs text (its last line for it, as the shell that reads
// the file takes it), with a leading "$HOME" as `home`; nothing when the text names none, or
// names a folder that is neither "$HOME/..." nor absolute, which the file may not hold.
std::optional<std::string> musicFolderIn(std::string_view userDirs, std::string_view home);

} // namespace text
