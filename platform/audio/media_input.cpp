#include "media_input.h"

#include "connection.h"
#include "recording_tap.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

namespace audio::detail {
namespace {

constexpr int bufferBytes = 32 * 1024;
constexpr int tagHeaderBytes = 10;
// Tags stepped over at the start; more than a couple in a row is no real file.
constexpr int leadingTagsSkipped = 4;
// The largest read while a recording listens: what it gets then follows what plays within a
// fraction of a second, as the demuxer reads only as fast as the sound is taken.
constexpr int tappedReadBytes = 4096;

// The whole length of an ID3v2 tag that begins with `header` (header and footer included),
// or 0 when it is no tag.
std::int64_t id3v2Length(const std::string& header) {
    if (header.size() < tagHeaderBytes || header.compare(0, 3, "ID3") != 0) return 0;
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(header[i]); };
    if (byte(3) == 0xff || byte(4) == 0xff) return 0;
    std::int64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (byte(i) & 0x80) return 0; // sizes are syncsafe: seven bits a byte
        size = (size << 7) | byte(i);
    }
    const bool footer = byte(5) & 0x10;
    return tagHeaderBytes + size + (footer ? tagHeaderBytes : 0);
}

} // namespace

std::unique_ptr<MediaInput> MediaInput::overFile(LocalFile file) {
    std::unique_ptr<MediaInput> input(new MediaInput);
    input->file_ = std::make_unique<LocalFile>(std::move(file));
    if (!input->skipFileTags() || !input->createContext(true)) return nullptr;
    return input;
}

std::unique_ptr<MediaInput> MediaInput::overConnection(AVIOContext* connection, std::string ahead) {
    std::unique_ptr<MediaInput> input(new MediaInput);
    input->connection_ = connection;
    input->ahead_ = std::move(ahead);
    if (!input->skipConnectionTags() || !input->createContext(false)) return nullptr;
    return input;
}

MediaInput::~MediaInput() {
    if (context_) {
        av_freep(&context_->buffer);
        avio_context_free(&context_);
    }
    if (connection_) avio_closep(&connection_);
}

bool MediaInput::createContext(bool seekable) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferBytes));
    if (!buffer) return false;
    const auto readPacket = [](void* self, std::uint8_t* into, int size) {
        return static_cast<MediaInput*>(self)->read(into, size);
    };
    const auto seekTo = [](void* self, std::int64_t offset, int whence) {
        return static_cast<MediaInput*>(self)->seek(offset, whence);
    };
    context_ = avio_alloc_context(buffer, bufferBytes, 0, this, readPacket, nullptr, seekTo);
    if (!context_) {
        av_free(buffer);
        return false;
    }
    // A network connection is read straight through: seeking would mean new requests.
    context_->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
    return true;
}

// A local file's tags are stepped over by position, without reading them.
bool MediaInput::skipFileTags() {
    for (int n = 0; n < leadingTagsSkipped; ++n) {
        const auto header = file_->bytesAt(start_, tagHeaderBytes);
        if (!header) return false;
        const std::int64_t length = id3v2Length(*header);
        if (length == 0) break;
        start_ = std::min(start_ + length, file_->size());
    }
    position_ = start_;
    return true;
}

// A connection's tags are read and dropped; what was read while looking is handed over first.
bool MediaInput::skipConnectionTags() {
    std::string scratch(bufferBytes, '\0');
    for (int n = 0; n < leadingTagsSkipped; ++n) {
        pending_.resize(tagHeaderBytes);
        const int got =
            readConnection(reinterpret_cast<unsigned char*>(pending_.data()), tagHeaderBytes);
        pending_.resize(std::size_t(std::max(got, 0)));
        std::int64_t left = id3v2Length(pending_);
        if (left == 0) break;
        if (tagBytes_ + left > inputWithoutAudioLimit) return false;
        tagBytes_ += left;
        left -= tagHeaderBytes;
        pending_.clear();
        while (left > 0) {
            const int chunk = int(std::min<std::int64_t>(left, bufferBytes));
            const int dropped =
                readConnection(reinterpret_cast<unsigned char*>(scratch.data()), chunk);
            if (dropped <= 0) return false;
            left -= dropped;
        }
    }
    sinceAudio_ = tagBytes_; // a tag is input without audio too
    pending_ += ahead_.substr(aheadAt_);
    ahead_.clear();
    return true;
}

