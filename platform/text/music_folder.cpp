/*
 * Works out the music folder from the user's configuration and environment. musicFolder gathers
 * $HOME and the file's text, and musicFolderIn, which depends on its arguments alone, picks the
 * entry and expands it. A file that cannot be read, is too large or has no usable entry leads to
 * the same fallback under $HOME.
 */
#include "music_folder.h"

#include "characters.h"
#include "native_files.h"

#include <cstdlib>

namespace text {
namespace {

constexpr std::size_t maxUserDirsBytes = 64 * 1024; // a few lines; a larger file is no such list

// The value of one `XDG_MUSIC_DIR="..."` line: its quotes taken off and its backslash escapes
// undone; nothing for a line of another key.
std::optional<std::string> musicValueOf(std::string_view line) {
    // The '=' belongs to the key, so a longer name with the same beginning does not match, nor
    // does a line commented out with '#'.
    constexpr std::string_view key = "XDG_MUSIC_DIR=";
    line = trimmed(line);
    if (line.substr(0, key.size()) != key) return std::nullopt;
    std::string_view quoted = trimmed(line.substr(key.size()));
    if (quoted.size() < 2 || quoted.front() != '"') return std::nullopt;
    std::string value;
    for (std::size_t i = 1; i < quoted.size(); ++i) {
        // Whatever follows the closing quote is ignored.
        if (quoted[i] == '"') return value;
        if (static_cast<unsigned char>(quoted[i]) < 0x20) return std::nullopt; // no path holds one
        // Stepping over the backslash takes the next character literally, so an escaped quote does
        // not end the value.
        if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
        value.push_back(quoted[i]);
    }
    return std::nullopt; // no closing quote
}

std::string withoutTrailingSlash(std::string folder) {
    // The size check keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::optional<std::string> musicFolderIn(std::string_view userDirs, std::string_view home) {
    std::optional<std::string> found;
    std::size_t start = 0;
    while (start <= userDirs.size()) {
        const std::size_t end = std::min(userDirs.find('\n', start), userDirs.size());
        if (auto value = musicValueOf(userDirs.substr(start, end - start))) found = value;
        // After a last line without a line feed, end is the size and start passes it, which ends
        // the loop.
        start = end + 1;
    }
    if (!found) return std::nullopt;
    constexpr std::string_view homeName = "$HOME";
    // The name must end there or be followed by '/', so "$HOMEWORK/x" is not taken for the home
    // folder.
    if (found->compare(0, homeName.size(), homeName) == 0 &&
        (found->size() == homeName.size() || (*found)[homeName.size()] == '/')) {
        if (home.empty()) return std::nullopt;
        // With home "/home/u", "$HOME/Music/" gives "/home/u/Music".
        return withoutTrailingSlash(std::string(home) + found->substr(homeName.size()));
    }
    if (found->empty() || found->front() != '/') return std::nullopt;
    return withoutTrailingSlash(*found);
}

std::string musicFolder() {
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable ? homeVariable : "";
    const std::string userDirs = userConfigFile("user-dirs.dirs");
    if (!userDirs.empty())
        if (auto content = readWholeFile(userDirs, maxUserDirsBytes))
            if (auto folder = musicFolderIn(*content, home)) return *folder;
    if (home.empty() || home.front() != '/') return {};
    return withoutTrailingSlash(home) + "/Music";
}

} // namespace text
