#pragma once
// Opening a station address: the address itself, or, when it serves a playlist (.m3u, .pls,
// .asx, a Windows Media reference), the entries of that playlist in turn, and of playlists
// within it, until one of them decodes. Everything happens within the deadline of the
// parameters; each playlist is read once, and a stream's connection is decoded as it stands.
#include "pcm_source.h"

#include <atomic>
#include <memory>
#include <string>

namespace audio::detail {

// Nothing when no address led to audio. `failure`, when given, is kept up to date with why the
// address itself gave nothing (audio::urlFailure), so that a caller who stops waiting at the
// deadline still learns what was known by then.
std::unique_ptr<PcmSource> openStationUrl(const std::string& url, const NetParams& params,
                                          std::atomic<int>* failure);

// What a failed open reports before anything is known of it: no answer for an http or https
// address, nothing plainer for others.
int failureBeforeAnswer(const std::string& url);

} // namespace audio::detail
