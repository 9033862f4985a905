#include "metadata_text.h"

#include "text/cp1251.h"

namespace audio::detail {

std::string metadataAsProgramText(const std::string& raw) {
    return text::textOfUnknownEncoding(raw);
}

} // namespace audio::detail
