#pragma once
#include <string>
#include <vector>

namespace audio::detail {

// The addresses to try for a stream address, in order: mms:// becomes mmsh:// then mmst://
// (FFmpeg has no protocol named mms); http, https, mmsh and mmst stand as they are. Empty for
// any other scheme, so a stream address can never name a local file or another protocol.
std::vector<std::string> streamAddressCandidates(const std::string& address);

} // namespace audio::detail
