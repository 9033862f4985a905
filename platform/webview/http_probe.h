#pragma once
// A look at what an http(s) address serves, from a worker thread: the answer's content type,
// its final address after at most one redirect, and the first bytes of its body. Stops reading
// as soon as the answer is plainly a stream, so a radio server is only held open briefly.
#include <cstddef>
#include <functional>
#include <string>

namespace webview {

struct ProbeLimits {
    int timeoutMs = 5000;            // silence allowed before giving up
    std::size_t maxBody = 64 * 1024; // a playlist is small; more is not read
    std::size_t sniffBytes = 4096;   // enough to tell a playlist from audio
};

struct ProbeAnswer {
    bool reached = false; // a successful (2xx) answer came
    std::string finalUrl; // after redirects, encoded
    std::string contentType;
    std::string body; // the first bytes (all of it for a playlist)
};

// `cancelled` is polled while waiting; when it turns true the probe ends unreached.
ProbeAnswer probe(const std::string& encodedUrl, const std::function<bool()>& cancelled,
                  const ProbeLimits& limits = {});

} // namespace webview
