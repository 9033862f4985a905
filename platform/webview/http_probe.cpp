/*
 * Fetches as much of a web address as it takes to judge what is there, blocking the calling thread
 * in a local event loop. probe runs one exchange per address and follows a redirect itself;
 * exchange collects bytes and asks enoughRead after each read whether to stop. The bytes are then
 * parsed once more in probe, which returns either a cause of failure or the type, final address
 * and body. One Budget spans all the requests of a probe, so a redirect gets no fresh time.
 */
#include "http_probe.h"

#include "http_head.h"
#include "playlist_parse.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string_view>

namespace webview {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int pollMs = 25;         // how soon a cancel or a spent budget is noticed
constexpr int maxRedirects = 1;    // a playlist address may move once
constexpr qint64 readSize = 16384; // per read, so a flood is judged as it comes

// The time one look may take: silence, the whole look, and the caller's cancel.
class Budget {
  public:
    Budget(const ProbeLimits& limits, const std::function<bool()>& cancelled)
        : silence_(limits.timeoutMs), cancelled_(cancelled),
          end_(Clock::now() + 2 * std::chrono::milliseconds(limits.timeoutMs)),
          heard_(Clock::now()) {}

    // With a timeout of 3000 ms, 3 seconds without data end the look, and so do 6 seconds in all,
    // however steadily data comes. Connecting and the TLS handshake count as silence.
    bool left() const {
        auto now = Clock::now();
        return !cancelled_() && now < end_ && now - heard_ < silence_;
    }
    void heard() { heard_ = Clock::now(); }

  private:
    std::chrono::milliseconds silence_;
    // A reference, so the caller's function must outlive the budget; in probe it does.
    const std::function<bool()>& cancelled_;
    Clock::time_point end_;
    Clock::time_point heard_;
};

// What one request brought, and how it ended.
struct Received {
    std::string bytes;
    bool enough = false;  // everything needed was read; the rest was left unread
    bool ended = false;   // the server closed the connection after the answer
    bool refused = false; // the connection was refused
};

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Used on a head still growing as well as on a finished one, so a head that never ends is stopped
// too.
bool headTooLarge(std::string_view head, const ProbeLimits& limits) {
    return head.size() > limits.maxHeadBytes ||
           std::count(head.begin(), head.end(), '\n') > limits.maxHeadLines;
}

std::string bodyOf(const HttpHead& head, std::string_view afterHead) {
    return head.chunked ? unchunk(afterHead) : std::string(afterHead);
}

std::string encoded(const QUrl& url) {
    return url.toEncoded().toStdString();
}

// Whether what has come so far is all the look needs.
bool enoughRead(const std::string& bytes, const QUrl& url, const ProbeLimits& limits) {
    auto end = headEnd(bytes);
    // Stopping here on an oversized head is no success: probe repeats the same test and reports
    // the answer as refused.
    if (end == std::string::npos) return headTooLarge(bytes, limits);
    std::string_view headText = std::string_view(bytes).substr(0, end);
    if (headTooLarge(headText, limits)) return true;
    HttpHead head = parseHead(headText);
    // Redirects, errors and answers that are not HTTP are judged by their head alone.
    if (!head.http || head.status < 200 || head.status >= 300) return true;
    std::string finalUrl = encoded(url);
    // A live stream's body need not end, so its type settles the matter, unless the path names a
    // playlist, whose body is wanted whatever type was sent.
    if (playlist::isStreamContentType(head.contentType) &&
        playlist::kindFromPath(finalUrl) == playlist::Kind::none)
        return true;
    std::string body = bodyOf(head, std::string_view(bytes).substr(end));
    if (head.contentLength && body.size() >= *head.contentLength) return true;
    if (body.size() >= limits.maxBody) return true;
    // Once there is enough to sniff, a body that is no playlist is not read further; a playlist is
    // read on to its length or maxBody.
    return body.size() >= limits.sniffBytes &&
           playlist::decide(head.contentType, finalUrl, body) == playlist::Kind::none;
}

QByteArray requestFor(const QUrl& url) {
    QByteArray path =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (path.isEmpty()) path = "/";
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    // QUrl gives an IPv6 host without its brackets, and the Host field needs them to tell the
    // address from the port, as in "[::1]:8000".
    if (host.contains(':')) host = '[' + host + ']';
    if (url.port() != -1) host += ':' + QByteArray::number(url.port());
    // HTTP/1.0: the answer ends with the connection and is never chunked by a sound server.
    return "GET " + path + " HTTP/1.0\r\nHost: " + host +
           "\r\nAccept: */*\r\nUser-Agent: Mozilla/5.0\r\nConnection: close\r\n\r\n";
}

std::unique_ptr<QTcpSocket> connectTo(const QUrl& url) {
    bool secure = url.scheme() == QLatin1String("https");
    if (!secure) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(url.host(), quint16(url.port(80)));
        return socket;
    }
    // Without TLS support exchange returns no bytes, which probe reports as noAnswer.
    if (!QSslSocket::supportsSsl()) return nullptr;
    auto socket = std::make_unique<QSslSocket>();
    socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    return socket;
}

