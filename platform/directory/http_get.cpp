#include "http_get.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace directory {
namespace {

constexpr int maxRedirects = 3;

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        reply->disconnect();
        if (!reply->isFinished()) reply->abort();
        delete reply;
    }
};
using Reply = std::unique_ptr<QNetworkReply, ReplyDeleter>;

QNetworkRequest requestFor(const QUrl& url, const Settings& settings, const char* accept) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(settings.userAgent));
    request.setRawHeader("Accept", accept);
    // Uncompressed, so that the bound on the answer is a bound on what it becomes.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    // No byte for this long, while connecting or in the middle of the answer: the server is
    // given up.
    request.setTransferTimeout(settings.connectTimeoutMs);
    return request;
}

} // namespace

std::optional<QByteArray> httpGet(QNetworkAccessManager& network, WorkerLoop& loop, const QUrl& url,
                                  const Settings& settings, const char* accept) {
    const Reply reply(network.get(requestFor(url, settings, accept)));
    const auto bound = qint64(settings.maxAnswerBytes);
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress,
                     [&](qint64 received, qint64 total) {
                         if (received <= bound && total <= bound) return;
                         tooLarge = true;
                         reply->abort();
                     });
    if (!loop.waitUntil([&] { return reply->isFinished(); },
                        std::chrono::milliseconds(settings.answerLimitMs)))
        return std::nullopt;
    if (tooLarge || reply->error() != QNetworkReply::NoError) return std::nullopt;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return std::nullopt;
    QByteArray body = reply->readAll();
    if (body.size() > bound) return std::nullopt;
    return body;
}

} // namespace directory
