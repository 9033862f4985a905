#pragma once
// A look at what an http(s) address serves, from a worker thread: the answer's content type,
// its final address after at most one redirect, and the first bytes of its body. Stops reading
// as soon as the answer is plainly a stream, so a radio server is only held open briefly.
//
// The look is one HTTP/1.0 request over a socket of its own, read on the calling thread: it
// ends, with its connection closed and nothing left running, within the whole-look limit or
// soon after `cancelled` turns true, whatever the server sends.
#include "failure_cause.h"

#include <cstddef>
#include <functional>
#include <string>

namespace webview {

struct ProbeLimits {
    int timeoutMs = 5000; // silence allowed before giving up; twice this for the whole look
    std::size_t maxBody = 64 * 1024;      // a playlist is small; more is not read
    std::size_t sniffBytes = 4096;        // enough to tell a playlist from audio
    std::size_t maxHeadBytes = 64 * 1024; // an answer's status line and header lines together
    int maxHeadLines = 100;
};

struct ProbeAnswer {
    bool reached = false; // a successful (2xx) answer came
    // The server broke the bounds of an answer (a head without end): not worth trying at all.
    bool refused = false;
    std::string finalUrl; // after redirects, encoded
    std::string contentType;
    std::string body; // the first bytes (all of it for a playlist)
    // Why nothing was reached, where that is plain: refused, no answer, not found. Unknown for
    // an answer that is not plain HTTP, which the engine may still play.
    FailureCause cause = FailureCause::unknown;
};

// `cancelled` is polled while waiting; when it turns true the probe ends unreached. Neither
// reached nor refused: no answer, a failed one, or one that is not plain HTTP (an ICY server).
ProbeAnswer probe(const std::string& encodedUrl, const std::function<bool()>& cancelled,
                  const ProbeLimits& limits = {});

} // namespace webview
