#pragma once
// The order in which a station address and the playlists it serves are tried: the address
// first; when it turns out to be a playlist, its entries in file order, each tried before the
// next, and a playlist among them opened in its place (depth first). The walk only decides
// what comes next; opening is the caller's. Bounded whatever the servers send: playlists that
// name themselves or each other, lists within lists, lists of thousands of entries.
#include "parse.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace playlist {

struct Limits {
    int maxDepth = 3;                // playlists within playlists below the address itself
    std::size_t maxEntries = 16;     // entries taken from one playlist, in file order
    std::size_t maxTries = 24;       // addresses handed out in all
    std::size_t maxBody = 64 * 1024; // bytes of a playlist read; the rest is left unread
    std::size_t sniffBytes = 4096;   // of an answer, enough to tell a playlist from audio
};

struct Step {
    std::string address;
    int depth = 0; // 0 for the address itself, 1 for an entry of its playlist ...
};

class Walk {
  public:
    explicit Walk(std::string address, Limits limits = {});

    // The next address to open; nothing when every one has been tried.
    std::optional<Step> next();
    // The address `next` handed out last was served from `finalAddress` (after redirects) as a
    // playlist of `kind`: its entries come next, before the rest. Entries that name an address
    // already handed out or served, or a scheme that is not a stream's, are passed over; a
    // playlist at the deepest level adds nothing.
    void expand(std::string_view finalAddress, Kind kind, std::string_view body);

    const Limits& limits() const { return limits_; }

  private:
    Limits limits_;
    std::deque<Step> pending_;
    std::set<std::string> seen_;
    int lastDepth_ = 0;
    std::size_t handedOut_ = 0;
};

// A playlist body cut at the size limit ends in the middle of a line (or a tag): the piece
// after the last line break is dropped, so that no cut-off address is tried.
std::string_view wholeLines(std::string_view body, bool cut);

} // namespace playlist
