#include "ffmpeg_source.h"

#include "connection.h"
#include "media_input.h"
#include "network_policy.h"
#include "recording_tap.h"

#include "text/characters.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>

namespace audio::detail {
namespace {

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ResamplerFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct DictionaryFreer {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};
using Dictionary = std::unique_ptr<AVDictionary, DictionaryFreer>;

void setOption(Dictionary& dict, const char* key, const std::string& value) {
    AVDictionary* raw = dict.release();
    av_dict_set(&raw, key, value.c_str(), 0);
    dict.reset(raw);
}

// Consecutive undecodable packets after which a source counts as no audio: few before the
// first samples, many once it plays (a damaged stretch of a file or stream is skipped).
constexpr int primeErrorLimit = 64;
constexpr int playErrorLimit = 2000;
constexpr auto metadataPollInterval = std::chrono::milliseconds(200);

// What a file and a live stream share: the demuxer, the decoder and the conversion to the
// source's one format. Where the two differ, the core asks the source (the hooks below).
class FfmpegDecoder : public PcmSource {
  public:
    explicit FfmpegDecoder(std::unique_ptr<Interrupt> interrupt)
        : interrupt_(std::move(interrupt)) {
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
    }
    ~FfmpegDecoder() override {
        if (tap_) tap_->closed();
        av_channel_layout_uninit(&inLayout_);
    }

    Result read(std::vector<std::int16_t>& out) override {
        if (!pending_.empty()) {
            out.insert(out.end(), pending_.begin(), pending_.end());
            pending_.clear();
            return Result::data;
        }
        refreshDeadline();
        const Result r = decodeSome(out);
        afterDecoding();
        return r;
    }

    PcmFormat format() const override { return *target_; }

    std::int64_t lengthFrames() const override {
        const AVStream* st = fmt_->streams[audioIndex_];
        const int rate = target_->rate;
        if (st->duration > 0 && st->duration != AV_NOPTS_VALUE)
            return av_rescale_q(st->duration, st->time_base, AVRational{1, rate});
        if (fmt_->duration > 0 && fmt_->duration != AV_NOPTS_VALUE)
            return av_rescale_q(fmt_->duration, AV_TIME_BASE_Q, AVRational{1, rate});
        return -1;
    }

    void watchStop(const std::atomic<bool>* stop) override { interrupt_->stop = stop; }

  protected:
    // Opens the demuxer over input_ (`url` only names it; the bytes come from input_).
    bool openDemuxer(const char* url, const AVInputFormat* format, Dictionary options) {
        AVFormatContext* raw = avformat_alloc_context();
        if (!raw) return false;
        raw->interrupt_callback = {&Interrupt::check, interrupt_.get()};
        raw->pb = input_->context();
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
        AVDictionary* opts = options.release();
        const int ret = avformat_open_input(&raw, url, format, &opts);
        av_dict_free(&opts);
        if (ret < 0) return false;
        fmt_.reset(raw);
        return true;
    }

