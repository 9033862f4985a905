#include "m3u_lines.h"

#include "text/characters.h"
#include "text/cp1251.h"

#include <optional>

namespace store {
namespace m3u {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view lineBlanks = " \t\r\n";

enum class Kind { header, extinf, option, comment, blank, address };

Kind kindOf(std::string_view line) {
    if (line.empty()) return Kind::blank;
    if (line.front() != '#') return Kind::address;
    if (text::startsWithNoCase(line, "#extm3u")) return Kind::header;
    if (text::startsWithNoCase(line, "#extinf")) return Kind::extinf;
    if (text::startsWithNoCase(line, "#ext")) return Kind::option;
    return Kind::comment;
}

// The title of an #EXTINF line: what follows the first comma outside quotes (attributes such as
// tvg-name="a, b" come before it).
std::optional<std::string_view> titleOf(std::string_view extinf) {
    bool quoted = false;
    for (std::size_t i = 0; i < extinf.size(); ++i) {
        if (extinf[i] == '"') quoted = !quoted;
        if (extinf[i] == ',' && !quoted) return extinf.substr(i + 1);
    }
    return std::nullopt;
}

// A name from the file: UTF-8 as it is, anything else (an older player's list) as cp1251.
std::string nameOf(std::string_view extinf, const std::string& address) {
    const auto title = titleOf(extinf);
    if (!title) return address;
    const std::string name = text::singleLine(text::textOfUnknownEncoding(*title));
    const std::string_view kept = text::trimmed(name, " ");
    return kept.empty() ? address : std::string(kept);
}

Entry entryAt(std::size_t begin, std::size_t end, std::string_view address,
              std::string_view extinf) {
    Entry entry;
    entry.begin = begin;
    entry.end = end;
    entry.address = std::string(address);
    entry.listed = isStationAddress(address);
    entry.name = nameOf(extinf, entry.address);
    return entry;
}

// The host part of an authority: without user information and port.
std::string_view hostOf(std::string_view authority) {
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        return close == std::string_view::npos ? std::string_view()
                                               : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

} // namespace

std::vector<Entry> entriesOf(std::string_view m3u) {
    std::vector<Entry> entries;
    std::optional<std::size_t> optionsBegin; // option lines right above, with no entry yet
    std::optional<std::size_t> extinfBegin;  // where the entry an #EXTINF opened begins
    std::string_view extinf;
    for (std::size_t pos = 0; pos < m3u.size();) {
        const auto newline = m3u.find('\n', pos);
        const std::size_t next = newline == std::string_view::npos ? m3u.size() : newline + 1;
        std::string_view line = m3u.substr(pos, next - pos);
        if (pos == 0 && line.starts_with(byteOrderMark)) line.remove_prefix(byteOrderMark.size());
        line = text::trimmed(line, lineBlanks);
        switch (kindOf(line)) {
        case Kind::header:
            optionsBegin.reset();
            extinfBegin.reset();
            break;
        case Kind::extinf:
            // An earlier #EXTINF without an address stays where it is, no entry's.
            extinfBegin = optionsBegin.value_or(pos);
            optionsBegin.reset();
            extinf = line;
            break;
        case Kind::option:
            if (!extinfBegin && !optionsBegin) optionsBegin = pos;
            break;
        case Kind::comment:
        case Kind::blank:
            optionsBegin.reset();
            break;
        case Kind::address:
            entries.push_back(entryAt(extinfBegin.value_or(optionsBegin.value_or(pos)), next, line,
                                      extinfBegin ? extinf : std::string_view()));
            optionsBegin.reset();
            extinfBegin.reset();
            break;
        }
        pos = next;
    }
    return entries;
}

std::string_view lineEndOf(std::string_view m3u) {
    const auto newline = m3u.find('\n');
    return newline != std::string_view::npos && newline > 0 && m3u[newline - 1] == '\r' ? "\r\n"
                                                                                        : "\n";
}

std::string entryLines(const Station& station, std::string_view lineEnd) {
    std::string lines = "#EXTINF:-1," + station.name;
    lines += lineEnd;
    lines += station.address;
    lines += lineEnd;
    return lines;
}

} // namespace m3u

bool isStationAddress(std::string_view address) {
    std::size_t schemeLength = 0;
    for (const std::string_view scheme : {"http://", "https://", "mms://"})
        if (text::startsWithNoCase(address, scheme)) schemeLength = scheme.size();
    if (schemeLength == 0) return false;
    // Shown in the players' windows as it stands, so it must be one line of program text.
    if (address.find(' ') != std::string_view::npos || text::singleLine(address) != address)
        return false;
    const std::string_view rest = address.substr(schemeLength);
    return !m3u::hostOf(rest.substr(0, rest.find_first_of("/?#"))).empty();
}

std::vector<Station> listedStations(std::string_view m3u) {
    std::vector<Station> stations;
    for (m3u::Entry& entry : m3u::entriesOf(m3u))
        if (entry.listed) stations.push_back({std::move(entry.name), std::move(entry.address)});
    return stations;
}

} // namespace store
