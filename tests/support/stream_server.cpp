#include "stream_server.h"

#include "process.h"
#include "test_media.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <stdexcept>

namespace radiotest {

struct StreamServer::Route {
    bool stream = false;
    StreamOptions options;
    int status = 200;
    std::string contentType;
    std::string body;
    Headers headers;
    std::string metadataBlock; // exact block text; empty: from the title
    std::uint64_t metadataVersion = 0;
    bool raw = false; // body is the whole answer, head included
    bool holdOpen = false;
    std::size_t sendSize = 0; // raw bytes per send; 0: all at once
};

// The server's account of what its threads cost: a running thread is read from /proc, and one
// that ends adds its own total.
class StreamServer::ThreadClock {
  public:
    explicit ThreadClock(StreamServer& server) : server_(server), id_(::gettid()) {
        std::lock_guard guard(server_.lock_);
        server_.liveThreads_.push_back(id_);
    }
    ~ThreadClock() {
        timespec spent{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        std::lock_guard guard(server_.lock_);
        server_.endedThreadsCpu_ += double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
        std::erase(server_.liveThreads_, id_);
    }
    ThreadClock(const ThreadClock&) = delete;
    ThreadClock& operator=(const ThreadClock&) = delete;

  private:
    StreamServer& server_;
    int id_;
};

struct StreamServer::Connection {
    std::mutex lock;
    int fd = -1;
    std::atomic<bool> closed{false};

