#include "stream_resolve.h"

#include "playlist_parse.h"
#include "stream_address.h"

#include <QString>
#include <QUrl>

namespace webview {
namespace {

// Addresses as people type them (blanks, non-ASCII) become encoded URLs.
std::string encoded(const QUrl& url) {
    return url.toEncoded(QUrl::FullyEncoded).toStdString();
}

void addEntries(const ProbeAnswer& answer, playlist::Kind kind, std::size_t maxCandidates,
                std::vector<std::string>& out) {
    QUrl base = QUrl::fromEncoded(QByteArray::fromStdString(answer.finalUrl));
    for (const auto& entry : playlist::parse(kind, answer.body)) {
        QUrl url = base.resolved(
            QUrl(QString::fromUtf8(entry.data(), qsizetype(entry.size())), QUrl::TolerantMode));
        if (!url.isValid() || url.host().isEmpty()) continue;
        for (auto& candidate : protocolCandidates(encoded(url))) {
            if (out.size() >= maxCandidates) return;
            out.push_back(std::move(candidate));
        }
    }
}

} // namespace

std::vector<std::string> resolveStream(const std::string& fileName,
                                       const std::function<bool()>& cancelled,
                                       const ResolveLimits& limits, FailureCause* cause) {
    auto because = [cause](FailureCause why) {
        if (cause) *cause = why;
    };
    because(FailureCause::unknown);
    auto value = trimAddress(fileName);
    QUrl url(QString::fromUtf8(value.data(), qsizetype(value.size())), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    std::string address = encoded(url);
    std::string scheme = schemeOf(address);
    if (scheme != "http" && scheme != "https") return protocolCandidates(address);
    ProbeAnswer answer = probe(address, cancelled, limits.probe);
    // A server that floods the look would flood the engine's open as well.
    if (cancelled() || answer.refused) return {};
    // Not a plain HTTP answer (an ICY server, a refused or failed look): the engine tries the
    // address itself, which is what it would have done without a look; should it fail too,
    // the look tells why.
    if (!answer.reached) {
        because(answer.cause);
        return {address};
    }
    auto kind = playlist::isStreamContentType(answer.contentType) &&
                        playlist::kindFromPath(answer.finalUrl) == playlist::Kind::none
                    ? playlist::Kind::none
                    : playlist::decide(answer.contentType, answer.finalUrl, answer.body);
    if (kind == playlist::Kind::none) {
        // The server answered: should the engine find nothing to play in it, it is not audio.
        because(FailureCause::notAudio);
        return {answer.finalUrl};
    }
    std::vector<std::string> out;
    addEntries(answer, kind, limits.maxCandidates, out);
    return out;
}

} // namespace webview