    bool openDecoder() {
        const AVCodec* decoder = nullptr;
        audioIndex_ = av_find_best_stream(fmt_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (audioIndex_ < 0) {
            // Without the stream-info pass (skipped for speed on live streams) rate and
            // channels are not known yet and the best-stream search passes the stream over;
            // the decoder learns them from the first frame.
            for (unsigned i = 0; i < fmt_->nb_streams && audioIndex_ < 0; ++i)
                if (fmt_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                    audioIndex_ = static_cast<int>(i);
                    decoder = avcodec_find_decoder(fmt_->streams[i]->codecpar->codec_id);
                }
        }
        if (audioIndex_ < 0 || !decoder) return false;
        for (unsigned i = 0; i < fmt_->nb_streams; ++i)
            if (static_cast<int>(i) != audioIndex_) fmt_->streams[i]->discard = AVDISCARD_ALL;
        codec_.reset(avcodec_alloc_context3(decoder));
        if (!codec_) return false;
        const AVStream* st = fmt_->streams[audioIndex_];
        if (avcodec_parameters_to_context(codec_.get(), st->codecpar) < 0) return false;
        codec_->pkt_timebase = st->time_base;
        codec_->thread_count = 1;
        return avcodec_open2(codec_.get(), decoder, nullptr) >= 0;
    }

    // Decodes until the first samples, so that an open succeeds only for audio that plays.
    bool prime() {
        std::vector<std::int16_t> out;
        priming_ = true;
        while (out.empty())
            if (decodeSome(out) != Result::data) return false;
        priming_ = false;
        pending_ = std::move(out);
        return true;
    }

    // Back to the first packet, dropping what the decoder and the open held.
    bool seekToStart() {
        if (av_seek_frame(fmt_.get(), audioIndex_, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
            avformat_seek_file(fmt_.get(), -1, INT64_MIN, 0, 0, 0) < 0)
            return false;
        avcodec_flush_buffers(codec_.get());
        input_->audioArrived();
        draining_ = false;
        pending_.clear();
        return true;
    }

    // An opened source hands what it receives to the stream's tap, for a recording.
    void tapInto(std::shared_ptr<StreamTap> tap) {
        tap_ = std::move(tap);
        input_->tapInto(tap_);
        tap_->connected(*fmt_, audioIndex_);
    }

    // Where the connection's calls and the demuxer's look (it never moves).
    std::unique_ptr<Interrupt> interrupt_;
    std::optional<PcmFormat> target_;
    // The input outlives the demuxer that reads through it (members die in reverse).
    std::unique_ptr<MediaInput> input_;
    std::unique_ptr<AVFormatContext, FormatCloser> fmt_;
    std::shared_ptr<StreamTap> tap_;

  private:
    // How a file and a live stream differ while decoding:
    // a read is about to wait for packets (a live stream must deliver within its stall time);
    virtual void refreshDeadline() = 0;
    // a read has decoded what it could (a live stream looks for new metadata);
    virtual void afterDecoding() = 0;
    // the demuxer found no more packets: did the source break off, or did it end?
    virtual bool brokeOff() const = 0;
    // what a source that stopped decoding altogether has done: ended, or failed.
    virtual Result whenUndecodable() const = 0;

    Result decodeSome(std::vector<std::int16_t>& out) {
        for (;;) {
            int r = avcodec_receive_frame(codec_.get(), frame_.get());
            if (r == 0) {
                const bool converted = convert(out);
                av_frame_unref(frame_.get());
                if (converted) {
                    errorsInARow_ = 0;
                    input_->audioArrived();
                    return Result::data;
                }
                continue;
            }
            if (r == AVERROR_EOF) return Result::end;
            if (r != AVERROR(EAGAIN)) return Result::failed;
            if (draining_) return Result::end;

            r = av_read_frame(fmt_.get(), packet_.get());
            if (r < 0) {
                if (interrupt_->stop && interrupt_->stop->load()) return Result::failed;
                if (r == AVERROR_EXIT || brokeOff()) return Result::failed;
                avcodec_send_packet(codec_.get(), nullptr); // drain what the decoder holds
                draining_ = true;
                continue;
            }
            if (packet_->stream_index != audioIndex_) {
                av_packet_unref(packet_.get());
                continue;
            }
            if (tap_) tap_->packet(*packet_);
            if (!priming_) refreshDeadline(); // opening keeps its own deadline
            r = avcodec_send_packet(codec_.get(), packet_.get());
            av_packet_unref(packet_.get());
            if (r < 0 && r != AVERROR(EAGAIN)) {
                // Broken packets are skipped, but a source that stops decoding altogether is
                // no audio (garbage from a server, a file that is not what it claims).
                if (++errorsInARow_ > (priming_ ? primeErrorLimit : playErrorLimit))
                    return whenUndecodable();
            }
        }
    }

    bool convert(std::vector<std::int16_t>& out) {
        const AVFrame* f = frame_.get();
        if (f->nb_samples <= 0 || f->sample_rate <= 0 || f->ch_layout.nb_channels <= 0)
            return false;
        if (!target_) target_ = PcmFormat{f->sample_rate, f->ch_layout.nb_channels};
        if (!configureResampler(f)) return false;
        const int room = swr_get_out_samples(resampler_.get(), f->nb_samples);
        if (room <= 0) return false;
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(room) * target_->channels);
        std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(out.data() + start)};
        const int got =
            swr_convert(resampler_.get(), dst, room,
                        const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples);
        out.resize(start + static_cast<std::size_t>(std::max(got, 0)) * target_->channels);
        return got > 0;
    }

    bool configureResampler(const AVFrame* f) {
        AVChannelLayout inLayout{};
        if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&inLayout, f->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&inLayout, &f->ch_layout);
        const bool same = resampler_ && inFormat_ == f->format && inRate_ == f->sample_rate &&
                          av_channel_layout_compare(&inLayout_, &inLayout) == 0;
        if (same) {
            av_channel_layout_uninit(&inLayout);
            return true;
        }
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, target_->channels);
        SwrContext* swr = nullptr;
        const int r =
            swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, target_->rate, &inLayout,
                                static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        resampler_.reset(swr);
        av_channel_layout_uninit(&inLayout_);
        inLayout_ = inLayout;
        inFormat_ = f->format;
        inRate_ = f->sample_rate;
        if (r < 0 || swr_init(resampler_.get()) < 0) {
            resampler_.reset();
            return false;
        }
        return true;
    }

    std::unique_ptr<AVCodecContext, CodecCloser> codec_;
    std::unique_ptr<AVFrame, FrameFreer> frame_;
    std::unique_ptr<AVPacket, PacketFreer> packet_;
    std::unique_ptr<SwrContext, ResamplerFreer> resampler_;
    AVChannelLayout inLayout_{};
    int inFormat_ = -1;
    int inRate_ = 0;
    int audioIndex_ = -1;
    bool draining_ = false;
    bool priming_ = false;
    int errorsInARow_ = 0;
    std::vector<std::int16_t> pending_;
};

