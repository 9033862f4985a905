// The listener's stations.conf over the built-in values. A line it cannot use (no "=", an
// unknown key, a host that is no host name, a directory base that is no http(s) host) changes
// nothing; the first few cost a warning each on standard error naming the file and the line, the
// rest one line that counts them. A missing file is no error.
#include "station_setting.h"

#include "station_hosts.h"
#include "text/characters.h"
#include "text/native_files.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <string>

namespace stations {
namespace {

constexpr std::string_view userFile = "radioplayers/stations.conf";
constexpr std::size_t maxFileBytes = 1 << 20; // a few hundred lines are plenty
// Enough to find the mistake; a file of nothing but bad lines would otherwise print one line of
// standard error for each of its lines at every start.
constexpr int maxLineWarnings = 10;

using Overrides = std::map<std::string_view, std::string, std::less<>>;

// Blanks around keys, values and lines: spaces, tabs and the carriage return of a CRLF line.
std::string_view trimmed(std::string_view s) {
    return text::trimmed(s, " \t\r");
}

bool isKeyText(std::string_view key) {
    if (key.empty() || !std::isalpha(static_cast<unsigned char>(key.front()))) return false;
    for (const unsigned char c : key)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

// A host goes into addresses between "://" and the port: a name or an address, nothing that
// would start a path, a query, a port or a user part.
bool isHostText(std::string_view host) {
    for (const unsigned char c : host)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_' && c != '[' && c != ']' &&
            c != ':')
            return false;
    return true;
}

// The directory's base: http or https, then only a host with its optional port, so that the
// program's requests go to that host's servers and nowhere else.
bool isBaseAddressText(std::string_view value) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (!value.starts_with(scheme)) continue;
        std::string_view host = value.substr(scheme.size());
        if (host.ends_with('/')) host.remove_suffix(1);
        return !host.empty() && isHostText(host);
    }
    return false;
}

bool isValueText(std::string_view value) {
    for (const unsigned char c : value)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

const Setting* knownSetting(std::string_view key) {
    for (const Setting& s : allSettings)
        if (s.key == key) return &s;
    return nullptr;
}

void warn(const std::string& path, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: %s; the line is ignored\n", path.c_str(), line, what);
}

void warn(const std::string& path, const char* what) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), what);
}

void warnOfTheRest(const std::string& path, int passedOver) {
    std::fprintf(stderr, "%s: %d more lines cannot be used and are ignored\n", path.c_str(),
                 passedOver);
}

// The reason a line is refused, or nothing when `overrides` took it.
const char* takeLine(std::string_view line, Overrides& overrides) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return "no \"key = value\"";
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (!isKeyText(key) || value.empty()) return "no \"key = value\"";
    const Setting* setting = knownSetting(key);
    if (!setting) return "unknown key";
    if (!isValueText(value)) return "a value with blanks or control characters";
    if (key.substr(0, 4) == "host" && !isHostText(value)) return "not a host name";
    if (key.substr(0, 9) == "directory" && !isBaseAddressText(value))
        return "not an http:// or https:// address of a host";
    overrides[setting->key] = std::string(value);
    return nullptr;
}

Overrides readOverrides() {
    Overrides overrides;
    const std::string path = text::userConfigFile(userFile);
    if (path.empty()) return overrides;
    const auto content = text::readWholeFile(path, maxFileBytes);
    if (!content) {
        if (text::fileExists(path)) warn(path, "cannot be read; the built-in stations play");
        return overrides;
    }
    std::string_view rest = *content;
    int refusedLines = 0;
    for (int number = 1; !rest.empty(); ++number) {
        const auto end = rest.find('\n');
        const std::string_view line = trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const char* refused = takeLine(line, overrides);
        if (!refused) continue;
        if (++refusedLines <= maxLineWarnings) warn(path, number, refused);
    }
    if (refusedLines > maxLineWarnings) warnOfTheRest(path, refusedLines - maxLineWarnings);
    return overrides;
}

} // namespace

Setting::operator std::string_view() const {
    static const Overrides overrides = readOverrides();
    const auto it = overrides.find(key);
    return it == overrides.end() ? builtIn : std::string_view(it->second);
}

} // namespace stations
