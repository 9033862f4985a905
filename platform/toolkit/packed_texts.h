#pragma once
// Many short texts held end to end in one block, each found by where it ends: a list of a
// hundred thousand file names costs its bytes and four more for each, not a string apiece.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class PackedTexts {
  public:
    void reserve(std::size_t texts, std::size_t bytes) {
        ends_.reserve(texts);
        bytes_.reserve(bytes);
    }
    void add(std::string_view text) {
        bytes_.append(text);
        ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    }
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::size_t totalBytes() const { return bytes_.size(); }
    std::string_view operator[](std::size_t index) const {
        const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(bytes_).substr(begin, ends_[index] - begin);
    }
    void clear() {
        bytes_.clear();
        ends_.clear();
    }
    // Gives back what a block grown texts at a time holds beyond its texts.
    void shrinkToFit() {
        bytes_.shrink_to_fit();
        ends_.shrink_to_fit();
    }

  private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
};

} // namespace toolkit
