#pragma once
// What the save drivers and the kill test agree on. A driver saves its file once with the
// first content and once with the second, copies each result beside it as the expected bytes,
// says "ready" on its standard output, then saves the two contents in turn until it is killed.
#include <string>

namespace reliability {

inline const std::string expectedFirst = "expected.first";
inline const std::string expectedSecond = "expected.second";
inline constexpr char readyLine[] = "ready\n";

// Contents large enough that a save takes a while, and different in size and in every line.
inline std::string bulkText(char fill, std::size_t size) {
    std::string text;
    for (std::size_t line = 0; text.size() < size; ++line)
        text += std::string(60 + line % 7, char(fill + line % 3)) + "\r\n";
    return text;
}

} // namespace reliability
