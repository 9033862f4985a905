// The public operations: each looks its stream up in the registry and works on a shared
// reference, so a concurrent free never pulls the stream from under a call.
#include "audio.h"
#include "diagnostics.h"
#include "ffmpeg_source.h"
#include "id3v1.h"
#include "local_file.h"
#include "midi_source.h"
#include "mixer.h"
#include "output.h"
#include "recording.h"
#include "recording_tap.h"
#include "registry.h"
#include "stream.h"
#include "stream_address.h"
#include "url_open.h"

#include "text/native_files.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <pthread.h>
#include <thread>

namespace audio {
namespace {

using namespace detail;

struct Engine {
    std::mutex outputLock;
    std::atomic<float> volume{1.0f};
    std::atomic<int> connectTimeoutMs{5000};
    std::atomic<int> reconnectWindowMs{30000};
    std::atomic<ActivityNotice> activityNotice{nullptr};
    Mixer mixer;
    Output output{mixer, volume};
    Registry registry;

    int ensureOutput(int device = -1, int rate = 44100) {
        std::lock_guard guard(outputLock);
        if (!output.isOpen()) output.open(device, rate);
        return output.rate();
    }

    ReconnectPolicy policy() const {
        return {std::chrono::milliseconds(connectTimeoutMs.load()),
                std::chrono::milliseconds(reconnectWindowMs.load())};
    }

