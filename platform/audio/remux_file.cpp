/*
 * Copies encoded packets into a container file, giving them new timestamps but never decoding
 * them. FFmpeg hands the muxer's bytes to take, which gathers them in taken_; writeTaken appends
 * them to the file after each flush, so disk errors surface there and not inside FFmpeg. Once open
 * has written the header, each write continues the timeline kept in next_, lastDts_ and shift_.
 * follow has to come before the first packet of a new connection, and finish comes last.
 */
#include "remux_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

namespace audio::detail {
namespace {

constexpr int ioBufferBytes = 64 * 1024;

struct Choice {
    const char* muxer;
    const char* extension;
};

// The file kind for what the station sends: its own where FFmpeg writes it, else Matroska,
// which takes any codec.
Choice choiceFor(const PacketFormat& format) {
    const AVCodecID codec = format.codec ? format.codec->codec_id : AV_CODEC_ID_NONE;
    Choice choice{"matroska", "mka"};
    // Opus in Ogg gives "opus", another codec in Ogg gives "ogg"; a demuxer not named here keeps
    // Matroska.
    if (format.demuxer == "ogg") choice = {"ogg", codec == AV_CODEC_ID_OPUS ? "opus" : "ogg"};
    if (format.demuxer == "flac") choice = {"flac", "flac"};
    if (format.demuxer == "asf") choice = {"asf", "wma"};
    if (format.demuxer == "wav") choice = {"wav", "wav"};
    // 0: the muxer cannot hold the codec (a negative answer is "not known", and it is tried).
    const AVOutputFormat* muxer = av_guess_format(choice.muxer, nullptr, nullptr);
    if (!muxer || avformat_query_codec(muxer, codec, FF_COMPLIANCE_NORMAL) == 0)
        choice = {"matroska", "mka"};
    return choice;
}

bool sameBytes(const std::uint8_t* a, int aSize, const std::uint8_t* b, int bSize) {
    return aSize == bSize && (aSize == 0 || std::memcmp(a, b, std::size_t(aSize)) == 0);
}

} // namespace

void CodecParametersFreer::operator()(AVCodecParameters* p) const {
    avcodec_parameters_free(&p);
}

PacketFormat PacketFormat::of(const AVFormatContext& format, int streamIndex) {
    PacketFormat f;
    f.demuxer = format.iformat ? format.iformat->name : "";
    const AVStream* stream = format.streams[streamIndex];
    AVCodecParameters* copy = avcodec_parameters_alloc();
    // A failed copy is freed and nulled, so codec ends up empty; open and continuesInOneFile both
    // refuse such a format.
    if (copy && avcodec_parameters_copy(copy, stream->codecpar) < 0) avcodec_parameters_free(&copy);
    f.codec = std::shared_ptr<const AVCodecParameters>(copy, CodecParametersFreer{});
    f.timeBaseNum = stream->time_base.num;
    f.timeBaseDen = stream->time_base.den;
    return f;
}

bool continuesInOneFile(const PacketFormat& a, const PacketFormat& b) {
    if (!a.codec || !b.codec || a.demuxer != b.demuxer) return false;
    const AVCodecParameters& x = *a.codec;
    const AVCodecParameters& y = *b.codec;
    // Time bases may differ, since follow takes up the new one. The extradata may not: the header
    // already written carries the first connection's.
    return x.codec_id == y.codec_id && x.sample_rate == y.sample_rate &&
           x.ch_layout.nb_channels == y.ch_layout.nb_channels &&
           sameBytes(x.extradata, x.extradata_size, y.extradata, y.extradata_size);
}

std::string extensionFor(const PacketFormat& format) {
    return choiceFor(format).extension;
}

std::unique_ptr<RemuxFile> RemuxFile::open(RecordFile file, const PacketFormat& format,
                                           const ArtistAndTitle& tags, WriteResult& why) {
    why = WriteResult::failed;
    if (!format.codec) return nullptr;
    std::unique_ptr<RemuxFile> out(new RemuxFile(std::move(file)));
    if (avformat_alloc_output_context2(&out->muxer_, nullptr, choiceFor(format).muxer, nullptr) < 0)
        return nullptr;
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferBytes));
    if (!buffer) return nullptr;
    out->io_ =
        avio_alloc_context(buffer, ioBufferBytes, 1, out.get(), nullptr, &RemuxFile::take, nullptr);
    // The buffer belongs to io_ only once the context exists; until then the destructor cannot
    // reach it.
    if (!out->io_) {
        av_free(buffer);
        return nullptr;
    }
    out->io_->seekable = 0; // written straight through, as a stream would be
    out->muxer_->pb = out->io_;
    out->muxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVStream* stream = avformat_new_stream(out->muxer_, nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, format.codec.get()) < 0)
        return nullptr;
    stream->codecpar->codec_tag = 0; // the new container's own
    // Only a request: avformat_write_header may choose another time base, which is why write reads
    // the stream's own each time.
    stream->time_base = AVRational{format.timeBaseNum, format.timeBaseDen};
    // Some muxers take tags from the container, others from the stream, so both get them.
    for (AVDictionary** metadata : {&out->muxer_->metadata, &stream->metadata}) {
        if (!tags.artist.empty()) av_dict_set(metadata, "artist", tags.artist.c_str(), 0);
        if (!tags.title.empty()) av_dict_set(metadata, "title", tags.title.c_str(), 0);
    }
    if (avformat_write_header(out->muxer_, nullptr) < 0) return nullptr;
    avio_flush(out->io_);
    why = out->writeTaken();
    if (why != WriteResult::written) return nullptr;
    out->inNum_ = format.timeBaseNum;
    out->inDen_ = format.timeBaseDen;
    return out;
}

