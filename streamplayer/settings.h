#pragma once
// The settings file "vol.pcs": comment, section and key = value lines, read whole into memory
// and rewritten whole when something was written. Keys and values are cp1251 text; a file
// that starts with the UTF-8 byte-order mark is read and written as UTF-8.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace streamplayer {

struct SettingsEntry {
    enum class Kind { section, comment, pair };
    Kind kind = Kind::pair;
    std::string key;   // pair key, section name or comment text (bytes as in the file)
    std::string value; // pair value (bytes as in the file)
};

struct SettingsDocument {
    bool utf8 = false; // the file began with EF BB BF
    std::vector<SettingsEntry> entries;
};

// The one open settings file.
struct SettingsFile {
    bool open = false; // between openSettings and closeSettings
    bool changed = false;
    // False when a file was there that could not be read (too large, not a regular file, no
    // rights): a save would replace content that was never seen, so it is skipped.
    bool replaceable = true;
    std::string name;
    SettingsDocument document;
};

// File bytes <-> entries, as read and as written.
SettingsDocument parseSettings(std::string_view bytes);
std::string formatSettings(const SettingsDocument& document);

// Keys match byte for byte, except that ASCII letters match in either case.
bool settingsKeysMatch(std::string_view a, std::string_view b);

// UTF-8 mode: every byte is taken as the code point of the same number, and back. A value
// with a character beyond U+00FF or a malformed sequence reads as "".
std::string bytesToUtf8(std::string_view bytes);
std::string utf8ToBytes(std::string_view utf8);

// The player's file and its three keys, all in the top section; the default of every read.
inline constexpr const char* settingsFileName = "vol.pcs";
std::string volumeKey();    // "Громкость"
std::string pathKey();      // "Путь"
std::string positionKey();  // "Позиция"
std::string missingValue(); // "Нет"

// A settings file holds three short pairs; anything larger is not one, and is neither read
// (it would cost memory and time at every start) nor replaced.
inline constexpr std::size_t maxSettingsBytes = 1024 * 1024;

// Closes any open file first; reads the file whole. False (the name kept, so that a save can
// create it) when the file cannot be read: missing, larger than maxSettingsBytes, or not a
// regular file (a FIFO or a device is never waited on). A save then creates a missing file
// but leaves one that is there alone.
bool openSettings(const std::string& fileName);
std::string readSetting(const std::string& key, const std::string& defaultText);
void writeSetting(const std::string& key, const std::string& value);
// Saves when something was written, then forgets the file.
void closeSettings();

// What every close writes: the volume, the chosen file and the track list's selection.
void saveSettingsOfClose();

} // namespace streamplayer
