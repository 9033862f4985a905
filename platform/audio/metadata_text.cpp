#include "metadata_text.h"

#include "text/cp1251.h"

namespace audio::detail {

std::string metadataAsProgramText(const std::string& raw) {
    return text::isNonAsciiUtf8(raw) ? text::utf8ToCp1251(raw) : raw;
}

} // namespace audio::detail
