#include "stream_address.h"

#include <algorithm>

namespace webview {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

} // namespace

std::string_view trimAddress(std::string_view value) {
    while (!value.empty() && isBlank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && isBlank(value.back()))
        value.remove_suffix(1);
    return value;
}

std::string schemeOf(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::all_of(url.begin(), url.begin() + colon, isSchemeChar))
        return {};
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return scheme;
}

std::vector<std::string> protocolCandidates(std::string_view url) {
    std::string scheme = schemeOf(url);
    if (url.substr(scheme.size(), 3) != "://") return {};
    if (scheme == "mms") {
        auto rest = url.substr(scheme.size());
        return {"mmsh" + std::string(rest), "mmst" + std::string(rest)};
    }
    if (scheme == "http" || scheme == "https" || scheme == "mmsh" || scheme == "mmst")
        return {std::string(url)};
    return {};
}

} // namespace webview
