#pragma once
// What the save drivers and the kill test agree on. A driver saves its file once with the
// first content and once with the second, copies each result beside it as the expected bytes,
// says "ready" on its standard output, then saves the two contents in turn until it is killed.
// A driver that finds a temporary beside its file after those first two saves (one left by the
// kill of an earlier driver must be gone by then) exits with staleTemporaryExit instead.
#include <filesystem>
#include <string>

namespace reliability {

inline const std::string expectedFirst = "expected.first";
inline const std::string expectedSecond = "expected.second";
inline constexpr char readyLine[] = "ready\n";
inline constexpr int staleTemporaryExit = 4;

// The temporary a save writes beside the file before renaming it over the file.
inline std::string temporaryOf(const std::string& file) {
    return file + ".new~";
}

inline bool temporaryLeftBeside(const std::string& file) {
    return std::filesystem::exists(std::filesystem::symlink_status(temporaryOf(file)));
}

// Contents large enough that a save takes a while, and different in size and in every line.
inline std::string bulkText(char fill, std::size_t size) {
    std::string text;
    for (std::size_t line = 0; text.size() < size; ++line)
        text += std::string(60 + line % 7, char(fill + line % 3)) + "\r\n";
    return text;
}

} // namespace reliability
