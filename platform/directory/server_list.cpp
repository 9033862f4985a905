#include "server_list.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QObject>

#include <algorithm>
#include <map>
#include <random>

namespace directory {
namespace {

QUrl serverUrl(const BaseAddress& base, const QString& host) {
    QUrl url;
    url.setScheme(base.scheme);
    url.setHost(host);
    if (base.port >= 0) url.setPort(base.port);
    return url;
}

// Runs one lookup whose answer arrives as an event on this thread; nothing when it fails or
// does not answer in time (then it is aborted).
std::optional<QHostInfo> lookUp(const QString& name, WorkerLoop& loop, int timeoutMs) {
    QObject context; // answers for a context gone are dropped
    std::optional<QHostInfo> answer;
    const int id =
        QHostInfo::lookupHost(name, &context, [&](const QHostInfo& info) { answer = info; });
    if (!loop.waitUntil([&] { return answer.has_value(); }, std::chrono::milliseconds(timeoutMs))) {
        QHostInfo::abortHostLookup(id);
        return std::nullopt;
    }
    if (answer->error() != QHostInfo::NoError) return std::nullopt;
    return answer;
}

// The names of all addresses at once, so that slow reverse lookups cost one timeout.
std::vector<QString> namesOf(const QList<QHostAddress>& addresses, WorkerLoop& loop,
                             int timeoutMs) {
    QObject context;
    std::map<int, QString> names; // by address index; the address itself until its name comes
    std::vector<int> ids;
    int answered = 0;
    for (int i = 0; i < int(addresses.size()); ++i) {
        names[i] = addresses[i].toString();
        ids.push_back(
            QHostInfo::lookupHost(addresses[i].toString(), &context, [&, i](const QHostInfo& info) {
                ++answered;
                if (info.error() == QHostInfo::NoError && !info.hostName().isEmpty())
                    names[i] = info.hostName();
            }));
    }
    if (!loop.waitUntil([&] { return answered == int(ids.size()); },
                        std::chrono::milliseconds(timeoutMs)))
        for (const int id : ids)
            QHostInfo::abortHostLookup(id);
    std::vector<QString> result;
    for (const auto& [index, name] : names)
        if (std::find(result.begin(), result.end(), name) == result.end()) result.push_back(name);
    return result;
}

} // namespace

std::optional<BaseAddress> parseBase(std::string_view text) {
    const QUrl url(QString::fromUtf8(text.data(), qsizetype(text.size())), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/")) return std::nullopt;
    return BaseAddress{url.scheme(), url.host(), url.port()};
}

std::vector<QUrl> findServers(const BaseAddress& base, WorkerLoop& loop, int timeoutMs) {
    if (!QHostAddress(base.host).isNull()) return {serverUrl(base, base.host)};
    const auto info = lookUp(base.host, loop, timeoutMs);
    if (!info || info->addresses().isEmpty()) return {};
    std::vector<QUrl> servers;
    for (const QString& name : namesOf(info->addresses(), loop, timeoutMs))
        servers.push_back(serverUrl(base, name));
    std::shuffle(servers.begin(), servers.end(), std::mt19937(std::random_device{}()));
    return servers;
}

} // namespace directory
