// The number rule over any text, and every number written as text reads back as itself in
// each of the three bases, behind blanks and tabs and before any other character.
#include "numbers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::string digitsOf(std::uint32_t value, unsigned base) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    return out;
}

void expect(std::string_view text, std::int32_t number) {
    if (streamplayer::numberFromText(text) != number) __builtin_trap();
}

void checkRoundTrips(std::int32_t n, std::string_view tail) {
    const auto u = static_cast<std::uint32_t>(n);
    const std::string tailText(tail.substr(0, tail.find_first_of("0123456789abcdefABCDEF")));
    expect(streamplayer::decimalText(n), n);
    expect(" \t " + streamplayer::decimalText(n) + tailText, n);
    expect("$" + digitsOf(u, 16) + tailText, n);
    expect("\t%" + digitsOf(u, 2) + tailText, n);
    expect("-" + digitsOf(0u - u, 10) + tailText, n);
    expect("+" + digitsOf(u, 10), n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::int32_t parsed = streamplayer::numberFromText(text);
    // A text read as a number and written back reads as the same number.
    expect(streamplayer::decimalText(parsed), parsed);
    if (size >= 4) {
        std::int32_t n = 0;
        std::memcpy(&n, data, sizeof n);
        checkRoundTrips(n, text.substr(4));
    }
    return 0;
}
