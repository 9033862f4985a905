#include "stream_address.h"

#include "network_policy.h"

#include "text/characters.h"

namespace audio::detail {

std::vector<std::string> streamAddressCandidates(const std::string& address) {
    const auto colon = address.find("://");
    if (colon == std::string::npos) return {};
    const std::string scheme = text::asciiLowered(std::string_view(address).substr(0, colon));
    if (!network::isStreamScheme(scheme)) return {};
    const std::string rest = address.substr(colon);
    if (scheme != network::mmsScheme) return {scheme + rest};
    std::vector<std::string> candidates;
    for (auto protocol : network::mmsTriedAs)
        candidates.push_back(std::string(protocol) + rest);
    return candidates;
}

} // namespace audio::detail
