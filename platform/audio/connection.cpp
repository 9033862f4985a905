#include "connection.h"

#include "network_policy.h"

#include "playlist/entry_address.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <cerrno>

namespace audio::detail {
namespace {

struct DictionaryFreer {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

ConnectFailure failureOf(int error) {
    switch (error) {
    case AVERROR_HTTP_NOT_FOUND:
        return ConnectFailure::notFound;
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
    case AVERROR_HTTP_OTHER_4XX:
    case AVERROR_HTTP_SERVER_ERROR:
    case AVERROR(ECONNREFUSED):
        return ConnectFailure::refused;
    case AVERROR_EXIT:
    case AVERROR(ETIMEDOUT):
    case AVERROR(EIO): // no such host, among others
    case AVERROR_EOF:  // closed before it answered
        return ConnectFailure::noAnswer;
    default:
        return ConnectFailure::unknown;
    }
}

} // namespace

int Interrupt::check(void* opaque) {
    const auto* i = static_cast<const Interrupt*>(opaque);
    if (i->stop && i->stop->load(std::memory_order_relaxed)) return 1;
    return i->network && Clock::now() > i->deadline ? 1 : 0;
}

std::string ioOptionText(AVIOContext* io, const char* name) {
    std::uint8_t* value = nullptr;
    if (av_opt_get(io, name, AV_OPT_SEARCH_CHILDREN, &value) < 0 || !value) return {};
    std::string text(reinterpret_cast<char*>(value));
    av_free(value);
    return text;
}

Connection::~Connection() {
    if (io_) avio_closep(&io_);
}

std::unique_ptr<Connection> Connection::open(const std::string& url, const NetParams& params,
                                             ConnectFailure& failure) {
    failure = ConnectFailure::unknown;
    std::unique_ptr<Connection> c(new Connection);
    c->interrupt_ = std::make_unique<Interrupt>();
    c->interrupt_->network = true;
    c->interrupt_->deadline = params.deadline;
    c->interrupt_->stop = params.stop;
    const AVIOInterruptCB callback{&Interrupt::check, c->interrupt_.get()};

    AVDictionary* raw = nullptr;
    av_dict_set(&raw, "protocol_whitelist", network::protocols, 0);
    av_dict_set(&raw, "icy", "1", 0);
    av_dict_set(&raw, "rw_timeout", std::to_string(params.stallTimeout.count() * 1000).c_str(), 0);
    av_dict_set(&raw, "user_agent", "Mozilla/4.0 (compatible; radio player)", 0);
    const int opened = avio_open2(&c->io_, url.c_str(), AVIO_FLAG_READ, &callback, &raw);
    std::unique_ptr<AVDictionary, DictionaryFreer> left(raw);
    if (opened < 0) {
        c->io_ = nullptr;
        failure = failureOf(opened);
        return nullptr;
    }
    c->contentType_ = ioOptionText(c->io_, "mime_type");
    c->finalUrl_ = ioOptionText(c->io_, "location");
    if (c->finalUrl_.empty()) c->finalUrl_ = url; // mmsh and mmst tell no location
    using network::isWebScheme;
    if (isWebScheme(playlist::schemeOf(url)) && !isWebScheme(playlist::schemeOf(c->finalUrl_)))
        return nullptr;
    return c;
}

bool Connection::readAhead(std::size_t size) {
    while (!ended_ && ahead_.size() < size) {
        const std::size_t at = ahead_.size();
        ahead_.resize(size);
        const int got =
            avio_read(io_, reinterpret_cast<unsigned char*>(ahead_.data() + at), int(size - at));
        ahead_.resize(at + std::size_t(got > 0 ? got : 0));
        if (ahead_.size() >= size) break;
        // Short: either the body ended, or the connection broke off (which FFmpeg also marks
        // as the end, with an error beside it). A body of no stated length (HTTP/1.0 without
        // Content-Length, as Icecast sends its playlists) ends where the server closes, which
        // FFmpeg's http reports as a premature end all the same: there it is the end.
        const bool broke =
            (io_->error && io_->error != AVERROR_EOF) || (got < 0 && got != AVERROR_EOF);
        if (broke && (ahead_.empty() || !endsAtClose())) return false;
        ended_ = true;
    }
    return true;
}

bool Connection::endsAtClose() const {
    // AVSEEK_SIZE asks the protocol for the stated length without moving; http answers -1
    // when the head gave none.
    return io_->seek && io_->seek(io_->opaque, 0, AVSEEK_SIZE) < 0;
}

AVIOContext* Connection::releaseIo() {
    AVIOContext* io = io_;
    io_ = nullptr;
    return io;
}

std::string Connection::takeAhead() {
    return std::move(ahead_);
}

std::unique_ptr<Interrupt> Connection::takeInterrupt() {
    return std::move(interrupt_);
}

} // namespace audio::detail
