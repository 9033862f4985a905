#pragma once
// Sources decoded by FFmpeg: local files of any format it reads, and http/https/mmsh/mmst
// streams with ICY metadata.
#include "local_file.h"
#include "pcm_source.h"

#include <memory>
#include <string>

namespace audio::detail {

// Nothing when the file holds no decodable audio. Its name only helps the format probe.
std::unique_ptr<PcmSource> openFfmpegFile(LocalFile file, const std::string& nativePath);

class Connection;

// Sets FFmpeg up once per process (quiet, network ready); every opening calls it first.
void initialiseFfmpeg();

// Decodes an opened connection, which it takes over. Returns once the first audio has been
// decoded, or nothing on failure or at the connection's deadline.
std::unique_ptr<PcmSource> openFfmpegStream(Connection& connection, const NetParams& params);

// The demuxer that a response's content type names ("audio/mpeg" -> "mp3"), empty if none.
std::string demuxerForContentType(const std::string& contentType);

} // namespace audio::detail
