#include "stream_opener.h"

#include "process/process_end.h"
#include "text/characters.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace webview {

struct StreamOpener::Shared {
    std::mutex mutex;
    std::uint64_t current = 0; // the open whose result is wanted
    bool finished = false;
    audio::Handle handle = 0;
    FailureCause cause = FailureCause::unknown;
};

namespace {

// Workers cannot be interrupted inside the engine's connect. When the process ends without the
// libraries' teardown (see guardProcessEnd) they may simply die with it; otherwise the last ones
// are waited for (bounded), so that none runs into the engine while it is torn down.
class Workers {
  public:
    ~Workers() {
        if (process::endsWithoutTeardown()) return;
        std::unique_lock lock(mutex_);
        idle_.wait_for(lock, std::chrono::seconds(8), [&] { return running_ == 0; });
    }
    void started() {
        std::lock_guard lock(mutex_);
        ++running_;
    }
    void ended() {
        std::lock_guard lock(mutex_);
        if (--running_ == 0) idle_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
};

Workers& workers() {
    static Workers instance;
    return instance;
}

// Returns true when the handle was handed over, false when nobody wants it any more.
bool deliver(StreamOpener::Shared& shared, std::uint64_t id, audio::Handle handle,
             FailureCause cause = FailureCause::unknown) {
    std::lock_guard lock(shared.mutex);
    if (shared.current != id) return false;
    shared.finished = true;
    shared.handle = handle;
    shared.cause = cause;
    return true;
}

// The FileName value as the engine is given it: without white space at either end (the page
// puts a line break and blanks first), and as people type addresses (blanks, non-ASCII
// letters) an encoded URL; "" for a value that names no host. Which scheme it may name is the
// engine's own rule.
std::string streamAddress(const std::string& fileName) {
    auto value = text::trimmed(fileName);
    QUrl url(QString::fromUtf8(value.data(), qsizetype(value.size())), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    return url.toEncoded(QUrl::FullyEncoded).toStdString();
}

FailureCause causeOf(int urlFailure) {
    switch (urlFailure) {
    case audio::urlFailure::noAnswer:
        return FailureCause::noAnswer;
    case audio::urlFailure::refused:
        return FailureCause::refused;
    case audio::urlFailure::notFound:
        return FailureCause::notFound;
    case audio::urlFailure::notAudio:
        return FailureCause::notAudio;
    default:
        return FailureCause::unknown;
    }
}

// The engine follows playlists and redirects itself, so the address is opened as it stands.
void openOnWorker(std::shared_ptr<StreamOpener::Shared> shared, std::uint64_t id,
                  std::string fileName) {
    std::string address = streamAddress(fileName);
    int failure = audio::urlFailure::unknown;
    audio::Handle handle = address.empty() ? 0 : audio::openUrl(address, &failure);
    if (!deliver(*shared, id, handle, handle ? FailureCause::unknown : causeOf(failure)) && handle)
        audio::freeStream(handle);
}

} // namespace

void ensureAudio() {
    static std::once_flag once;
    std::call_once(once, [] { audio::initialise(); });
}

StreamOpener::StreamOpener() : shared_(std::make_shared<Shared>()) {}

StreamOpener::~StreamOpener() {
    cancel();
}

void StreamOpener::begin(const std::string& fileName) {
    ensureAudio();
    cancel();
    std::uint64_t id;
    {
        std::lock_guard lock(shared_->mutex);
        id = shared_->current;
    }
    auto& pool = workers();
    pool.started();
    std::thread([shared = shared_, id, fileName, &pool] {
        openOnWorker(shared, id, fileName);
        pool.ended();
    }).detach();
}

void StreamOpener::cancel() {
    audio::Handle late = 0;
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->current;
        if (shared_->finished) late = shared_->handle;
        shared_->finished = false;
        shared_->handle = 0;
    }
    if (late) audio::freeStream(late);
}

std::optional<OpenResult> StreamOpener::take() {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->finished) return std::nullopt;
    shared_->finished = false;
    OpenResult result{shared_->handle, shared_->cause};
    shared_->handle = 0;
    return result;
}

} // namespace webview
