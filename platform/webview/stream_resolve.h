#pragma once
// From a player's FileName value to the stream addresses to try, in order: a playlist the
// address names or serves is read (one level; its entries are not looked into again), mms://
// becomes mmsh:// then mmst://. Blocks on the network; run it on a worker thread.
#include "http_probe.h"

#include <functional>
#include <string>
#include <vector>

namespace webview {

struct ResolveLimits {
    ProbeLimits probe;
    std::size_t maxCandidates = 12; // each costs up to a connect timeout
};

// `fileName` is UTF-8 as the page gave it. Empty when nothing can be played; then `cause`, if
// given, tells why where the look at the address made it plain.
std::vector<std::string> resolveStream(const std::string& fileName,
                                       const std::function<bool()>& cancelled,
                                       const ResolveLimits& limits = {},
                                       FailureCause* cause = nullptr);

} // namespace webview
