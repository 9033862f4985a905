#pragma once
// The listener's own stations, one list that both players share:
// $XDG_DATA_HOME/radioplayers/my-stations.m3u, an extended M3U in UTF-8 ("#EXTM3U", then
// "#EXTINF:-1,<name>" and the address of each station), so that other players read it and a list
// from another player can be dropped in.
//
// The file is outside input. Every change is made under a lock on a lock file beside it
// (".my-stations.m3u.lock"), on the file as it is on disk at that moment (a change another player
// made meanwhile is kept), and written crash-safe (text::replaceFile). Lines the list does not
// understand (other players' comments and options, entries that are no network address) stay in the
// file as they were, so that any bytes survive a rewrite; only entries with an address the players
// may open are listed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// A larger file is refused, unread and never written over.
inline constexpr std::size_t maxMyStationsBytes = 1024 * 1024;

struct Station {
    std::string name;    // UTF-8, one line without control characters; never empty
    std::string address; // a network address (http, https, mms), one line
    bool operator==(const Station&) const = default;
};

// "radioplayers/my-stations.m3u" in the listener's data folder; "" when unknown.
std::string myStationsFile();

// Whether an address may be kept and played: http://, https:// or mms:// (any case) with a host,
// no blanks or control characters inside. Nothing else is ever opened from the list.
bool isStationAddress(std::string_view address);

// The stations an M3U text lists, in order: each address line with the name of the #EXTINF line
// before it (its text after the first comma outside quotes: attributes after the duration may
// hold commas), else the address as its name. Names that are no UTF-8 are read as cp1251; control
// characters become blanks.
std::vector<Station> listedStations(std::string_view m3u);

// What reading or changing the list came to.
enum class ListResult {
    done,
    unchanged, // add: the address is in the list already or is no station address;
               // remove / move: nothing to do
    tooLarge,  // the file is larger than maxMyStationsBytes: refused, the file untouched
    unreadable,
    notWritten, // the file could not be written (text::lastReplaceFailure() says why)
    noFolder,   // no data folder is known ($HOME and $XDG_DATA_HOME unset)
};

class MyStations {
  public:
    // The list at `file` (myStationsFile() by default).
    MyStations();
    explicit MyStations(std::string file);

    // The stations the file lists now, read again when it has changed on disk since the last
    // read (a missing file is an empty list). `result` (when given) tells whether it was read.
    std::vector<Station> stations(ListResult* result = nullptr);

    // Adds the station at the end; an address already listed moves nothing and adds nothing.
    ListResult add(const Station& station);
    // Removes the entry with this address (the first, should the file list it twice).
    ListResult remove(std::string_view address);
    // Moves the entry with this address one place up (-1) or down (+1) among the listed ones.
    ListResult move(std::string_view address, int step);

    const std::string& file() const { return file_; }

  private:
    // What the file was on disk when it was last read; any difference reads it again (a
    // replaced file is a new inode, a rewrite in place a new modification time).
    struct FileStamp {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t modified = 0, modifiedNanoseconds = 0, changed = 0, changedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> stampOf(const std::string& file);

    std::string file_;
    std::optional<FileStamp> stamp_;
    std::vector<Station> listed_;
    ListResult read_ = ListResult::done;
};

} // namespace store
