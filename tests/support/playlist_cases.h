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

// A playlist answer shaped as a real server writes it: HTTP/1.0 or 1.1, with or without a
// length, chunked, closed at its end or held open, in one segment with its head or a few bytes
// at a time.
struct PlaylistShape {
    const char* name; // words and digits
    std::string path;
};

std::vector<PlaylistShape> playlistShapes();
// What Icecast 2.4 answers for a mount's .m3u: HTTP/1.0 without a length, to be sent with
// addRaw (head and body in one write) and closed.
std::string icecastPlaylistAnswer(const std::string& entry);
// Adds the route of every shape to `server`, each a playlist naming `entry`.
void servePlaylistShapes(StreamServer& server, const std::string& entry);

// Adds every case's routes to `server` and returns the cases.
std::vector<PlaylistCase> servePlaylistCases(StreamServer& server);

// The FFT bin (of 2048 at 44.1 kHz) where a tone peaks.
inline double toneBin(int hz) {
    return hz / (44100.0 / 2048);
}

} // namespace radiotest
