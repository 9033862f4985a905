#pragma once
// An in-test HTTP/ICY stream server on 127.0.0.1, for tests of anything that plays streams.
//
//   radiotest::StreamServer server;              // an ephemeral port; StreamServer(8000) for a
//   fixed one server.addStream("/live");                   // loops a generated 128 kbps MP3,
//   icy-metaint 16000 server.setTitle("/live", "Artist - Song");   // bytes as sent: UTF-8, cp1251,
//   anything server.addResponse("/list.pls", "audio/x-scpls", "[playlist]\nFile1=...\n");
//   audio::openUrl(server.url("/live"));
//
// Hostile behaviours: StreamOptions (stall or close after some bytes, garbage instead of
// audio, huge/malformed metadata through setMetadataBlock), and for the whole server
// setRefusing (connection refused), setSilent (accepts and never answers), setHolding
// (answers only when the test lets them go) and
// dropConnections (cuts every open connection; new ones are served again). addRaw sends bytes
// that need not be HTTP at all. cpuSeconds tells a test that measures its own process what the
// server's threads cost, so that it can leave them out.
// Everything binds to 127.0.0.1 only; the destructor stops every thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace radiotest {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct StreamOptions {
    std::string contentType = "audio/mpeg";
    int metaint = 16000;          // 0: never send metadata
    int bytesPerSecond = 16000;   // pace of the audio (128 kbps)
    int burstBytes = 65536;       // sent at once to a new listener, as Icecast does
    std::string title;            // initial StreamTitle
    std::string body;             // audio to loop; empty: sineMp3()
    Headers headers;              // extra response headers
    std::int64_t stallAfter = -1; // stop sending after this many audio bytes, keep the socket
    std::int64_t closeAfter = -1; // close the connection after this many audio bytes
    bool garbage = false;         // random bytes instead of audio
    bool icyStatusLine = false;   // "ICY 200 OK" instead of "HTTP/1.0 200 OK"
    bool endlessHeaders = false;  // header lines for ever, as fast as they are read, no body
};

class StreamServer {
  public:
    explicit StreamServer(std::uint16_t port = 0); // throws std::runtime_error if it cannot bind
    ~StreamServer();
    StreamServer(const StreamServer&) = delete;
    StreamServer& operator=(const StreamServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path = "/") const; // http://127.0.0.1:<port><path>

    void addStream(const std::string& path, StreamOptions options = {});
    // A plain response (a playlist, a page, an error); paths may include a query.
    void addResponse(const std::string& path, const std::string& contentType, std::string body,
                     int status = 200, Headers headers = {});
    // A redirect to another address.
    void addRedirect(const std::string& path, const std::string& location, int status = 302);
    // Exactly these bytes as the whole answer, then the connection is closed, or with holdOpen
    // kept open without another byte until dropConnections or the server's end. With a
    // sendSize, they go out that many at a time, each piece its own segment on the wire.
    void addRaw(const std::string& path, std::string bytes, bool holdOpen = false,
                std::size_t sendSize = 0);

    // The title in the next metadata block of every listener of the stream.
    void setTitle(const std::string& path, const std::string& title);
    // The exact metadata block text (instead of StreamTitle='...';), cut at 4080 bytes.
    void setMetadataBlock(const std::string& path, const std::string& raw);

    void setRefusing(bool refusing); // closes or reopens the listening socket (same port)
    void setSilent(bool silent);     // new connections are accepted and never answered
    // While holding, requests are read and counted but their answers wait until it ends (a
    // slow server whose pace the test sets).
    void setHolding(bool holding);
    void dropConnections(); // closes every open connection now

    int connectionCount() const;                     // accepted so far
    int requestCount(const std::string& path) const; // requests for a route (query ignored)
    int openConnections() const;                     // being served now
    std::string lastRequest() const;                 // the last request head received
    double cpuSeconds() const; // CPU time of the server's own threads so far, ended ones included

  private:
    struct Route;
    struct Connection;
    class ThreadClock;
    void listen();
    void acceptLoop();
    void serve(std::shared_ptr<Connection> connection);
    void serveStream(Connection& c, const std::string& path, Route route, bool wantsMetadata);
    std::string takeMetadataBlock(const std::string& path, std::uint64_t& seenVersion);
    bool sendAll(Connection& c, const std::string& bytes);
    bool sendInPieces(Connection& c, const std::string& bytes, std::size_t size);
    bool waitFor(Connection& c, int milliseconds);

    std::uint16_t port_ = 0;
    std::atomic<int> listenFd_{-1};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> silent_{false};
    std::atomic<bool> holding_{false};
    std::atomic<int> accepted_{0};
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::map<std::string, std::shared_ptr<Route>> routes_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::vector<std::thread> threads_;
    std::string lastRequest_;
    std::map<std::string, int> requests_;
    std::vector<int> liveThreads_; // kernel thread ids of the server's threads now running
    double endedThreadsCpu_ = 0;   // seconds spent by the server's threads that have ended
    std::thread acceptor_;
};

} // namespace radiotest