// Whole reads for the tag look: the read-ahead bytes first, then the connection.
int MediaInput::readConnection(std::uint8_t* into, int size) {
    int got = 0;
    if (aheadAt_ < ahead_.size()) {
        const std::size_t n = std::min(ahead_.size() - aheadAt_, std::size_t(size));
        std::memcpy(into, ahead_.data() + aheadAt_, n);
        aheadAt_ += n;
        got = int(n);
    }
    if (got == size) return got;
    const int more = avio_read(connection_, into + got, size - got);
    return more > 0 ? got + more : got > 0 ? got : more;
}

int MediaInput::read(std::uint8_t* into, int size) {
    const std::int64_t allowed = inputWithoutAudioLimit - sinceAudio_;
    if (allowed <= 0) return AVERROR_INVALIDDATA; // no audio in all that: give up
    const bool tapped = tap_ && tap_->wanted();
    if (tapped) size = std::min(size, tappedReadBytes);
    const int got = readSource(into, int(std::min<std::int64_t>(size, allowed)), tapped);
    if (got > 0) {
        sinceAudio_ += got;
        if (tapped) tap_->bytes(handedOver_, into, std::size_t(got));
        handedOver_ += got;
    }
    return got;
}

int MediaInput::readSource(std::uint8_t* into, int size, bool tapped) {
    if (pendingAt_ < pending_.size()) {
        const std::size_t n = std::min(pending_.size() - pendingAt_, std::size_t(size));
        std::memcpy(into, pending_.data() + pendingAt_, n);
        pendingAt_ += n;
        if (pendingAt_ < pending_.size() || !connection_ || int(n) == size) return int(n);
        // A demuxer reads the start of a stream twice (an MP3's first frame is looked at for
        // a header, then read as audio), and FFmpeg can go back only within what one read
        // brought: the few bytes read while looking for a tag go out with what has arrived
        // after them, so that the stream's first frame is not lost (and the frame after it,
        // which builds on it, not silent).
        const int more = avio_read_partial(connection_, into + n, size - int(n));
        return int(n) + std::max(more, 0);
    }
    if (file_) {
        const long got = file_->readAt(position_, into, std::size_t(size));
        if (got < 0) return AVERROR(EIO);
        if (got == 0) return AVERROR_EOF;
        position_ += got;
        return int(got);
    }
    if (tapped) return readTapped(into, size);
    // What has arrived, without waiting for the whole buffer: a live stream comes slowly.
    const int got = avio_read_partial(connection_, into, size);
    return got == 0 ? AVERROR_EOF : got;
}

// The same, telling the tap of new ICY metadata. FFmpeg's http takes a metadata block out as
// a read from the network begins at its point, and no such read goes past the next one; a
// partial read reads from the network only when what it had is used up, and then gives the
// first bytes of that read. So metadata that is new after the call stands before its bytes.
// The first read tells the metadata in force, which stands before all that is handed over.
int MediaInput::readTapped(std::uint8_t* into, int size) {
    const int got = avio_read_partial(connection_, into, size);
    if (got > 0) {
        std::string metadata = ioOptionText(connection_, "icy_metadata_packet");
        const bool first = !toldTap_;
        toldTap_ = true;
        if (!metadata.empty() && metadata != tappedMetadata_) {
            tappedMetadata_ = metadata;
            tap_->title(first ? -1 : handedOver_, std::move(metadata)); // -1: in force already
        }
    }
    return got == 0 ? AVERROR_EOF : got;
}

std::int64_t MediaInput::seek(std::int64_t offset, int whence) {
    whence &= ~AVSEEK_FORCE;
    if (!file_) {
        if (whence != AVSEEK_SIZE) return AVERROR(ENOSYS);
        const std::int64_t size = avio_size(connection_);
        return size > 0 ? std::max<std::int64_t>(size - tagBytes_, 0) : AVERROR(ENOSYS);
    }
    const std::int64_t length = file_->size() - start_;
    if (whence == AVSEEK_SIZE) return length;
    std::int64_t target = -1;
    if (whence == SEEK_SET) target = offset;
    if (whence == SEEK_CUR) target = position_ - start_ + offset;
    if (whence == SEEK_END) target = length + offset;
    if (target < 0) return AVERROR(EINVAL);
    position_ = start_ + target;
    return target;
}

} // namespace audio::detail
