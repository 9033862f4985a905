#pragma once
// A file a recording writes: always new (a name that is taken gets a number, nothing is written
// over), written in whole pieces: a write the disk cannot take is taken back, so the file ends
// where the last whole piece ended, and a full disk is told apart from other failures.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace audio::detail {

enum class WriteResult { written, diskFull, failed };

class RecordFile {
  public:
    // Makes `<folder>/<stem>.<ext>` (its folders as needed), or "<stem> (2).<ext>" and so on
    // when that is taken. Nothing when no file could be made; `why` then tells whether the disk
    // was full.
    static std::optional<RecordFile> create(const std::string& folder, const std::string& stem,
                                            const std::string& extension, WriteResult& why);

    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    // All of the bytes or none of them.
    WriteResult append(std::string_view bytes);
    std::int64_t size() const { return size_; }
    const std::string& path() const { return path_; }
    // Closes the file; one that holds nothing is removed, so no empty file is left behind.
    void close();

  private:
    RecordFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    int fd_ = -1;
    std::string path_;
    std::int64_t size_ = 0;
};

} // namespace audio::detail