    Handle add(Stream::Setup setup) {
        setup.notice = &activityNotice;
        auto stream = std::make_shared<Stream>(std::move(setup));
        const Handle handle = registry.add(stream);
        mixer.attach(stream);
        stream->start();
        return handle;
    }
};

Engine& engine() {
    // Never destroyed: the programs' monitor threads may call in while the process exits.
    static Engine* instance = new Engine;
    return *instance;
}

std::shared_ptr<Stream> find(Handle handle) {
    return engine().registry.find(handle);
}

// Host name look-ups block where FFmpeg's interrupt cannot reach them, so the connection is
// made on a helper thread and the caller waits no longer than the deadline. A helper that
// is given up on is told to stop and drops whatever it gets.
std::unique_ptr<PcmSource> connectWithin(const std::string& url, NetParams params, int* failure) {
    struct Attempt {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        std::unique_ptr<PcmSource> source;
        std::atomic<bool> abandoned{false};
        std::atomic<int> failure{urlFailure::unknown};
    };
    auto attempt = std::make_shared<Attempt>();
    attempt->failure = failureBeforeAnswer(url);
    params.stop = &attempt->abandoned;
    countWorker(1);
    std::thread([attempt, url, params] {
        pthread_setname_np(pthread_self(), "audio connect");
        auto source = openStationUrl(url, params, &attempt->failure);
        {
            std::lock_guard guard(attempt->lock);
            attempt->source = std::move(source);
            attempt->finished = true;
        }
        attempt->done.notify_all();
        countWorker(-1);
    }).detach();
    std::unique_lock guard(attempt->lock);
    const auto grace = std::chrono::milliseconds(100); // for the interrupt to end it cleanly
    const bool finished =
        attempt->done.wait_until(guard, params.deadline + grace, [&] { return attempt->finished; });
    if (!finished) attempt->abandoned = true;
    auto source = finished ? std::move(attempt->source) : nullptr;
    if (failure) *failure = source ? urlFailure::unknown : attempt->failure.load();
    return source;
}

} // namespace

bool initialise(int device, int rate) {
    engine().ensureOutput(device, rate);
    return true;
}

void setVolume(float fraction) {
    engine().volume = fraction;
}
float volume() {
    return engine().volume;
}

void setActivityNotice(ActivityNotice notice) {
    engine().activityNotice = notice;
}

void setConnectTimeout(int milliseconds) {
    engine().connectTimeoutMs = std::max(1, milliseconds);
}
void setReconnectWindow(int milliseconds) {
    engine().reconnectWindowMs = std::max(0, milliseconds);
}

Handle openUrl(const std::string& url, int* failure) {
    Engine& e = engine();
    const auto started = Clock::now();
    if (failure) *failure = urlFailure::unknown;
    if (streamAddressCandidates(url).empty()) return 0;
    e.ensureOutput();
    const ReconnectPolicy policy = e.policy();
    // The one tap of the stream's whole life, through every reconnect, for a recording.
    auto tap = std::make_shared<StreamTap>();
    NetParams params{started + policy.connectTimeout, policy.connectTimeout, nullptr, std::nullopt,
                     tap};
    auto source = connectWithin(url, params, failure);
    if (!source) return 0;
    Stream::Setup setup;
    setup.source = std::move(source);
    // A drop is met as the station was found: its playlist is read again, so that a station
    // that moved its stream to another server is followed there.
    setup.reconnect = [url, tap](const NetParams& p) {
        NetParams tapped = p;
        tapped.tap = tap;
        return openStationUrl(url, tapped, nullptr);
    };
    setup.policy = policy;
    setup.openStarted = started;
    const Handle handle = e.add(std::move(setup));
    addTap(handle, std::move(tap));
    return handle;
}

Handle openFile(const std::string& path) {
    return openNativeFile(path);
}

Handle openNativeFile(const std::string& native) {
    Engine& e = engine();
    const auto started = Clock::now();
    const int rate = e.ensureOutput();
    // Everything is read from this one descriptor, checked to be a regular file.
    auto file = LocalFile::open(native);
    if (!file) return 0;
    auto id3v1 = readId3v1(*file);
    auto source =
        looksLikeMidi(*file) ? openMidi(*file, rate) : openFfmpegFile(std::move(*file), native);
    if (!source) return 0;
    Stream::Setup setup;
    setup.source = std::move(source);
    setup.id3v1 = std::move(id3v1);
    setup.openStarted = started;
    return e.add(std::move(setup));
}

bool freeStream(Handle handle) {
    Engine& e = engine();
    auto stream = e.registry.take(handle);
    if (!stream) return false;
    dropTap(handle); // its recording writes what it holds and closes its file
    // A stream let go while it still had sound to give (a new station, "Стоп"): what the device
    // holds of it is not waited for. One that ended is heard to its last sound.
    const bool sounding = stream->activity() != activity::stopped;
    e.mixer.detach(stream.get());
    stream->release();
    if (sounding) e.output.dropQueued();
    e.output.noteChange();
    return true;
}

bool play(Handle handle, bool restart) {
    auto stream = find(handle);
    if (!stream || !stream->play(restart)) return false;
    engine().output.wake(); // it rests while no stream wants it
    return true;
}

bool pause(Handle handle) {
    auto stream = find(handle);
    if (!stream || !stream->pause()) return false;
    engine().output.noteChange();
    return true;
}

bool waitForSound(int milliseconds) {
    return engine().output.waitForSound(std::chrono::milliseconds(milliseconds));
}

int activityOf(Handle handle) {
    auto stream = find(handle);
    return stream ? stream->activity() : activity::stopped;
}

std::int64_t lengthBytes(Handle handle) {
    auto stream = find(handle);
    return stream ? stream->lengthBytes() : -1;
}

std::int64_t positionBytes(Handle handle) {
    auto stream = find(handle);
    return stream ? stream->positionBytes() : -1;
}

double bytesToSeconds(Handle handle, std::int64_t bytes) {
    auto stream = find(handle);
    return stream ? stream->bytesToSeconds(bytes) : -1.0;
}

std::optional<std::string> tags(Handle handle, int kind) {
    auto stream = find(handle);
    if (!stream) return std::nullopt;
    if (kind == tagKind::id3v1) return stream->id3v1();
    if (kind == tagKind::meta) return stream->metadataText();
    return std::nullopt;
}

std::optional<std::string> rawMetadata(Handle handle) {
    auto stream = find(handle);
    return stream ? stream->rawMetadata() : std::nullopt;
}

bool startRecording(Handle handle, const RecordingSetup& setup) {
    auto stream = find(handle);
    auto tap = tapOf(handle);
    return stream && tap && tap->start(setup, stream->rawMetadata(), &engine().activityNotice);
}

bool stopRecording(Handle handle) {
    auto tap = tapOf(handle);
    return tap && tap->stop();
}

RecordingState recordingOf(Handle handle) {
    auto tap = tapOf(handle);
    return tap ? tap->state() : RecordingState::off;
}

bool waitForRecordingFiles(int timeoutMs) {
    return waitForRecordingWriters(timeoutMs);
}

bool fft2048(Handle handle, float* magnitudes1024) {
    auto stream = find(handle);
    if (!stream || !magnitudes1024) return false;
    engine().output.catchUp();
    stream->spectrum(magnitudes1024, engine().output.unheardFrames());
    return true;
}

std::uint32_t level(Handle handle) {
    auto stream = find(handle);
    if (!stream) return 0xFFFFFFFFu;
    engine().output.catchUp();
    return stream->level(engine().output.unheardFrames());
}

namespace diagnostics {

std::optional<double> secondsToFirstOutput(Handle handle) {
    auto stream = find(handle);
    if (!stream) return std::nullopt;
    const auto delay = stream->timeToFirstOutput();
    if (!delay) return std::nullopt;
    return std::chrono::duration<double>(*delay).count();
}

int runningWorkers() {
    return detail::runningWorkers();
}

std::string outputKind() {
    Engine& e = engine();
    std::lock_guard guard(e.outputLock);
    return e.output.isOpen() ? e.output.kind() : std::string();
}

std::uint64_t outputRenders() {
    return engine().output.renders();
}

} // namespace diagnostics
} // namespace audio
