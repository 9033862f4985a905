#include "server_search.h"

#include "http_get.h"
#include "server_list.h"
#include "station_list.h"

#include <QNetworkAccessManager>

namespace directory {

QUrl searchUrl(QUrl server, const std::string& utf8Name) {
    server.setPath(QStringLiteral("/json/stations/search"));
    // Everything but the unreserved characters is escaped, so a name cannot add parameters.
    const QByteArray name = QUrl::toPercentEncoding(QString::fromStdString(utf8Name));
    server.setQuery(QStringLiteral("name=") + QString::fromLatin1(name) +
                        QStringLiteral("&order=clickcount&reverse=true&hidebroken=true&limit=") +
                        QString::number(maxStations),
                    QUrl::StrictMode);
    return server;
}

Result searchServers(const std::vector<QUrl>& servers, WorkerLoop& loop, const Settings& settings,
                     const std::string& utf8Name) {
    Result result;
    result.outcome = Outcome::unavailable;
    QNetworkAccessManager network;
    for (const QUrl& server : servers) {
        if (loop.cancelled()) break;
        const auto body = httpGet(network, loop, searchUrl(server, utf8Name), settings);
        if (!body) continue;
        auto stations =
            parseStations(std::string_view(body->constData(), std::size_t(body->size())));
        if (!stations) continue; // no JSON array: that server is broken, the next may not be
        result.outcome = stations->empty() ? Outcome::nothingFound : Outcome::found;
        result.stations = std::move(*stations);
        result.server = server.toString().toStdString();
        break;
    }
    return result;
}

Result searchDirectory(WorkerLoop& loop, const Settings& settings, const std::string& utf8Name) {
    const auto base = parseBase(settings.base);
    if (!base) return Result{Outcome::unavailable, {}, {}};
    return searchServers(findServers(*base, loop, settings.connectTimeoutMs), loop, settings,
                         utf8Name);
}

bool reportClick(WorkerLoop& loop, const Settings& settings, const std::string& server,
                 const std::string& uuid) {
    if (!parseBase(server) || stationId(uuid).empty()) return false;
    QUrl url(QString::fromStdString(server), QUrl::StrictMode);
    url.setPath(QStringLiteral("/json/url/") + QString::fromStdString(uuid));
    QNetworkAccessManager network;
    return httpGet(network, loop, url, settings).has_value();
}

} // namespace directory
