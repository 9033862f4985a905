#include "id3v1.h"

#include <fstream>

namespace audio::detail {

std::optional<std::string> readId3v1(const std::string& nativePath) {
    constexpr std::streamoff blockSize = 128;
    std::ifstream file(nativePath, std::ios::binary);
    if (!file) return std::nullopt;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < blockSize) return std::nullopt;
    file.seekg(size - blockSize);
    std::string block(blockSize, '\0');
    if (!file.read(block.data(), blockSize)) return std::nullopt;
    if (block.compare(0, 3, "TAG") != 0) return std::nullopt;
    return block;
}

} // namespace audio::detail