RemuxFile::~RemuxFile() {
    // Freeing the muxer leaves a custom pb alone. The buffer is freed through io_->buffer, as
    // FFmpeg may have replaced the one open allocated, and avio_context_free does not free it.
    if (muxer_) avformat_free_context(muxer_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

int RemuxFile::take(void* self, std::uint8_t* data, int size) {
    static_cast<RemuxFile*>(self)->taken_.append(reinterpret_cast<const char*>(data),
                                                 std::size_t(size));
    return size;
}

WriteResult RemuxFile::writeTaken() {
    if (taken_.empty()) return WriteResult::written;
    const WriteResult result = file_.append(taken_);
    taken_.clear();
    return result;
}

void RemuxFile::follow(const PacketFormat& format) {
    inNum_ = format.timeBaseNum;
    inDen_ = format.timeBaseDen;
    // next_ and lastDts_ stay, so the next stamped packet sets a new shift from where the file
    // stands.
    shiftKnown_ = false;
}

WriteResult RemuxFile::write(const AVPacket& packet) {
    const AVRational in{inNum_, inDen_};
    const AVRational out = muxer_->streams[0]->time_base;
    std::int64_t dts = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    if (dts != AV_NOPTS_VALUE) {
        dts = av_rescale_q(dts, in, out);
        // With next_ at 5000 and a first dts of 120, shift_ becomes 4880; a following dts of 146
        // lands on 5026.
        if (!shiftKnown_) shift_ = next_ - dts; // the file and each new connection go on at next_
        shiftKnown_ = true;
        dts += shift_;
    } else {
        dts = next_;
    }
    if (lastDts_ >= 0) dts = std::max(dts, lastDts_ + 1); // the muxer takes rising times only
    std::int64_t pts =
        packet.pts != AV_NOPTS_VALUE ? av_rescale_q(packet.pts, in, out) + shift_ : dts;
    // The muxer refuses a pts below its dts, and raising dts above may have passed it.
    pts = std::max(pts, dts);
    const std::int64_t duration = av_rescale_q(packet.duration, in, out);

    // The caller's packet is const, so a clone is restamped; av_write_frame does not take it over,
    // so it is freed here.
    AVPacket* copy = av_packet_clone(&packet);
    if (!copy) return WriteResult::failed;
    copy->stream_index = 0;
    copy->dts = dts;
    copy->pts = pts;
    copy->duration = duration;
    copy->pos = -1;
    const int r = av_write_frame(muxer_, copy);
    av_packet_free(&copy);
    if (r < 0) return WriteResult::failed;
    avio_flush(io_);
    lastDts_ = dts;
    // A duration of 0 counts as 1, so next_ still moves past this packet.
    next_ = dts + std::max<std::int64_t>(duration, 1);
    return writeTaken();
}

WriteResult RemuxFile::finish() {
    if (finished_) return WriteResult::written;
    finished_ = true;
    // After a failed trailer the gathered bytes still go out and the file is closed, but the
    // failure outweighs the append's result.
    const bool ended = av_write_trailer(muxer_) >= 0;
    avio_flush(io_);
    const WriteResult result = writeTaken();
    file_.close();
    return ended ? result : WriteResult::failed;
}

} // namespace audio::detail
