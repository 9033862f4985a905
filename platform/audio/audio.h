#pragma once
// The audio engine: file and network streams, playback, volume, FFT, levels and tags.
// Thread-safe: any thread may call anything on any handle, also while another thread frees
// it. A call on 0, an unknown or a freed handle fails harmlessly with the failure value given.
#include <cstdint>
#include <optional>
#include <string>

namespace audio {

using Handle = std::uint32_t; // 0 = no stream / failure

// Opens the output device (-1 = the default, 0 = no sound, n = SDL's n-th output device) at
// the given rate. Without a usable sound device (or with SDL's dummy driver) the engine plays
// into a silent clock, so positions still advance in real time. Opening a stream before this
// opens the default device at 44100 Hz. Later calls change nothing.
bool initialise(int device = -1, int rate = 44100);

// Output volume as a fraction; values outside 0..1 are accepted and clamped at the output.
void setVolume(float fraction);
float volume();

namespace urlFailure {
inline constexpr int unknown = 0;  // no plainer reason (see openUrl)
inline constexpr int noAnswer = 1; // no connection or no answer in time, or no such host
inline constexpr int refused = 2;  // connection refused, or the request turned down (4xx, 5xx)
inline constexpr int notFound = 3; // the server has nothing at that address (404)
inline constexpr int notAudio = 4; // an answer came, but neither a playlist nor audio that decodes
} // namespace urlFailure

// Network stream (http, https, mms; mms:// is tried as mmsh:// then mmst://; no other scheme
// is opened) in the formats openFile names. An address that serves a playlist (.m3u, .pls,
// .asx or a Windows Media reference file, told by its content, its content type or its
// extension) plays its first entry that opens, trying the next ones when one fails; entries
// may be relative to the playlist's address, may themselves be playlists (three levels below
// the address at most), and only entries of the schemes above are opened. Of each playlist
// the first 64 KB and the first 16 entries are read, 24 addresses are tried in all, and an
// address already tried is not tried again, so a playlist that names itself simply fails. HTTP
// redirects are followed (at most 8 in a row, FFmpeg's own bound), and an answer that a
// redirect brought from anything but an http or https address counts as none. HLS is not
// played.
// Returns when audio can be decoded or the open has failed, within the connect timeout, which
// covers the whole open: redirects, playlists and every entry tried. 0 on failure; `failure`,
// when given, then tells why the address itself gave nothing (one of urlFailure): unknown for
// a scheme that is not opened, an mms address, and a playlist none of whose entries played
// (whatever they did); unknown too when a handle is returned. A live stream that drops
// reconnects by itself on the same handle, reading its playlist again, reporting stalled
// meanwhile, and stops only after the reconnect window without success; a stream that drops
// again soon after each reconnect is retried at falling rates (waits of 250 ms up to 4 s).
Handle openUrl(const std::string& url, int* failure = nullptr);
// Local file (path as program text, UTF-8): MP3, AAC, Ogg, FLAC, WAV, ASF/WMA, MP4/M4A and Matroska
// as FFmpeg decodes them, and .mid through FluidSynth. Only a regular file (or a link to one) is
// opened; a MIDI file larger than 16 MB, and a file that yields no audio within its first
// 8 MB (after any ID3v2 tag), fail as a missing one does. 0 on failure.
Handle openFile(const std::string& path);
// The same for a path in the file system's own bytes, which need not be UTF-8 (a name read
// from a folder). 0 on failure.
Handle openNativeFile(const std::string& nativePath);
bool freeStream(Handle handle); // harmless on 0 or an ended stream

// Starts, or resumes where it stopped; a file stream that has ended, or restart, starts over.
bool play(Handle handle, bool restart = false);
bool pause(Handle handle);

namespace activity {
inline constexpr int stopped = 0, playing = 1, stalled = 2, paused = 3;
} // namespace activity
// 0 also for an unknown handle, a stream never started, one that ended or failed; 2 while a
// network stream waits for data or reconnects.
int activityOf(Handle handle);

// Bytes of decoded 16-bit PCM at the stream's rate and channel count. -1 on failure.
std::int64_t lengthBytes(Handle handle);
std::int64_t positionBytes(Handle handle);                // what the listener has heard
double bytesToSeconds(Handle handle, std::int64_t bytes); // negative on failure

namespace tagKind {
inline constexpr int id3v1 = 0; // the 128-byte block that begins with "TAG"
inline constexpr int meta = 5;  // latest ICY metadata text, "StreamTitle='...';..."
} // namespace tagKind
// A copy of the tag; nothing when the stream has none. Metadata comes as UTF-8: as the server
// sent it when that is valid UTF-8 with non-ASCII characters, else converted from cp1251.
// The ID3v1 block comes as its 128 bytes, whose fields are cp1251.
std::optional<std::string> tags(Handle handle, int kind);
// The metadata bytes exactly as the server sent them (tests and diagnostics).
std::optional<std::string> rawMetadata(Handle handle);

// 1024 magnitudes of a Hann-windowed 2048-point FFT of the mono mix of the last 2048 samples
// played, at the stream's own rate (bin k is k * rate / 2048 Hz). Scale: |X[k]| * 4 / 2048 for
// samples in -1..1, so a full-scale sine at the centre of bin k reads 1.0 at k (and 0.5 in
// each neighbouring bin). Before 2048 samples have played the missing ones count as silence;
// while paused it keeps describing the last samples heard. False (buffer untouched) on
// failure.
bool fft2048(Handle handle, float* magnitudes1024);

// Peak of each channel over the last 20 ms played, 0..32768: left in the low 16 bits, right in
// the high 16 bits (mono: both the same; more channels: the first two). While paused it keeps
// the level of the last samples heard. 0xFFFFFFFF on failure.
std::uint32_t level(Handle handle);

// For a display that has nothing new to draw while nothing is heard: while the output rests (no
// stream plays, and the last sound it was given has been heard), waits until a stream is
// started, paused or freed, or `milliseconds` have passed; returns at once while the output
// runs. Whether the output runs.
bool waitForSound(int milliseconds);

// Called on one of the engine's own threads each time a stream's activity changes by itself:
// it ends, fails, stalls, or plays on after a stall; and when its recording ends by itself (the
// disk full, a write failed). What the caller does itself (play, pause, freeStream,
// stopRecording) is not reported. It names no stream: it means "look again". It must return at once
// and must not call into the engine. nullptr: no calls.
using ActivityNotice = void (*)();
void setActivityNotice(ActivityNotice notice);

// Recording a network stream as it is sent: the compressed audio the station sends, without its
// ICY metadata blocks, never decoded and encoded again. A raw MP3 or AAC (ADTS) stream is copied
// byte for byte, cut only where a frame begins; a stream in a container (Ogg, ...) is remuxed
// packet by packet into a file of its kind. Files go to
// "<folder>/<station>/<YYYY-MM-DD HH-MM-SS> <title>.<ext>" (local time; names cleaned of '/' and
// control characters, in any script, each at most 255 bytes; a taken name gets a number), MP3
// and AAC files tagged with ID3v2 (TPE1, TIT2) from the title "Artist - Title", the others with
// the container's own tags. With splitAtTitles a new file begins at the first frame of each new
// title. Files are written on a thread of the recording's own, whole frames (or pages) at a
// time, so a killed program leaves files that play to their end; a reconnect goes on in the
// same file. A disk that cannot keep up ends the recording, never the sound.
struct RecordingSetup {
    std::string folder;  // UTF-8; the station's folder is made inside it
    std::string station; // its name, for the folder
    bool splitAtTitles = true;
};
enum class RecordingState {
    off,       // none: never started, stopped, the stream freed, a local file, no such stream
    recording, // writing
    diskFull,  // ended by itself: the disk is full; what was written stays whole
    failed,    // ended by itself: no folder or file could be made or written, or the disk fell
               // too far behind
};
// Begins a recording of a network stream; true when it records (already did, too). False for a
// local file, an unknown handle or an empty folder; a folder that cannot be made shows as
// failed soon after.
bool startRecording(Handle handle, const RecordingSetup& setup);
// Ends it: what it holds is written and the file closed, on its own thread (this returns at
// once). freeStream ends it too. False when there was none.
bool stopRecording(Handle handle);
RecordingState recordingOf(Handle handle);
// Waits until every ended recording has closed its file (for a program that exits); false
// after the timeout.
bool waitForRecordingFiles(int timeoutMs);

// Network tuning (defaults: 5000 ms connect timeout, reconnect for 30000 ms after a drop).
void setConnectTimeout(int milliseconds);
void setReconnectWindow(int milliseconds);

} // namespace audio
