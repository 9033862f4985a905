#pragma once
// A program's own settings file under $XDG_CONFIG_HOME/radioplayers/ ("streamplayer.conf",
// "webplayer.conf"): "key = value" lines in UTF-8. Lines it does not know are kept as they are
// when it is written again, so each part of a program reads and writes its own keys.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace store {

inline constexpr std::size_t maxSettingsBytes = 64 * 1024; // a larger file counts as none

class ProgramSettings {
  public:
    // Reads `file` (a missing, unreadable or too large file gives no values).
    explicit ProgramSettings(std::string file);

    // "radioplayers/<program>.conf" in the listener's configuration folder; "" when unknown.
    static std::string fileOf(std::string_view program);

    // The value of the last line with this key, blanks around it removed.
    std::optional<std::string> value(std::string_view key) const;
    bool flag(std::string_view key, bool fallback) const; // "1"/"0" ("true"/"false" too)

    // Sets a key (the line of its last occurrence, or a new line at the end). A value's line
    // feeds and control characters become blanks.
    void set(std::string_view key, std::string_view value);
    void setFlag(std::string_view key, bool on);

    // Writes the file (its folders made as needed) when something was set since it was read or
    // written; true when the file holds the values afterwards. The keys set go into the file as
    // it is on disk then, under its lock, so what another part saved meanwhile stays; a file too
    // large or unreadable then is never written over (false).
    bool save();

    const std::string& file() const { return file_; }

  private:
    std::string file_;
    std::vector<std::string> lines_;
    bool changed_ = false;
    // The keys set since the last save, applied to the file as it is on disk when it is saved,
    // so that what another part of the program saved meanwhile stays.
    std::vector<std::pair<std::string, std::string>> set_;
    bool refused_ = false; // too large or unreadable when read: it may hold values not read
};

} // namespace store
