#include "id3v1.h"

namespace audio::detail {

std::optional<std::string> readId3v1(const LocalFile& file) {
    constexpr std::int64_t blockSize = 128;
    if (file.size() < blockSize) return std::nullopt;
    auto block = file.bytesAt(file.size() - blockSize, blockSize);
    if (!block || block->size() != blockSize || block->compare(0, 3, "TAG") != 0)
        return std::nullopt;
    return block;
}

std::optional<std::string> readId3v1(const std::string& nativePath) {
    const auto file = LocalFile::open(nativePath);
    return file ? readId3v1(*file) : std::nullopt;
}

} // namespace audio::detail