// One request and as much of its answer as `enoughRead` wants, on this thread's own event
// loop. The connection is closed when it returns.
Received exchange(const QUrl& url, Budget& budget, const ProbeLimits& limits) {
    Received got;
    QEventLoop loop; // first: it gives a worker thread the event dispatcher sockets need
    auto socket = connectTo(url);
    if (!socket) return got;
    bool done = false;
    // The flag is needed beside quit, which has no effect on a loop that is not running yet; it
    // also stops drain from reading on.
    auto finish = [&] {
        done = true;
        loop.quit();
    };
    auto drain = [&] {
        while (!done && socket->bytesAvailable() > 0) {
            budget.heard();
            got.bytes += socket->read(readSize).toStdString();
            if (enoughRead(got.bytes, url, limits)) {
                got.enough = true;
                finish();
            }
        }
    };
    auto sendRequest = [&] { socket->write(requestFor(url)); };
    // An https request waits for the handshake to succeed, not just for the TCP connection.
    if (auto* secure = qobject_cast<QSslSocket*>(socket.get()))
        QObject::connect(secure, &QSslSocket::encrypted, &loop, sendRequest);
    else
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, sendRequest);
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, drain);
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         // Bytes that arrived before the error may still be unread. They must be
                         // taken before finish, since drain does nothing once done is set.
                         drain();
                         got.ended = error == QAbstractSocket::RemoteHostClosedError;
                         got.refused = error == QAbstractSocket::ConnectionRefusedError;
                         finish();
                     });
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, [&] {
        drain();
        got.ended = true;
        finish();
    });
    QTimer watch;
    // A silent server raises no signal, so only this timer notices a cancel or a spent budget.
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (!budget.left()) finish();
    });
    watch.start(pollMs);
    if (!done) loop.exec();
    socket->abort();
    return got;
}

ProbeAnswer answerFrom(const HttpHead& head, std::string_view afterHead, const QUrl& url,
                       const Received& got, const ProbeLimits& limits) {
    std::string body = bodyOf(head, afterHead);
    // A body shorter than its declared length is dropped unless enoughRead was content: 300 bytes
    // of a promised 500 give an empty answer.
    bool complete =
        got.enough || (got.ended && (!head.contentLength || body.size() >= *head.contentLength));
    if (!complete) return {};
    ProbeAnswer answer;
    answer.reached = true;
    answer.finalUrl = encoded(url);
    answer.contentType = head.contentType;
    // Reads come in blocks and can run past either limit; with a declared length of 10 and 12
    // bytes read, 10 are kept.
    if (head.contentLength && body.size() > *head.contentLength) body.resize(*head.contentLength);
    if (body.size() > limits.maxBody) body.resize(limits.maxBody);
    answer.body = std::move(body);
    return answer;
}

ProbeAnswer failed(FailureCause cause) {
    ProbeAnswer answer;
    answer.cause = cause;
    return answer;
}

FailureCause causeOfStatus(int status) {
    return status == 404 || status == 410 ? FailureCause::notFound : FailureCause::refused;
}

bool isWebScheme(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

ProbeAnswer probe(const std::string& encodedUrl, const std::function<bool()>& cancelled,
                  const ProbeLimits& limits) {
    Budget budget(limits, cancelled);
    QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(encodedUrl));
    // The pass with redirects at 0 may follow one; the next pass returns an empty answer if it is
    // redirected again. Scheme and host are tested on every pass, so a redirect cannot lead to
    // another kind of address.
    for (int redirects = 0;; ++redirects) {
        if (!isWebScheme(url) || url.host().isEmpty()) return {};
        Received got = exchange(url, budget, limits);
        // Comes before the bytes are judged, or a cancelled look would be reported as a server
        // that gave no answer.
        if (cancelled()) return {};
        auto end = headEnd(got.bytes);
        std::string_view headText = std::string_view(got.bytes).substr(0, end);
        if (headTooLarge(headText, limits)) {
            ProbeAnswer refused;
            refused.refused = true;
            return refused;
        }
        // The size test above has to come first: an oversized head without an end would otherwise
        // pass for no answer.
        if (end == std::string::npos)
            return failed(got.refused ? FailureCause::refused : FailureCause::noAnswer);
        HttpHead head = parseHead(headText);
        if (!head.http) return {};
        if (isRedirect(head.status) && !head.location.empty()) {
            if (redirects >= maxRedirects) return {};
            QUrl next = url.resolved(
                QUrl(QString::fromUtf8(head.location.data(), qsizetype(head.location.size())),
                     QUrl::TolerantMode));
            // Never from a secure address to a plain one.
            if (url.scheme() == QLatin1String("https") && next.scheme() != url.scheme()) return {};
            url = next;
            continue;
        }
        if (head.status >= 400) return failed(causeOfStatus(head.status));
        if (head.status < 200 || head.status >= 300) return {};
        return answerFrom(head, std::string_view(got.bytes).substr(end), url, got, limits);
    }
}

} // namespace webview
