#include "http_probe.h"

#include "playlist_parse.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace webview {
namespace {

bool isSuccess(QNetworkReply& reply) {
    int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

QNetworkRequest requestFor(const std::string& encodedUrl, const ProbeLimits& limits) {
    QNetworkRequest request(QUrl::fromEncoded(QByteArray::fromStdString(encodedUrl)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(1);
    request.setTransferTimeout(limits.timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept", "*/*");
    return request;
}

// Reads until the answer is known to be a stream, the body is complete, or a limit is hit.
class Reader {
  public:
    Reader(QNetworkReply& reply, const ProbeLimits& limits) : reply_(reply), limits_(limits) {}

    // True when nothing more needs to be read.
    bool take() {
        if (!isSuccess(reply_)) return false;
        answer_.contentType =
            reply_.header(QNetworkRequest::ContentTypeHeader).toString().toStdString();
        answer_.finalUrl = reply_.url().toEncoded().toStdString();
        if (playlist::isStreamContentType(answer_.contentType) &&
            playlist::kindFromPath(answer_.finalUrl) == playlist::Kind::none)
            return finish();
        auto room = limits_.maxBody - answer_.body.size();
        answer_.body += reply_.read(qint64(room)).toStdString();
        if (answer_.body.size() >= limits_.maxBody) return finish();
        if (answer_.body.size() >= limits_.sniffBytes &&
            playlist::decide(answer_.contentType, answer_.finalUrl, answer_.body) ==
                playlist::Kind::none)
            return finish();
        return false;
    }
    bool finish() {
        answer_.reached = true;
        done_ = true;
        return true;
    }
    bool done() const { return done_; }
    ProbeAnswer& answer() { return answer_; }

  private:
    QNetworkReply& reply_;
    const ProbeLimits& limits_;
    ProbeAnswer answer_;
    bool done_ = false;
};

} // namespace

ProbeAnswer probe(const std::string& encodedUrl, const std::function<bool()>& cancelled,
                  const ProbeLimits& limits) {
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(requestFor(encodedUrl, limits)));
    Reader reader(*reply, limits);
    QEventLoop loop;
    auto stopIfDone = [&] {
        if (reader.done() || reader.take()) loop.quit();
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, stopIfDone);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, [&] {
        if (!reader.done() && reply->error() == QNetworkReply::NoError) {
            reader.take();
            reader.finish();
        }
        loop.quit();
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (cancelled()) loop.quit();
    });
    watch.start(25);
    // A trickling server could keep resetting the transfer timeout; this bounds the whole look.
    QTimer::singleShot(limits.timeoutMs * 2, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    reply->abort();
    if (!reader.done() || cancelled()) return {};
    return std::move(reader.answer());
}

} // namespace webview
