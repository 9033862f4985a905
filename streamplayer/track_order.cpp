#include "track_order.h"

#include "text/characters.h"
#include "text/cp1251.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace streamplayer {
namespace {

constexpr char32_t cp1251CapitalYo = 0xA8, cp1251SmallYo = 0xB8, cp1251SmallYe = 0xE5;
// Characters that cp1251 has weigh as their cp1251 byte, so that such names keep the order
// they always had; the others come after them by code point, and a byte that is no UTF-8
// after those.
constexpr char32_t beyondCp1251 = 0x100, malformedByte = 0x110100;

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// The weight of the character at `at`, and the position after it.
char32_t weightAt(std::string_view s, std::size_t& at) {
    const std::size_t start = at;
    char32_t c = 0;
    if (!text::nextCodePoint(s, at, c)) return malformedByte + static_cast<unsigned char>(s[start]);
    const unsigned char byte = text::codePointToCp1251(c);
    return byte != '?' || c == U'?' ? char32_t(byte) : beyondCp1251 + c;
}

// One weight for a letter in either case; Ё and ё go with Е as dictionaries put them.
char32_t folded(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
    if (c >= 0xC0 && c <= 0xDF) return c + 0x20; // А..Я
    if (c == cp1251CapitalYo || c == cp1251SmallYo) return cp1251SmallYe;
    return c;
}

std::size_t digitsFrom(std::string_view s, std::size_t at) {
    std::size_t end = at;
    while (end < s.size() && isDigit(static_cast<unsigned char>(s[end])))
        ++end;
    return end;
}

// Compares the numbers two digit runs write, without converting them: any length fits.
// Negative, zero or positive; `zeros` gets which run had more leading zeros (for ties).
int compareNumbers(std::string_view a, std::string_view b, int& zeros) {
    const auto a0 = a.find_first_not_of('0'), b0 = b.find_first_not_of('0');
    const std::string_view av = a0 == std::string_view::npos ? "" : a.substr(a0);
    const std::string_view bv = b0 == std::string_view::npos ? "" : b.substr(b0);
    if (av.size() != bv.size()) return av.size() < bv.size() ? -1 : 1;
    if (const int c = av.compare(bv); c != 0) return c;
    if (zeros == 0 && a.size() != b.size()) zeros = a.size() < b.size() ? -1 : 1;
    return 0;
}

// Negative, zero or positive, as a file manager orders them; 0 for names it does not tell
// apart. `zeros` gets the first difference in leading zeros.
int compareNatural(std::string_view a, std::string_view b, int& zeros) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        std::size_t ni = i, nj = j;
        const char32_t ca = weightAt(a, ni), cb = weightAt(b, nj);
        if (isDigit(ca) && isDigit(cb)) {
            const std::size_t ie = digitsFrom(a, i), je = digitsFrom(b, j);
            if (const int c = compareNumbers(a.substr(i, ie - i), b.substr(j, je - j), zeros))
                return c;
            i = ie;
            j = je;
            continue;
        }
        if (folded(ca) != folded(cb)) return folded(ca) < folded(cb) ? -1 : 1;
        i = ni;
        j = nj;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// Names alike but for case, by their characters' own weights: the same order at every scan.
bool byWeights(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = weightAt(a, i), cb = weightAt(b, j);
        if (ca != cb) return ca < cb;
    }
    return i >= a.size() && j < b.size();
}

// Appends the key of a run of `digits` (a number, any length): its digits without leading zeros,
// after their count. The count's first byte is a digit's, so that the run compares with any
// other character as its first digit would; counts from 9 on carry four more bytes.
void appendNumberKey(std::string& key, std::string_view digits) {
    const auto first = digits.find_first_not_of('0');
    const std::string_view value = first == std::string_view::npos ? "" : digits.substr(first);
    const std::size_t count = value.size();
    if (count < 9) {
        key += static_cast<char>('0' + count);
    } else {
        key += '9';
        for (int shift = 24; shift >= 0; shift -= 8)
            key += static_cast<char>((count >> shift) & 0xFF);
    }
    key += value;
}

// Appends a weight as one to three bytes that order as the weights do: below 0x80 as itself
// (ASCII names keep keys as long as they are), below 0x4000 after a lead byte of 0x80..0xBF,
// any other after a lead byte from 0xC0.
void appendWeightKey(std::string& key, char32_t weight) {
    if (weight < 0x80) {
        key += static_cast<char>(weight);
    } else if (weight < 0x4000) {
        key += static_cast<char>(0x80 | weight >> 8);
        key += static_cast<char>(weight & 0xFF);
    } else {
        key += static_cast<char>(0xC0 | weight >> 16);
        key += static_cast<char>(weight >> 8 & 0xFF);
        key += static_cast<char>(weight & 0xFF);
    }
}