    void cut() {
        closed = true;
        std::lock_guard guard(lock);
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }
    void close() {
        std::lock_guard guard(lock);
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

namespace {

std::string reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The metadata block as sent: its length byte, then the text padded with zeros to 16s.
std::string metadataBlock(const std::string& text) {
    const std::string cut = text.substr(0, 255 * 16);
    const std::size_t blocks = std::min<std::size_t>(255, (cut.size() + 16) / 16);
    std::string block(1, static_cast<char>(blocks));
    block += cut;
    block.resize(1 + blocks * 16, '\0');
    return block;
}

// User and system time of one of this process's threads, from /proc.
double threadCpuSeconds(int id) {
    return statTicks("/proc/self/task/" + std::to_string(id) + "/stat") /
           double(::sysconf(_SC_CLK_TCK));
}

} // namespace

StreamServer::StreamServer(std::uint16_t port) : port_(port) {
    listen();
    acceptor_ = std::thread([this] { acceptLoop(); });
}

StreamServer::~StreamServer() {
    stopping_ = true;
    dropConnections();
    changed_.notify_all();
    if (acceptor_.joinable()) acceptor_.join();
    const int fd = listenFd_.exchange(-1);
    if (fd >= 0) ::close(fd);
    std::vector<std::thread> threads;
    {
        std::lock_guard guard(lock_);
        threads.swap(threads_);
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

void StreamServer::listen() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port_));
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listenFd_ = fd;
}

std::string StreamServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void StreamServer::addStream(const std::string& path, StreamOptions options) {
    if (options.body.empty() && !options.garbage) options.body = sineMp3();
    auto route = std::make_shared<Route>();
    route->stream = true;
    route->options = std::move(options);
    if (!route->options.title.empty()) route->metadataVersion = 1;
    std::lock_guard guard(lock_);
    routes_[path] = std::move(route);
}

void StreamServer::addResponse(const std::string& path, const std::string& contentType,
                               std::string body, int status, Headers headers) {
    auto route = std::make_shared<Route>();
    route->status = status;
    route->contentType = contentType;
    route->body = std::move(body);
    route->headers = std::move(headers);
    std::lock_guard guard(lock_);
    routes_[path] = std::move(route);
}

void StreamServer::addRedirect(const std::string& path, const std::string& location, int status) {
    addResponse(path, "text/html", "", status, {{"Location", location}});
}

void StreamServer::addRaw(const std::string& path, std::string bytes, bool holdOpen,
                          std::size_t sendSize) {
    auto route = std::make_shared<Route>();
    route->raw = true;
    route->holdOpen = holdOpen;
    route->sendSize = sendSize;
    route->body = std::move(bytes);
    std::lock_guard guard(lock_);
    routes_[path] = std::move(route);
}

void StreamServer::setTitle(const std::string& path, const std::string& title) {
    std::lock_guard guard(lock_);
    const auto it = routes_.find(path);
    if (it == routes_.end()) return;
    it->second->options.title = title;
    it->second->metadataBlock.clear();
    ++it->second->metadataVersion;
}

void StreamServer::setMetadataBlock(const std::string& path, const std::string& raw) {
    std::lock_guard guard(lock_);
    const auto it = routes_.find(path);
    if (it == routes_.end()) return;
    it->second->metadataBlock = raw;
    ++it->second->metadataVersion;
}

void StreamServer::setRefusing(bool refusing) {
    if (refusing) {
        const int fd = listenFd_.exchange(-1);
        if (fd >= 0) ::close(fd);
    } else if (listenFd_ < 0) {
        listen();
    }
}

void StreamServer::setSilent(bool silent) {
    silent_ = silent;
}

void StreamServer::setHolding(bool holding) {
    {
        std::lock_guard guard(lock_);
        holding_ = holding;
    }
    changed_.notify_all();
}

void StreamServer::dropConnections() {
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard guard(lock_);
        open = connections_;
    }
    for (auto& c : open)
        c->cut();
    changed_.notify_all();
}

int StreamServer::connectionCount() const {
    return accepted_;
}

int StreamServer::openConnections() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(connections_.size());
}

int StreamServer::requestCount(const std::string& path) const {
    std::lock_guard guard(lock_);
    const auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
}

std::string StreamServer::lastRequest() const {
    std::lock_guard guard(lock_);
    return lastRequest_;
}

double StreamServer::cpuSeconds() const {
    std::lock_guard guard(lock_);
    double seconds = endedThreadsCpu_;
    for (const int id : liveThreads_)
        seconds += threadCpuSeconds(id);
    return seconds;
}

void StreamServer::acceptLoop() {
    const ThreadClock clock(*this);
    while (!stopping_) {
        const int fd = listenFd_;
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
        const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        ++accepted_;
        auto connection = std::make_shared<Connection>();
        connection->fd = client;
        std::lock_guard guard(lock_);
        connections_.push_back(connection);
        threads_.emplace_back([this, connection] {
            const ThreadClock clock(*this);
            serve(connection);
            connection->close();
            std::lock_guard g(lock_);
            std::erase(connections_, connection);
        });
    }
}

// Sleeps up to `milliseconds`; false once the connection or the server is closing.
bool StreamServer::waitFor(Connection& c, int milliseconds) {
    std::unique_lock guard(lock_);
    changed_.wait_for(guard, std::chrono::milliseconds(milliseconds),
                      [&] { return stopping_.load() || c.closed.load(); });
    return !stopping_ && !c.closed;
}

bool StreamServer::sendAll(Connection& c, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (c.closed || stopping_) return false;
        int fd;
        {
            std::lock_guard guard(c.lock);
            fd = c.fd;
        }
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue; // a reader that does not read: keep waiting
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Each piece is pushed out on its own (no coalescing) and given a moment on the wire before the
// next, so that the reader meets the answer split at every piece.
bool StreamServer::sendInPieces(Connection& c, const std::string& bytes, std::size_t size) {
    const int on = 1;
    ::setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    for (std::size_t at = 0; at < bytes.size(); at += size) {
        if (!sendAll(c, bytes.substr(at, size))) return false;
        if (!waitFor(c, 1)) return false;
    }
    return true;
}

void StreamServer::serve(std::shared_ptr<Connection> connection) {
    Connection& c = *connection;
    std::string head;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
        if (c.closed || stopping_ || std::chrono::steady_clock::now() > giveUp) return;
        pollfd p{c.fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buffer[2048];
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    {
        std::lock_guard guard(lock_);
        lastRequest_ = head.substr(0, head.find("\r\n\r\n"));
    }
    if (silent_) {
        while (waitFor(c, 1000)) {
        }
        return;
    }
    const auto firstSpace = head.find(' ');
    const auto secondSpace = head.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return;
    const std::string target = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const bool wantsMetadata = lower(head).find("\r\nicy-metadata: 1") != std::string::npos;

    std::shared_ptr<Route> route;
    std::string path;
    {
        std::lock_guard guard(lock_);
        auto it = routes_.find(target);
        if (it == routes_.end()) it = routes_.find(target.substr(0, target.find('?')));
        if (it != routes_.end()) {
            route = it->second;
            path = it->first;
            ++requests_[path];
        }
    }
    {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return !holding_ || stopping_ || c.closed; });
        if (stopping_ || c.closed) return;
    }
    if (!route) {
        sendAll(c, "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\n"
                   "not found");
        return;
    }
    if (route->raw) {
        const bool sent = route->sendSize ? sendInPieces(c, route->body, route->sendSize)
                                          : sendAll(c, route->body);
        if (sent && route->holdOpen)
            while (waitFor(c, 1000)) {
            }
        return;
    }
    if (route->stream) {
        Route copy;
        {
            std::lock_guard guard(lock_);
            copy = *route;
        }
        serveStream(c, path, std::move(copy), wantsMetadata);
        return;
    }
    std::string response =
        "HTTP/1.0 " + std::to_string(route->status) + " " + reason(route->status) + "\r\n";
    if (!route->contentType.empty()) response += "Content-Type: " + route->contentType + "\r\n";
    response += "Content-Length: " + std::to_string(route->body.size()) + "\r\n";
    for (const auto& [name, value] : route->headers)
        response += name + ": " + value + "\r\n";
    response += "Connection: close\r\n\r\n" + route->body;
    sendAll(c, response);
}

std::string StreamServer::takeMetadataBlock(const std::string& path, std::uint64_t& seenVersion) {
    std::lock_guard guard(lock_);
    const auto it = routes_.find(path);
    if (it == routes_.end() || it->second->metadataVersion == seenVersion)
        return std::string(1, '\0');
    seenVersion = it->second->metadataVersion;
    const Route& r = *it->second;
    if (!r.metadataBlock.empty()) return metadataBlock(r.metadataBlock);
    return metadataBlock("StreamTitle='" + r.options.title + "';");
}

void StreamServer::serveStream(Connection& c, const std::string& path, Route route,
                               bool wantsMetadata) {
    const StreamOptions& o = route.options;
    const int metaint = wantsMetadata ? o.metaint : 0;
    std::string head = o.icyStatusLine ? "ICY 200 OK\r\n" : "HTTP/1.0 200 OK\r\n";
    head += "Content-Type: " + o.contentType + "\r\nicy-name: test stream\r\nicy-br: 128\r\n";
    if (metaint > 0) head += "icy-metaint: " + std::to_string(metaint) + "\r\n";
    for (const auto& [name, value] : o.headers)
        head += name + ": " + value + "\r\n";
    if (o.endlessHeaders) {
        if (!sendAll(c, head)) return;
        const std::string lines = [] {
            std::string block;
            for (int i = 0; i < 256; ++i)
                block += "X-Filler-" + std::to_string(i) + ": " + std::string(40, 'x') + "\r\n";
            return block;
        }();
        while (!c.closed && !stopping_ && sendAll(c, lines)) {
        }
        return;
    }
    head += "Cache-Control: no-cache\r\n\r\n";
    if (!sendAll(c, head)) return;

    std::mt19937 random(12345);
    std::uint64_t seenVersion = 0;
    std::int64_t sentAudio = 0;
    std::size_t bodyPos = 0;
    int sinceMetadata = 0;
    const auto start = std::chrono::steady_clock::now();
    while (!c.closed && !stopping_) {
        if (o.closeAfter >= 0 && sentAudio >= o.closeAfter) return;
        if (o.stallAfter >= 0 && sentAudio >= o.stallAfter) {
            while (waitFor(c, 1000)) {
            }
            return;
        }
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::int64_t allowed = o.burstBytes + static_cast<std::int64_t>(elapsed * o.bytesPerSecond);
        if (o.closeAfter >= 0) allowed = std::min(allowed, o.closeAfter);
        if (o.stallAfter >= 0) allowed = std::min(allowed, o.stallAfter);
        std::int64_t budget = std::min<std::int64_t>(allowed - sentAudio, 8192);
        if (budget <= 0) {
            if (!waitFor(c, 10)) return;
            continue;
        }
        std::string chunk;
        while (budget > 0) {
            std::int64_t n = budget;
            if (metaint > 0) n = std::min<std::int64_t>(n, metaint - sinceMetadata);
            if (!o.garbage) n = std::min<std::int64_t>(n, o.body.size() - bodyPos);
            if (o.garbage) {
                for (std::int64_t i = 0; i < n; ++i)
                    chunk += static_cast<char>(random() & 0xff);
            } else {
                chunk.append(o.body, bodyPos, static_cast<std::size_t>(n));
                bodyPos = (bodyPos + static_cast<std::size_t>(n)) % o.body.size();
            }
            budget -= n;
            sentAudio += n;
            sinceMetadata += static_cast<int>(n);
            if (metaint > 0 && sinceMetadata == metaint) {
                chunk += takeMetadataBlock(path, seenVersion);
                sinceMetadata = 0;
            }
        }
        if (!sendAll(c, chunk)) return;
    }
}

} // namespace radiotest
