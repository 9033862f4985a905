#pragma once
// The titles heard, which both players append to: $XDG_STATE_HOME/radioplayers/history.tsv, one
// line per title, "<time>\t<station>\t<title>\n" (the time as "YYYY-MM-DD HH:MM:SS", local), the
// oldest first. The newest maxHistoryLines are kept. Each change is made under a lock on a lock
// file beside it (".history.tsv.lock"), on the file as it is on disk, and written crash-safe.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace store {

inline constexpr std::size_t maxHistoryLines = 2000;
// A file larger than this is read from its end only; nothing else about it is refused.
inline constexpr std::size_t maxHistoryBytes = 4 * 1024 * 1024;

struct HeardTitle {
    std::string time;    // "YYYY-MM-DD HH:MM:SS"
    std::string station; // UTF-8, tabs and control characters as blanks
    std::string title;
    bool operator==(const HeardTitle&) const = default;
};

// "radioplayers/history.tsv" in the listener's state folder ($XDG_STATE_HOME when that is an
// absolute path, else ~/.local/state); "" when unknown.
std::string historyFile();

// The local time now as the history writes it.
std::string timeNow();

class History {
  public:
    History();
    explicit History(std::string file);

    // Appends a title heard now. A title that is the newest one of the file for this station
    // already (a stream that announces it again, a reconnect, a restart) adds nothing; so does an
    // empty or blank title. True when the file holds the title afterwards.
    bool append(std::string_view station, std::string_view title);
    // The same with a given time (tests).
    bool append(const HeardTitle& heard);

    // The titles of the file, the newest first; lines that are no entry are passed over.
    std::vector<HeardTitle> newestFirst() const;
    // Empties the file. True when it is empty afterwards.
    bool clear();

    const std::string& file() const { return file_; }

  private:
    std::string file_;
};

} // namespace store
