#include "parse.h"

#include "text/characters.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace playlist {
namespace {

using text::appendUtf8;
using text::asciiLowered;
using text::startsWithNoCase;
using text::trimmed;

bool isBlank(char c) {
    return text::whiteSpace.find(c) != std::string_view::npos;
}

// Windows tools write playlists as UTF-16 or with a UTF-8 mark; the addresses inside are
// ASCII, so the low bytes of UTF-16 units are enough.
std::string plainBytes(std::string_view body) {
    auto u8 = std::string_view("\xEF\xBB\xBF");
    if (body.substr(0, 3) == u8) return std::string(body.substr(3));
    bool le = body.substr(0, 2) == std::string_view("\xFF\xFE");
    bool be = body.substr(0, 2) == std::string_view("\xFE\xFF");
    if (!le && !be) return std::string(body);
    std::string out;
    for (std::size_t i = 2; i + 1 < body.size(); i += 2) {
        char low = le ? body[i] : body[i + 1];
        char high = le ? body[i + 1] : body[i];
        out += high == 0 ? low : '?';
    }
    return out;
}

std::vector<std::string_view> lines(std::string_view body) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i == body.size() || body[i] == '\n' || body[i] == '\r') {
            out.push_back(body.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Numbered keys of an INI-like file: prefix1=..., prefix2=..., ordered by number, file order
// among equal numbers.
std::vector<std::string> numberedValues(std::string_view body, std::string_view prefix) {
    std::string text = plainBytes(body);
    std::vector<std::pair<std::uint64_t, std::string>> found;
    for (auto line : lines(text)) {
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = asciiLowered(trimmed(line.substr(0, eq)));
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
        std::string_view digits = std::string_view(key).substr(prefix.size());
        if (digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        auto value = trimmed(line.substr(eq + 1));
        if (!value.empty())
            found.emplace_back(std::stoull(std::string(digits)), std::string(value));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

// One character reference at the start of `s` ("&amp;", "&#38;", "&#x26;"); false when there
// is none, so that the '&' stays as it is.
bool decodeReference(std::string_view s, std::string& out, std::size_t& used) {
    auto semi = s.find(';');
    if (semi == std::string_view::npos || semi < 2 || semi > 10) return false;
    std::string name = asciiLowered(s.substr(1, semi - 1));
    static const std::pair<const char*, char> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (auto [n, c] : named) {
        if (name == n) {
            out += c;
            used = semi + 1;
            return true;
        }
    }
    if (name[0] != '#') return false;
    bool hex = name.size() > 1 && name[1] == 'x';
    std::string_view digits = std::string_view(name).substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    std::uint32_t cp = 0;
    for (char c : digits) {
        int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        cp = cp * (hex ? 16 : 10) + std::uint32_t(d);
    }
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    appendUtf8(out, cp);
    used = semi + 1;
    return true;
}

std::string decodeEntities(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t used = 0;
        if (s[i] == '&' && decodeReference(s.substr(i), out, used)) {
            i += used;
        } else {
            out += s[i++];
        }
    }
    return out;
}

std::string withoutComments(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        auto open = s.find("<!--", i);
        if (open == std::string_view::npos) {
            out += s.substr(i);
            break;
        }
        out += s.substr(i, open - i);
        auto close = s.find("-->", open + 4);
        if (close == std::string_view::npos) break;
        i = close + 3;
    }
    return out;
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':';
}

// The value of attribute `wanted` in the tag text after its name, up to the closing '>'.
std::string attributeValue(std::string_view tag, std::string_view wanted) {
    std::size_t i = 0;
    while (i < tag.size() && tag[i] != '>') {
        if (!isNameChar(tag[i])) {
            ++i;
            continue;
        }
        std::size_t nameStart = i;
        while (i < tag.size() && isNameChar(tag[i]))
            ++i;
        std::string name = asciiLowered(tag.substr(nameStart, i - nameStart));
        while (i < tag.size() && isBlank(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && isBlank(tag[i]))
            ++i;
        std::string_view value;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
            char quote = tag[i++];
            auto end = tag.find(quote, i);
            if (end == std::string_view::npos) end = tag.size();
            value = tag.substr(i, end - i);
            i = end + 1;
        } else {
            std::size_t start = i;
            while (i < tag.size() && !isBlank(tag[i]) && tag[i] != '>')
                ++i;
            value = tag.substr(start, i - start);
        }
        if (name == wanted) return std::string(trimmed(decodeEntities(value)));
    }
    return {};
}

bool looksLikeText(std::string_view bodyStart) {
    auto sample = bodyStart.substr(0, 512);
    return std::none_of(sample.begin(), sample.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c < 0x09 || (c >= 0x0E && c < 0x20 && c != 0x1B);
    });
}

bool isHls(std::string_view text) {
    return startsWithNoCase(trimmed(text), "#extm3u") &&
           asciiLowered(text.substr(0, 4096)).find("#ext-x-") != std::string::npos;
}

// A page of markup: what a web server sends instead of the list that was asked for.
bool isMarkup(std::string_view contentType, std::string_view text) {
    auto start = trimmed(text);
    return (!start.empty() && start.front() == '<') || contentType == "text/html" ||
           contentType == "application/xhtml+xml";
}

std::string mediaType(std::string_view contentType) {
    auto semi = contentType.find(';');
    return asciiLowered(trimmed(contentType.substr(0, semi)));
}

} // namespace

std::vector<std::string> parseM3u(std::string_view body) {
    std::string text = plainBytes(body);
    std::vector<std::string> out;
    for (auto line : lines(text)) {
        auto entry = trimmed(line);
        if (!entry.empty() && entry.front() != '#') out.emplace_back(entry);
    }
    return out;
}

std::vector<std::string> parsePls(std::string_view body) {
    return numberedValues(body, "file");
}

std::vector<std::string> parseReference(std::string_view body) {
    return numberedValues(body, "ref");
}

std::vector<std::string> parseAsx(std::string_view body) {
    std::string text = withoutComments(plainBytes(body));
    std::vector<std::string> out;
    std::string_view rest(text);
    for (auto open = rest.find('<'); open != std::string_view::npos; open = rest.find('<')) {
        rest.remove_prefix(open + 1);
        std::size_t n = 0;
        while (n < rest.size() && isNameChar(rest[n]))
            ++n;
        if (asciiLowered(rest.substr(0, n)) != "ref") continue;
        auto href = attributeValue(rest.substr(n), "href");
        if (!href.empty()) out.push_back(std::move(href));
    }
    return out;
}

std::vector<std::string> parse(Kind kind, std::string_view body) {
    switch (kind) {
    case Kind::m3u:
        return parseM3u(body);
    case Kind::pls:
        return parsePls(body);
    case Kind::asx:
        return parseAsx(body);
    case Kind::reference:
        return parseReference(body);
    case Kind::none:
        break;
    }
    return {};
}

Kind kindFromContentType(std::string_view contentType) {
    static const std::pair<const char*, Kind> types[] = {
        {"audio/x-mpegurl", Kind::m3u},       {"audio/mpegurl", Kind::m3u},
        {"application/x-mpegurl", Kind::m3u}, {"application/vnd.apple.mpegurl", Kind::m3u},
        {"audio/x-scpls", Kind::pls},         {"audio/scpls", Kind::pls},
        {"application/pls+xml", Kind::pls},   {"video/x-ms-asx", Kind::asx},
        {"audio/x-ms-wax", Kind::asx},        {"video/x-ms-wvx", Kind::asx},
        {"video/x-ms-wmx", Kind::asx},
    };
    std::string type = mediaType(contentType);
    for (auto [name, kind] : types) {
        if (type == name) return kind;
    }
    return Kind::none;
}

bool isStreamContentType(std::string_view contentType) {
    std::string type = mediaType(contentType);
    if (kindFromContentType(type) != Kind::none) return false;
    return type.rfind("audio/", 0) == 0 || type == "application/ogg" ||
           type == "application/x-ogg" || type == "application/vnd.ms.wms-hdr.asfv1" ||
           type == "application/x-mms-framed";
}

Kind kindFromPath(std::string_view pathOrUrl) {
    auto cut = pathOrUrl.find_first_of("?#");
    auto path = pathOrUrl.substr(0, cut);
    auto slash = path.rfind('/');
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return Kind::none;
    std::string ext = asciiLowered(name.substr(dot + 1));
    if (ext == "m3u" || ext == "m3u8") return Kind::m3u;
    if (ext == "pls") return Kind::pls;
    if (ext == "asx" || ext == "wax" || ext == "wvx") return Kind::asx;
    return Kind::none;
}

Kind sniff(std::string_view bodyStart) {
    std::string text = plainBytes(bodyStart);
    auto start = trimmed(text);
    if (startsWithNoCase(start, "#extm3u")) return isHls(start) ? Kind::none : Kind::m3u;
    if (startsWithNoCase(start, "[playlist]")) return Kind::pls;
    if (startsWithNoCase(start, "[reference]")) return Kind::reference;
    if (!start.empty() && start.front() == '<' &&
        asciiLowered(start.substr(0, 2048)).find("<asx") != std::string::npos)
        return Kind::asx;
    return Kind::none;
}

Kind decide(std::string_view contentType, std::string_view path, std::string_view bodyStart) {
    if (Kind sniffed = sniff(bodyStart); sniffed != Kind::none) return sniffed;
    std::string text = plainBytes(bodyStart);
    if (isHls(text) || !looksLikeText(text) || isMarkup(mediaType(contentType), text))
        return Kind::none;
    if (Kind typed = kindFromContentType(contentType); typed != Kind::none) return typed;
    return kindFromPath(path);
}

bool bodyTells(std::string_view contentType, std::string_view finalUrl) {
    return !isStreamContentType(contentType) || kindFromPath(finalUrl) != Kind::none;
}

Kind kindOfAnswer(std::string_view contentType, std::string_view finalUrl,
                  std::string_view bodyStart) {
    return bodyTells(contentType, finalUrl) ? decide(contentType, finalUrl, bodyStart) : Kind::none;
}

} // namespace playlist
