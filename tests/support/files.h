#pragma once
// Whole files for tests: what a program wrote, and the files a test puts in place.
#include <filesystem>
#include <string>
#include <string_view>

namespace radiotest {

// The file's bytes; "" when it is missing or unreadable.
std::string readFile(const std::filesystem::path& path);

// Writes bytes to a file, replacing it; throws on failure.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace radiotest
