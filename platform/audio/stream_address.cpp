#include "stream_address.h"

#include <algorithm>
#include <cctype>

namespace audio::detail {

std::vector<std::string> streamAddressCandidates(const std::string& address) {
    const auto colon = address.find("://");
    if (colon == std::string::npos) return {};
    std::string scheme = address.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string rest = address.substr(colon);
    if (scheme == "http" || scheme == "https" || scheme == "mmsh" || scheme == "mmst")
        return {scheme + rest};
    if (scheme == "mms") return {"mmsh" + rest, "mmst" + rest};
    return {};
}

} // namespace audio::detail