// The bytes of `name` that compare (unsigned, shorter first) as compareNatural compares names.
void appendNaturalKey(std::string& key, std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        if (isDigit(static_cast<unsigned char>(name[i]))) {
            const std::size_t end = digitsFrom(name, i);
            appendNumberKey(key, name.substr(i, end - i));
            i = end;
        } else {
            appendWeightKey(key, folded(weightAt(name, i)));
        }
    }
}

// A key's first eight bytes as one number that orders as they do.
std::uint64_t leadOf(std::string_view key) {
    std::uint64_t lead = 0;
    for (std::size_t i = 0; i < 8; ++i)
        lead = lead << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return lead;
}

// Negative, zero or positive as key a orders before, with or after key b, given their leads.
int compareKeys(std::uint64_t leadA, std::string_view a, std::uint64_t leadB, std::string_view b) {
    if (leadA != leadB) return leadA < leadB ? -1 : 1;
    // Bytes 0..7 are alike; a key of fewer bytes is padded with zeros there.
    const std::size_t common = std::min(a.size(), b.size());
    if (common > 8)
        if (const int c = std::memcmp(a.data() + 8, b.data() + 8, common - 8); c != 0) return c;
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}

// Whether entry i of `a` comes before entry j of `b`.
bool before(const OrderedNames& a, std::size_t i, const OrderedNames& b, std::size_t j) {
    if (const int c = compareKeys(a.leads[i], a.keys[i], b.leads[j], b.keys[j])) return c < 0;
    if (comesBefore(a.names[i], b.names[j])) return true;
    if (comesBefore(b.names[j], a.names[i])) return false;
    return a.nativeName(i) < b.nativeName(j);
}

} // namespace

std::string OrderedNames::nativeName(std::size_t i) const {
    const auto it = unspelt.find(i);
    return it != unspelt.end() ? it->second : std::string(names[i]);
}

OrderedNames orderNames(toolkit::PackedTexts names, std::map<std::size_t, std::string> unspelt) {
    OrderedNames found{std::move(names), {}, {}, std::move(unspelt), {}};
    found.keys.reserve(found.names.size(), found.names.totalBytes() + found.names.size() * 2);
    found.leads.reserve(found.names.size());
    std::string key;
    for (std::size_t i = 0; i < found.names.size(); ++i) {
        key.clear();
        appendNaturalKey(key, found.names[i]);
        found.keys.add(key);
        found.leads.push_back(leadOf(key));
    }
    found.order.resize(found.names.size());
    for (std::uint32_t i = 0; i < found.order.size(); ++i)
        found.order[i] = i;
    std::sort(found.order.begin(), found.order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (found.leads[a] != found.leads[b]) return found.leads[a] < found.leads[b];
        return before(found, a, found, b);
    });
    return found;
}

OrderedNames mergeOrdered(std::vector<OrderedNames> parts) {
    std::size_t count = 0, bytes = 0;
    for (const auto& part : parts) {
        count += part.names.size();
        bytes += part.names.totalBytes();
    }
    OrderedNames merged;
    merged.names.reserve(count, bytes);
    std::vector<std::size_t> next(parts.size(), 0); // the next place of each part
    const auto head = [&](std::size_t p) { return parts[p].at(next[p]); };
    for (std::size_t place = 0; place < count; ++place) {
        std::size_t best = parts.size();
        for (std::size_t p = 0; p < parts.size(); ++p) {
            if (next[p] == parts[p].names.size()) continue;
            if (best == parts.size() || before(parts[p], head(p), parts[best], head(best)))
                best = p;
        }
        const std::size_t index = head(best);
        ++next[best];
        merged.names.add(parts[best].names[index]);
        if (const auto it = parts[best].unspelt.find(index); it != parts[best].unspelt.end())
            merged.unspelt.emplace(place, std::move(it->second));
    }
    return merged;
}

bool comesBefore(std::string_view a, std::string_view b) {
    int zeros = 0;
    if (const int c = compareNatural(a, b, zeros)) return c < 0;
    if (zeros != 0) return zeros < 0;
    return byWeights(a, b);
}

} // namespace streamplayer
