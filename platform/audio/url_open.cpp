#include "url_open.h"

#include "audio.h"
#include "connection.h"
#include "ffmpeg_source.h"
#include "network_policy.h"
#include "stream_address.h"

#include "playlist/entry_address.h"
#include "playlist/walk.h"

namespace audio::detail {

static_assert(int(ConnectFailure::noAnswer) == urlFailure::noAnswer &&
              int(ConnectFailure::refused) == urlFailure::refused &&
              int(ConnectFailure::notFound) == urlFailure::notFound);

namespace {

bool isWebAddress(const std::string& url) {
    return network::isWebScheme(playlist::schemeOf(url));
}

bool timeIsUp(const NetParams& params) {
    return Clock::now() >= params.deadline ||
           (params.stop && params.stop->load(std::memory_order_relaxed));
}

// Why the address itself gave nothing. Only the address the caller named is described: what
// the entries of its playlist did is theirs, and mmsh and mmst say nothing plain.
class FailureNote {
  public:
    explicit FailureNote(std::atomic<int>* failure) : failure_(failure) {}
    void tell(const playlist::Step& step, const std::string& candidate, int why) {
        if (failure_ && step.depth == 0 && isWebAddress(candidate)) failure_->store(why);
    }
    void servedAPlaylist(const playlist::Step& step) {
        if (failure_ && step.depth == 0) failure_->store(urlFailure::unknown);
    }

  private:
    std::atomic<int>* failure_;
};

// What one answer turned out to be: a stream that decodes, a playlist (its entries added to
// the walk), or nothing.
std::unique_ptr<PcmSource> tryAnswer(Connection& connection, const NetParams& params,
                                     playlist::Walk& walk, bool& wasPlaylist) {
    const auto& limits = walk.limits();
    wasPlaylist = false;
    auto kind = playlist::Kind::none;
    if (playlist::bodyTells(connection.contentType(), connection.finalUrl())) {
        if (!connection.readAhead(limits.sniffBytes)) return nullptr;
        kind = playlist::kindOfAnswer(connection.contentType(), connection.finalUrl(),
                                      connection.ahead());
    }
    if (kind == playlist::Kind::none) return openFfmpegStream(connection, params);
    wasPlaylist = true;
    if (connection.readAhead(limits.maxBody))
        walk.expand(connection.finalUrl(), kind,
                    playlist::wholeLines(connection.ahead(), !connection.ended()));
    return nullptr;
}

} // namespace

int failureBeforeAnswer(const std::string& url) {
    return isWebAddress(url) ? urlFailure::noAnswer : urlFailure::unknown;
}

std::unique_ptr<PcmSource> openStationUrl(const std::string& url, const NetParams& params,
                                          std::atomic<int>* failure) {
    initialiseFfmpeg();
    FailureNote note(failure);
    playlist::Walk walk(url);
    while (auto step = walk.next()) {
        for (const auto& candidate : streamAddressCandidates(step->address)) {
            if (timeIsUp(params)) return nullptr;
            ConnectFailure why = ConnectFailure::unknown;
            auto connection = Connection::open(candidate, params, why);
            if (!connection) {
                note.tell(*step, candidate, int(why));
                continue;
            }
            bool wasPlaylist = false;
            if (auto source = tryAnswer(*connection, params, walk, wasPlaylist)) return source;
            if (wasPlaylist) {
                note.servedAPlaylist(*step);
                break; // its entries are next; the address's other protocols are not needed
            }
            note.tell(*step, candidate, urlFailure::notAudio);
        }
    }
    return nullptr;
}

} // namespace audio::detail
