#include "station_list.h"

#include "text/characters.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <cctype>

namespace directory {
namespace {

constexpr std::size_t maxNameCharacters = 200;
constexpr std::size_t maxCountryCharacters = 60;
constexpr std::size_t maxCodecCharacters = 16;
constexpr std::size_t maxAddressBytes = 2048;
constexpr std::size_t maxIdBytes = 64;
constexpr double maxBitrate = 100000; // kbit/s; anything above is no real stream

std::string utf8Of(const QJsonValue& value) {
    return value.isString() ? value.toString().toStdString() : std::string();
}

int bitrateOf(const QJsonValue& value) {
    if (!value.isDouble()) return 0;
    const double kbps = value.toDouble();
    return kbps >= 1 && kbps <= maxBitrate ? int(kbps) : 0;
}

std::optional<Station> stationFrom(const QJsonValue& entry) {
    if (!entry.isObject()) return std::nullopt;
    const QJsonObject object = entry.toObject();
    Station station;
    station.address = playableAddress(utf8Of(object.value(QLatin1String("url_resolved"))));
    if (station.address.empty())
        station.address = playableAddress(utf8Of(object.value(QLatin1String("url"))));
    if (station.address.empty()) return std::nullopt;
    station.name = programText(utf8Of(object.value(QLatin1String("name"))), maxNameCharacters);
    station.country =
        programText(utf8Of(object.value(QLatin1String("country"))), maxCountryCharacters);
    station.codec = programText(utf8Of(object.value(QLatin1String("codec"))), maxCodecCharacters);
    station.bitrate = bitrateOf(object.value(QLatin1String("bitrate")));
    station.uuid = stationId(utf8Of(object.value(QLatin1String("stationuuid"))));
    // Fetched by the player later: only a network address, never a file or another scheme.
    station.favicon = playableAddress(utf8Of(object.value(QLatin1String("favicon"))));
    return station;
}

} // namespace

std::optional<std::vector<Station>> parseStations(std::string_view json, std::size_t limit) {
    // Qt's parser refuses nesting deeper than its own limit, so a deep answer is simply no array.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), qsizetype(json.size())));
    if (!document.isArray()) return std::nullopt;
    std::vector<Station> stations;
    for (const QJsonValue& entry : document.array()) {
        if (stations.size() >= limit) break;
        if (auto station = stationFrom(entry)) stations.push_back(std::move(*station));
    }
    return stations;
}

std::string programText(std::string_view utf8, std::size_t maxCharacters) {
    const std::string whole = text::wellFormedUtf8(utf8);
    const std::string_view kept = text::firstCharacters(whole, maxCharacters);
    std::string out;
    out.reserve(kept.size());
    std::size_t pos = 0;
    while (pos < kept.size()) {
        const std::size_t start = pos;
        char32_t c = 0;
        text::nextCodePoint(kept, pos, c);
        // A line feed would split a list row into columns; no control character shows anyway.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            out += ' ';
        else
            out.append(kept.substr(start, pos - start));
    }
    return out;
}

std::string playableAddress(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > maxAddressBytes) return {};
    for (const unsigned char c : utf8)
        if (c < 0x20 || c == 0x7F) return {};
    const QUrl url(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return {};
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
    const QByteArray encoded = url.toEncoded(QUrl::FullyEncoded);
    if (encoded.size() > qsizetype(maxAddressBytes)) return {};
    return encoded.toStdString();
}

std::string stationId(std::string_view text) {
    if (text.empty() || text.size() > maxIdBytes) return {};
    for (const unsigned char c : text)
        if (!std::isxdigit(c) && c != '-') return {};
    return std::string(text);
}

} // namespace directory
