#pragma once
// Media keys and the desktop's media widgets: the program as an MPRIS 2 player on the session
// bus. Commands come in as calls of the program's own functions on the UI thread; what is
// playing is read from the program when it may have changed. Without a session bus nothing
// happens and nothing is said.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

enum class Playback { stopped, playing, paused };

struct NowPlaying {
    Playback playback = Playback::stopped;
    std::string title;       // UTF-8; "" when there is none
    std::string source;      // UTF-8: the station or the file; "" when there is none
    std::string artist;      // UTF-8: who the title names as its artist; "" when it names none
    std::uint64_t track = 0; // another number when another stream plays
    double volume = 1.0;     // 0..1
    std::string artFile;     // a picture of what plays (a station's icon), shown as its file://
                             // address while the file is there; "" for none
    bool canGoNext = true;   // whether there is somewhere to go now (with the setup's own)
    bool canGoPrevious = true;
    bool operator==(const NowPlaying&) const = default;
};

enum class Command { play, pause, playPause, stop, next, previous, raise, quit };

struct PlayerSetup {
    std::string name;     // bus name org.mpris.MediaPlayer2.<name>; also the launcher entry
    std::string identity; // what the desktop calls the player (UTF-8)
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canSetVolume = false;
    std::function<void(Command)> command;
    std::function<void(double volume)> setVolume; // only finite values in 0..1
    std::function<NowPlaying()> nowPlaying;
    // An address the desktop asks to play (OpenUri), given only when it is an http or https
    // address (see openableAddress); none: such requests are passed over.
    std::function<void(const std::string& address)> openAddress;
};

// The address OpenUri may pass on: an http or https address with a host, without control
// characters, at most 2048 bytes, as ASCII (anything else percent-encoded); nothing otherwise
// (local files, other schemes, malformed text).
std::optional<std::string> openableAddress(std::string_view uri);

// On the bus from construction to destruction; UI thread only.
class MediaPlayer {
  public:
    explicit MediaPlayer(PlayerSetup setup);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    bool onBus() const;
    // Reads what is playing now and tells the desktop what changed.
    void refresh();

    struct Service;

  private:
    std::unique_ptr<Service> service_;
};

} // namespace desktop
