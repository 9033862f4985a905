#pragma once
// Stream servers that misbehave, one row each: what a station address can lead a player into.
// Both players are swept with the same rows; each row sets up a fresh in-test server, and the
// player is given server.url(path).
#include "support/stream_server.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace reliability {

struct ServerMode {
    std::string name; // words and digits; shown as the test's name
    std::function<void(radiotest::StreamServer&)> setUp;
    std::string path = "/s";
    // The address leads to the server's "/live" stream, which must play: the row is a server
    // that is odd, not broken.
    bool plays = false;
};

std::vector<ServerMode> hostileServerModes();

// "closes after 1 KB" -> "closes_after_1_KB", as test names must be.
std::string testName(const ServerMode& mode);

inline void PrintTo(const ServerMode& mode, std::ostream* out) {
    *out << mode.name;
}

} // namespace reliability
