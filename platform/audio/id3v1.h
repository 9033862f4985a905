#pragma once
#include "local_file.h"

#include <optional>
#include <string>

namespace audio::detail {

// The last 128 bytes of the file when they begin with "TAG".
std::optional<std::string> readId3v1(const LocalFile& file);
// The same for a path; nothing when it names no regular file.
std::optional<std::string> readId3v1(const std::string& nativePath);

} // namespace audio::detail
