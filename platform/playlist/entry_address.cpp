#include "entry_address.h"

#include "text/characters.h"

namespace playlist {
namespace {

// An address taken apart (RFC 3986, section 3); the fragment is dropped, nothing asks for it.
struct Parts {
    std::string scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
};

bool isSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Length of the scheme before its ':', 0 when the text starts with none.
std::size_t schemeLength(std::string_view s) {
    if (s.empty() || !isLetter(s.front())) return 0;
    std::size_t n = 1;
    while (n < s.size() && isSchemeChar(s[n]))
        ++n;
    return n < s.size() && s[n] == ':' ? n : 0;
}

Parts split(std::string_view s) {
    Parts parts;
    if (auto n = schemeLength(s)) {
        parts.scheme = text::asciiLowered(s.substr(0, n));
        s.remove_prefix(n + 1);
    }
    s = s.substr(0, s.find('#'));
    if (s.substr(0, 2) == "//") {
        s.remove_prefix(2);
        auto end = s.find_first_of("/?");
        parts.authority.emplace(s.substr(0, end));
        s.remove_prefix(end == std::string_view::npos ? s.size() : end);
    }
    auto question = s.find('?');
    parts.path.assign(s.substr(0, question));
    if (question != std::string_view::npos) parts.query.emplace(s.substr(question + 1));
    return parts;
}

// "a/./b/../c" → "a/c" (RFC 3986, section 5.2.4).
std::string withoutDotSegments(std::string_view in) {
    std::string out;
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./")) {
            in.remove_prefix(2);
        } else if (in.starts_with("/./")) {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../") || in == "/..") {
            in = in.size() == 3 ? std::string_view("/") : in.substr(3);
            auto slash = out.rfind('/');
            out.resize(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            auto next = in.find('/', 1);
            auto segment = in.substr(0, next);
            out += segment;
            in.remove_prefix(segment.size());
        }
    }
    return out;
}

std::string merged(const Parts& base, const std::string& path) {
    if (base.authority && base.path.empty()) return "/" + path;
    auto slash = base.path.rfind('/');
    return (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) + path;
}

// RFC 3986, section 5.2.2, without fragments.
Parts resolved(const Parts& base, Parts ref) {
    if (!ref.scheme.empty()) {
        ref.path = withoutDotSegments(ref.path);
        return ref;
    }
    Parts out;
    out.scheme = base.scheme;
    if (ref.authority) {
        out.authority = ref.authority;
        out.path = withoutDotSegments(ref.path);
        out.query = ref.query;
        return out;
    }
    out.authority = base.authority;
    if (ref.path.empty()) {
        out.path = withoutDotSegments(base.path); // as a browser holds its base: normalised
        out.query = ref.query ? ref.query : base.query;
        return out;
    }
    out.path = withoutDotSegments(ref.path.front() == '/' ? ref.path : merged(base, ref.path));
    out.query = ref.query;
    return out;
}

std::string joined(const Parts& parts) {
    std::string out = parts.scheme + ":";
    if (parts.authority) out += "//" + *parts.authority;
    out += parts.path;
    if (parts.query) out += "?" + *parts.query;
    return out;
}

// The host part of an authority: after any user information, before any port.
std::string_view hostOf(std::string_view authority) {
    auto at = authority.rfind('@');
    auto host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.starts_with('[')) return host.substr(0, host.find(']') + 1);
    return host.substr(0, host.find(':'));
}

bool needsEncoding(unsigned char c) {
    return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
           c == '`' || c == '{' || c == '|' || c == '}';
}

std::string encoded(std::string_view s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (!needsEncoding(c)) {
            out += ch;
            continue;
        }
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 0x0F];
    }
    return out;
}

} // namespace

std::string schemeOf(std::string_view address) {
    return text::asciiLowered(address.substr(0, schemeLength(address)));
}

std::optional<std::string> entryAddress(std::string_view base, std::string_view entry) {
    Parts parts = resolved(split(base), split(entry));
    if (!isStreamScheme(parts.scheme) || !parts.authority || hostOf(*parts.authority).empty())
        return std::nullopt;
    // Encoded whole: the part taken from the base may carry such bytes as well (a redirect's
    // target as the server wrote it, an address as the listener typed it).
    return encoded(joined(parts));
}

} // namespace playlist
