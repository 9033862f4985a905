#pragma once
// Playlist addresses as stations hand them out, good and hostile, served by the in-test server:
// one table for every player that opens station addresses, so that each is held to the same
// cases. The streams play sines of their own pitch, so a test can tell which entry plays.
#include "stream_server.h"

#include <string>
#include <vector>

namespace radiotest {

// Why a case fails, as far as it is plain; `any` where the case does not fix it.
enum class PlaylistFailure { any, unknown, noAnswer, refused, notFound, notAudio };

struct PlaylistCase {
    const char* name;
    std::string path;    // on the server
    int tone;            // Hz of the stream that must play; 0: the open must fail
    PlaylistFailure why; // when it fails
};

// The pitches of the two streams the playlists name.
inline constexpr int lowTone = 440, highTone = 880;

// Adds every case's routes to `server` and returns the cases.
std::vector<PlaylistCase> servePlaylistCases(StreamServer& server);

// The FFT bin (of 2048 at 44.1 kHz) where a tone peaks.
inline double toneBin(int hz) {
    return hz / (44100.0 / 2048);
}

} // namespace radiotest
