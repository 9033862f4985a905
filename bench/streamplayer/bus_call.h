#pragma once
// The desktop's media widget as the zap benchmark plays it: one connection to a session bus,
// made before the moment timed, so that an OpenUri costs the call itself and not a client's
// start.
#include <memory>
#include <string>

namespace streamplayer::bench {

class MediaControlsCaller {
  public:
    explicit MediaControlsCaller(const std::string& busAddress);
    ~MediaControlsCaller();
    MediaControlsCaller(const MediaControlsCaller&) = delete;
    MediaControlsCaller& operator=(const MediaControlsCaller&) = delete;
    // Until `busName` answers a ping (a player starts its media controls after its first
    // paint); false after timeoutMs.
    bool waitForPlayer(const std::string& busName, int timeoutMs);
    // Sends OpenUri(address) to the player and returns without waiting for the reply.
    void openUri(const std::string& busName, const std::string& address);

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace streamplayer::bench
