/*
 * Converts between text and integers in one forward pass that reports no errors: the first
 * character that does not fit simply ends the number.
 */
#include "numbers.h"

namespace streamplayer {
namespace {

int digitValue(char c, unsigned base) {
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // The base test ends a number at digits that belong to a larger base: '7' after "%" gives -1.
    return value >= 0 && unsigned(value) < base ? value : -1;
}

} // namespace

std::int32_t numberFromText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned base = 10;
    if (i < text.size() && text[i] == '$')
        base = 16, ++i;
    else if (i < text.size() && text[i] == '%')
        base = 2, ++i;
    // Unsigned arithmetic wraps, which is exactly "keep the low 32 bits".
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0) break;
        value = value * base + std::uint32_t(digit);
    }
    // Negation wraps too: "-1" becomes 0xFFFFFFFF, which the cast reads as -1, just as it does for
    // "4294967295".
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::string decimalText(std::int64_t number) {
    return std::to_string(number);
}

} // namespace streamplayer
