#include "characters.h"

namespace text {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string asciiLowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

bool startsWithNoCase(std::string_view s, std::string_view lowerPrefix) {
    if (s.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
        if (asciiLower(s[i]) != lowerPrefix[i]) return false;
    return true;
}

std::string_view trimmedLeft(std::string_view s, std::string_view blanks) {
    const std::size_t first = s.find_first_not_of(blanks);
    return first == std::string_view::npos ? s.substr(s.size()) : s.substr(first);
}

std::string_view trimmedRight(std::string_view s, std::string_view blanks) {
    const std::size_t last = s.find_last_not_of(blanks);
    return last == std::string_view::npos ? s.substr(0, 0) : s.substr(0, last + 1);
}

std::string_view trimmed(std::string_view s, std::string_view blanks) {
    return trimmedRight(trimmedLeft(s, blanks), blanks);
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool nextCodePoint(std::string_view s, std::size_t& pos, char32_t& c) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    if (pos + extra >= s.size()) {
        ++pos;
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += extra + 1;
    return true;
}

std::string wellFormedUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendWellFormedUtf8(out, bytes);
    return out;
}

std::string singleLine(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        char32_t c = 0;
        if (!nextCodePoint(bytes, pos, c))
            out += '?';
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            out += ' ';
        else
            out.append(bytes.substr(start, pos - start));
    }
    return out;
}

bool appendWellFormedUtf8(std::string& out, std::string_view bytes) {
    bool wellFormed = true;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) { // most names are ASCII throughout
            out += bytes[pos++];
            continue;
        }
        char32_t c = 0;
        if (nextCodePoint(bytes, pos, c)) {
            out.append(bytes.substr(start, pos - start));
        } else {
            out += '?';
            wellFormed = false;
        }
    }
    return wellFormed;
}

std::size_t characterCount(std::string_view utf8) {
    // Counted as firstCharacters walks, so that a count and a cut of the same text agree.
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++count) {
        char32_t c = 0;
        nextCodePoint(utf8, pos, c);
    }
    return count;
}

std::string_view firstCharacters(std::string_view utf8, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < utf8.size(); ++n) {
        char32_t c = 0;
        nextCodePoint(utf8, pos, c);
    }
    return utf8.substr(0, pos);
}

} // namespace text
