#include "test_support.h"

#include "support/test_media.h"
#include "text/cp1251.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace streamplayer::testing {

TempFolder::TempFolder() {
    previous_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "streamplayer-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

void writeFile(const std::string& nativePath, std::string_view bytes) {
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readFile(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool exists(const std::string& nativePath) {
    return std::filesystem::exists(nativePath);
}

void writeWav(const std::string& nativePath, double seconds) {
    writeFile(nativePath, radiotest::sineWav(seconds, 440, 44100, 2, 0.1));
}

std::string cp(std::string_view utf8) {
    return text::utf8ToCp1251(utf8);
}

} // namespace streamplayer::testing
