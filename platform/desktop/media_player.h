#pragma once
// Media keys and the desktop's media widgets: the program as an MPRIS 2 player on the session
// bus. Commands come in as calls of the program's own functions on the UI thread; what is
// playing is read from the program when it may have changed. Without a session bus nothing
// happens and nothing is said.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace desktop {

enum class Playback { stopped, playing, paused };

struct NowPlaying {
    Playback playback = Playback::stopped;
    std::string title;       // UTF-8; "" when there is none
    std::string source;      // UTF-8: the station or the file; "" when there is none
    std::string artist;      // UTF-8: who the title names as its artist; "" when it names none
    std::uint64_t track = 0; // another number when another stream plays
    double volume = 1.0;     // 0..1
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
};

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
