#pragma once
// A radio station on 127.0.0.1 for the tests: every GET is answered with an endless WAV
// stream of a quiet tone, sent at about the pace it plays, so that a listener that keeps
// reading is one that plays.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webplayer::testing {

class LocalStation {
  public:
    // port 0: any free port. A fixed port that is busy is retried for a few seconds.
    explicit LocalStation(int port = 0);
    ~LocalStation();
    LocalStation(const LocalStation&) = delete;
    LocalStation& operator=(const LocalStation&) = delete;

    bool listening() const { return socket_ >= 0; }
    int port() const { return port_; }
    std::string address(const std::string& path) const; // http://127.0.0.1:port + path

    std::vector<std::string> requestedPaths() const;
    std::int64_t mostBytesToOneListener() const { return mostBytes_; }
    int listeners() const { return listeners_; } // connections open now

  private:
    void acceptLoop();
    void serve(int connection);

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> mostBytes_{0};
    std::atomic<int> listeners_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

} // namespace webplayer::testing
