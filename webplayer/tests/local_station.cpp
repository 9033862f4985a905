/*
 * Runs a small HTTP server on the loopback address that answers each readable request with a
 * generated sine tone. The constructor binds and listens, then starts the accept thread, which
 * hands every connection to a worker thread of its own. A worker reads the request, records its
 * path and streams until a send fails or the station is stopping. Paths are shared with the test
 * under the mutex, while the counters and the stop flag are atomics.
 */
#include "local_station.h"

#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace webplayer::testing {
namespace {

constexpr int rate = 22050;
constexpr int chunkSamples = rate / 10; // 100 ms per write

// Low byte first, the order WAV fields and samples use: 22050 is 0x5622 and goes out as 22 56.
void put16(std::string& out, unsigned v) {
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A WAV header that announces more data than will ever come: the stream has no end.
std::string wavHeader() {
    std::string h = "RIFF";
    put32(h, 0xFFFFFFFFu);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1); // PCM
    put16(h, 1); // mono
    put32(h, rate);
    put32(h, rate * 2);
    put16(h, 2);
    put16(h, 16);
    h += "data";
    // The 36 bytes are what follows the RIFF size field up to the samples: 8 for "WAVEfmt ", 4 +
    // 16 for the format block, 8 for the data header.
    put32(h, 0xFFFFFFFFu - 36);
    return h;
}

// The caller's counter runs on from chunk to chunk, so the wave's phase does too. With these
// constants a chunk holds exactly 44 periods; another frequency would jump at the joins if the
// counter restarted.
std::string toneChunk(long& sample) {
    std::string out;
    out.reserve(chunkSamples * 2);
    for (int i = 0; i < chunkSamples; ++i, ++sample) {
        const double v = 6000.0 * std::sin(2.0 * M_PI * 440.0 * double(sample) / rate);
        put16(out, unsigned(std::int16_t(std::lround(v))) & 0xFFFF);
    }
    return out;
}

bool sendAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// The request line's path, "" when no request came within a few seconds.
std::string readRequestPath(int fd) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return {};
        char buffer[1024];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        request.append(buffer, std::size_t(n));
    }
    const auto first = request.find(' ');
    const auto second = request.find(' ', first + 1);
    // "GET /live HTTP/1.0" has its spaces at 3 and 9, which gives the 5 characters from 4.
    if (first == std::string::npos || second == std::string::npos) return {};
    return request.substr(first + 1, second - first - 1);
}

} // namespace

LocalStation::LocalStation(int port) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (socket_ < 0) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(std::uint16_t(port));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(fd, 16) == 0) {
            socklen_t size = sizeof addr;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
            port_ = ntohs(addr.sin_port);
            socket_ = fd;
            break;
        }
        ::close(fd);
        // Port 0 gives up at once, as waiting frees nothing. On giving up no thread is started and
        // socket_ stays -1, which listening() reports.
        if (port == 0 || std::chrono::steady_clock::now() >= end) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalStation::~LocalStation() {
    stopping_ = true;
    // The acceptor goes first because it appends to workers_; after that the list can be walked
    // without the lock. The listening socket is closed last, since the accept loop polls it.
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& worker : workers_)
        worker.join();
    if (socket_ >= 0) ::close(socket_);
}

std::string LocalStation::address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalStation::requestedPaths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

void LocalStation::acceptLoop() {
    while (!stopping_) {
        pollfd p{socket_, POLLIN, 0};
        // The short timeout lets the loop look at stopping_ about every 100 ms when nobody
        // connects.
        if (::poll(&p, 1, 100) <= 0) continue;
        const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, connection] { serve(connection); });
    }
}

void LocalStation::serve(int connection) {
    ++listeners_;
    // A listener that stops reading is let go instead of holding the station up.
    const timeval sendLimit{2, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    const std::string path = readRequestPath(connection);
    if (!path.empty()) {
        {
            std::lock_guard lock(mutex_);
            paths_.push_back(path);
        }
        // Counts only the paced chunks below, not the header or the first second sent ahead.
        std::int64_t sent = 0;
        long sample = 0;
        bool open = sendAll(connection, "HTTP/1.0 200 OK\r\nContent-Type: audio/x-wav\r\n"
                                        "Cache-Control: no-cache\r\n\r\n" +
                                            wavHeader());
        // A second ahead at once, then at the pace of playing.
        for (int i = 0; open && i < 10; ++i)
            open = sendAll(connection, toneChunk(sample));
        auto next = std::chrono::steady_clock::now();
        while (open && !stopping_) {
            const std::string chunk = toneChunk(sample);
            open = sendAll(connection, chunk);
            if (open) sent += std::int64_t(chunk.size());
            // Raises the shared maximum without a lock: a failed exchange reloads most, and the
            // loop ends once another worker's figure is at least as large.
            for (std::int64_t most = mostBytes_; sent > most;)
                if (mostBytes_.compare_exchange_weak(most, sent)) break;
            // Steps from the previous deadline, not from now, so time spent sending does not slow
            // the stream. After a delay the past deadlines return at once and it catches up.
            next += std::chrono::milliseconds(100);
            std::this_thread::sleep_until(next);
        }
    }
    ::close(connection);
    --listeners_;
}

} // namespace webplayer::testing
