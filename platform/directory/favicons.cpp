/*
 * Turns a station icon's address into a local file, fetching it in the background when needed.
 * Each ask goes through what is already known: kept files, failed addresses, running fetches, then
 * the folder on disk, and only then starts a new fetch. A fetch's thread hands back just a file
 * name under its own lock; the maps are touched only by the caller's thread, which moves finished
 * fetches into `kept` or `failed` on a later ask.
 */
#include "favicons.h"

#include "http_get.h"
#include "job_thread.h"
#include "station_list.h"

#include "text/native_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSaveFile>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

namespace directory {
namespace {

constexpr std::size_t mostFetchesAtOnce = 4; // a listener clicking through the results
constexpr const char* kinds[] = {".png", ".jpg", ".ico"};

// The picture's kind by its first bytes; nothing for anything else.
std::optional<const char*> pictureKind(const QByteArray& bytes) {
    // The view carries its length, so zero bytes in the data are compared like any others. The
    // icon header below needs its explicit 4 for the same reason: as a plain literal it would end
    // at its first zero and match everything.
    const std::string_view head(bytes.constData(), std::size_t(bytes.size()));
    if (head.starts_with("\x89PNG\r\n\x1a\n")) return kinds[0];
    if (head.starts_with("\xFF\xD8\xFF")) return kinds[1];
    // An icon directory: reserved 0, type 1, at least one image.
    if (head.size() >= 6 && head.starts_with(std::string_view("\0\0\1\0", 4)) &&
        (head[4] != 0 || head[5] != 0))
        return kinds[2];
    return std::nullopt;
}

// The address's file without its kind: a hash, so that no part of an address names a path.
QString baseName(const QString& folder, const std::string& address) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(address), QCryptographicHash::Sha256);
    // Half of the hash's 64 hex digits, 128 bits, is kept as the name.
    return folder + QLatin1Char('/') + QString::fromLatin1(hash.toHex().left(32));
}

// Finds an icon kept earlier, also by a previous run, by trying the base name with each kind. Only
// the file's existence is checked, not its content.
std::string keptFile(const QString& base) {
    for (const char* kind : kinds)
        if (const QString file = base + QLatin1String(kind); QFileInfo(file).isFile())
            return file.toStdString();
    return {};
}

// On the fetch's own thread: the icon's file once it is kept, "" otherwise.
std::string fetch(WorkerLoop& loop, const std::string& address, const QString& base,
                  const std::string& userAgent) {
    // `base` stays empty because httpGet takes the whole address separately and does not read it.
    const Settings settings{.base = {},
                            .userAgent = userAgent,
                            .connectTimeoutMs = faviconConnectTimeoutMs,
                            .answerLimitMs = faviconAnswerLimitMs,
                            .maxAnswerBytes = maxFaviconBytes};
    QNetworkAccessManager network;
    const auto body =
        httpGet(network, loop, QUrl(QString::fromStdString(address), QUrl::StrictMode), settings,
                "image/png, image/jpeg, image/x-icon;q=0.9, */*;q=0.1");
    if (!body) return {};
    const auto kind = pictureKind(*body);
    if (!kind) return {};
    // The ending follows the content found, not the address, and is one of those keptFile tries.
    const QString file = base + QLatin1String(*kind);
    if (!QDir().mkpath(QFileInfo(file).path())) return {};
    // Written whole under another name, then renamed: a reader never sees half an icon.
    QSaveFile out(file);
    // When a step fails, QSaveFile drops its temporary file on destruction and nothing appears
    // under the final name.
    if (!out.open(QIODevice::WriteOnly) || out.write(*body) != body->size() || !out.commit())
        return {};
    return file.toStdString();
}

} // namespace

std::string faviconFolder() {
    return text::userCacheFolder("radioplayers/favicons");
}

struct Favicons::Cache {
    struct Fetch {
        std::mutex lock;
        std::string file; // set by the fetch's thread before it finishes
        // Last, so that it is destroyed first: the join comes before the lock and file the thread
        // writes to are gone.
        std::unique_ptr<JobThread> thread;
    };
    std::map<std::string, std::string> kept; // address → file
    std::set<std::string> failed;            // fetched once, without an icon
    std::map<std::string, std::unique_ptr<Fetch>> fetching;
};

Favicons::Favicons(std::string folder, std::string userAgent, std::function<void()> fetched)
    : folder_(std::move(folder)), userAgent_(std::move(userAgent)), fetched_(std::move(fetched)) {}

// Defined here, where Cache is complete. `cache_` is the last member, so its fetches are stopped
// and joined first.
Favicons::~Favicons() = default;

std::string Favicons::fileFor(const std::string& given) {
    const std::string address = playableAddress(given);
    if (address.empty() || folder_.empty()) return {};
    if (!cache_) cache_ = std::make_unique<Cache>();
    auto& cache = *cache_;
    if (const auto it = cache.kept.find(address); it != cache.kept.end()) return it->second;
    if (cache.failed.contains(address)) return {};
    if (const auto it = cache.fetching.find(address); it != cache.fetching.end()) {
        if (!it->second->thread->finished()) return {};
        std::string file;
        {
            // The guard's block must end before the erase below, which destroys this mutex. The
            // erase also joins the thread, which may still be inside `fetched`.
            std::lock_guard guard(it->second->lock);
            file = it->second->file;
        }
        cache.fetching.erase(it);
        if (file.empty()) {
            cache.failed.insert(address);
            return {};
        }
        return cache.kept[address] = file;
    }
    const QString base = baseName(QString::fromStdString(folder_), address);
    if (std::string file = keptFile(base); !file.empty()) return cache.kept[address] = file;
    // Collects finished fetches nobody has asked about again, so they do not hold places. With
    // four entries of which two are done, two remain and a new fetch may start.
    std::erase_if(cache.fetching, [&](auto& entry) {
        if (!entry.second->thread->finished()) return false;
        std::lock_guard guard(entry.second->lock);
        if (entry.second->file.empty())
            cache.failed.insert(entry.first);
        else
            cache.kept[entry.first] = entry.second->file;
        return true;
    });
    // Not recorded as failed, so a later ask can still start the fetch.
    if (cache.fetching.size() >= mostFetchesAtOnce) return {}; // asked again later
    auto job = std::make_unique<Cache::Fetch>();
    // The thread is given copies and a pointer to its own Fetch, which keeps its place on the heap
    // when `job` is moved into the map.
    job->thread = std::make_unique<JobThread>(
        [into = job.get(), address, base, agent = userAgent_](WorkerLoop& loop) {
            // Fetched before the lock is taken, so fileFor never waits for the network on it.
            std::string file = fetch(loop, address, base, agent);
            std::lock_guard guard(into->lock);
            into->file = std::move(file);
        },
        fetched_);
    cache.fetching[address] = std::move(job);
    return {};
}

} // namespace directory
