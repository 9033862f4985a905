#include "track_order.h"

#include "text/characters.h"
#include "text/cp1251.h"

#include <cstdint>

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

} // namespace

bool comesBefore(std::string_view a, std::string_view b) {
    int zeros = 0;
    if (const int c = compareNatural(a, b, zeros)) return c < 0;
    if (zeros != 0) return zeros < 0;
    return byWeights(a, b);
}

} // namespace streamplayer
