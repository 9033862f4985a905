#pragma once
#include <string>

namespace audio::detail {

// Metadata as program text (UTF-8): valid UTF-8 with non-ASCII characters stays as it came;
// anything else (ASCII, cp1251 from older stations) is taken as cp1251.
std::string metadataAsProgramText(const std::string& raw);

} // namespace audio::detail