// A local file: read to its end, it can go back to its start; where its packets stop decoding
// it has ended.
class FfmpegFileSource final : public FfmpegDecoder {
  public:
    FfmpegFileSource() : FfmpegDecoder(std::make_unique<Interrupt>()) {}

    // The name only lends its extension to the format probe; the bytes come from `file`.
    bool open(LocalFile file, const std::string& nativePath) {
        input_ = MediaInput::overFile(std::move(file));
        if (!input_) return false;
        Dictionary options;
        setOption(options, "protocol_whitelist", network::fileProtocols);
        setOption(options, "format_whitelist", network::demuxers);
        if (!openDemuxer(nativePath.c_str(), nullptr, std::move(options))) return false;
        if (avformat_find_stream_info(fmt_.get(), nullptr) < 0) return false;
        return openDecoder() && prime();
    }

    bool rewind() override { return seekToStart(); }

  private:
    void refreshDeadline() override {}
    void afterDecoding() override {}
    bool brokeOff() const override { return false; }
    Result whenUndecodable() const override { return Result::end; }
};

// A live stream: each read must deliver within the stall time, the ICY metadata comes along,
// and only a body of known size that arrived whole has ended; any other end broke off.
class FfmpegStreamSource final : public FfmpegDecoder {
  public:
    explicit FfmpegStreamSource(std::unique_ptr<Interrupt> interrupt)
        : FfmpegDecoder(std::move(interrupt)) {}

    // Decodes what the connection serves, starting with the bytes read ahead of it.
    bool open(Connection& connection, const NetParams& params) {
        stallTimeout_ = params.stallTimeout;
        target_ = params.target;
        AVIOContext* io = connection.releaseIo();
        input_ = MediaInput::overConnection(io, connection.takeAhead());
        if (!input_) return false;

        // Naming the demuxer from the content type spares the probe, which would otherwise
        // wait for up to a megabyte of a live stream.
        const std::string demuxer = demuxerForContentType(connection.contentType());
        const AVInputFormat* format =
            demuxer.empty() ? nullptr : av_find_input_format(demuxer.c_str());
        Dictionary options;
        setOption(options, "protocol_whitelist", network::protocols);
        setOption(options, "format_whitelist", network::demuxers);
        if (!format) {
            setOption(options, "formatprobesize", "16384");
            setOption(options, "probesize", "65536");
            setOption(options, "analyzeduration", "500000");
        }
        if (!openDemuxer(connection.finalUrl().c_str(), format, std::move(options))) return false;
        if (!format && avformat_find_stream_info(fmt_.get(), nullptr) < 0) return false;
        if (!openDecoder() || !prime()) return false;
        pollMetadata();
        if (params.tap) tapInto(params.tap);
        return true;
    }

    std::optional<std::string> takeMetadata() override {
        if (!metadataChanged_) return std::nullopt;
        metadataChanged_ = false;
        return metadata_;
    }

  private:
    void refreshDeadline() override { interrupt_->deadline = Clock::now() + stallTimeout_; }
    void afterDecoding() override { pollMetadata(); }
    bool brokeOff() const override { return !reachedEndOfBody(); }
    Result whenUndecodable() const override { return Result::failed; }

    // A body with a known size that arrived whole has ended; anything else broke off.
    bool reachedEndOfBody() const {
        AVIOContext* connection = input_->connection();
        const std::int64_t size = avio_size(connection);
        return size > 0 && avio_tell(connection) >= size;
    }

    // The option lookup copies the text, so it is asked a few times a second, not per packet.
    void pollMetadata() {
        if (!input_) return;
        const auto now = Clock::now();
        if (now < nextMetadataPoll_) return;
        nextMetadataPoll_ = now + metadataPollInterval;
        std::string packet = ioOptionText(input_->connection(), "icy_metadata_packet");
        if (packet.empty() || packet == metadata_) return;
        metadata_ = std::move(packet);
        metadataChanged_ = true;
    }

    std::chrono::milliseconds stallTimeout_{5000};
    std::string metadata_;
    bool metadataChanged_ = false;
    Clock::time_point nextMetadataPoll_{};
};

} // namespace

std::string demuxerForContentType(const std::string& contentType) {
    std::string type = text::asciiLowered(contentType.substr(0, contentType.find(';')));
    std::erase_if(type, [](char c) { return text::whiteSpace.find(c) != std::string_view::npos; });
    for (const auto& row : network::contentTypeDemuxers)
        if (type == row.contentType) return std::string(row.demuxer);
    return {};
}

void initialiseFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET); // failures are silent; nothing is logged
        avformat_network_init();
    });
}

std::unique_ptr<PcmSource> openFfmpegFile(LocalFile file, const std::string& nativePath) {
    initialiseFfmpeg();
    auto source = std::make_unique<FfmpegFileSource>();
    if (!source->open(std::move(file), nativePath)) return nullptr;
    return source;
}

std::unique_ptr<PcmSource> openFfmpegStream(Connection& connection, const NetParams& params) {
    auto source = std::make_unique<FfmpegStreamSource>(connection.takeInterrupt());
    if (!source->open(connection, params)) return nullptr;
    return source;
}

} // namespace audio::detail
