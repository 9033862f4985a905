#pragma once
#include <string>

namespace audio::detail {

// Metadata as the programs show it: valid UTF-8 with non-ASCII characters becomes cp1251;
// anything else (ASCII, cp1251 from older stations) stays as it came.
std::string metadataAsProgramText(const std::string& raw);

} // namespace audio::detail
