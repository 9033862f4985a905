// The audio interface as the programs link it: every call goes to the engine module, which is
// loaded on a worker thread from the first initialise() (or the first call that needs it).
// Until it is there, calls on handles fail harmlessly (no handle can exist yet), volume and
// network settings are kept and handed over once it has loaded, and opening a stream waits.
// The operations themselves come from the one list in engine_table.h.
#include "engine_table.h"
#include "module/module_file.h"
#include "process/process_end.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {
namespace {

using loader::EngineTable;

enum class Phase { idle, loading, done };

struct Loader {
    std::mutex mutex;
    std::condition_variable loaded;
    Phase phase = Phase::idle;
    std::atomic<const EngineTable*> table{nullptr}; // set once, when the module has loaded
    // Asked for before the module was there; handed over as soon as it is.
    std::optional<std::pair<int, int>> initialiseRequest;
    float volume = 1.0f;
    bool volumeSet = false;
    std::vector<std::function<void(const EngineTable&)>> keptSettings; // in the order given
};

Loader& state() {
    static auto* loader = new Loader; // never destroyed: other threads may call during exit
    return *loader;
}

void load() {
    // Found as every module of the program's own is (module/module_file.h).
    const EngineTable* table = module::openTable<EngineTable>(
        "libradio_audio.so", loader::tableSymbol, loader::tableVersion);
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (table) {
        if (s.initialiseRequest)
            table->initialise(s.initialiseRequest->first, s.initialiseRequest->second);
        if (s.volumeSet) table->setVolume(s.volume);
        for (const auto& apply : s.keptSettings)
            apply(*table);
    }
    s.keptSettings.clear();
    s.table = table;
    s.phase = Phase::done;
    s.loaded.notify_all();
}

// A program that exits while the module is still loading would tear its libraries down under
// the loader thread, which may then run their constructors a second time. Exit waits for the
// load instead, for a bounded time; handlers registered now run before the libraries go.
void waitForLoadAtExit() {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    s.loaded.wait_for(lock, std::chrono::seconds(10), [&] { return s.phase == Phase::done; });
}

void startLoading(Loader& s) { // under s.mutex
    if (s.phase != Phase::idle) return;
    s.phase = Phase::loading;
    process::waitAtExit(waitForLoadAtExit);
    std::thread(load).detach();
}

// The engine when it has loaded; nothing while it loads or when it could not be loaded.
const EngineTable* ready() {
    return state().table.load(std::memory_order_acquire);
}

// The engine, waiting for it to load; nothing when it could not be loaded.
const EngineTable* waitForEngine() {
    if (const EngineTable* table = ready()) return table;
    auto& s = state();
    std::unique_lock lock(s.mutex);
    startLoading(s);
    s.loaded.wait(lock, [&] { return s.phase == Phase::done; });
    return s.table.load();
}

// A setting: applied at once when the engine is there, else kept for it.
template <class Apply, class Keep> void setting(Apply&& apply, Keep&& keep) {
    if (const EngineTable* table = ready()) return apply(*table);
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (const EngineTable* table = s.table.load()) return apply(*table);
    if (s.phase == Phase::done) return; // no engine at all
    keep(s);
}

} // namespace

bool initialise(int device, int rate) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.phase != Phase::done) {
            s.initialiseRequest = std::pair{device, rate};
            startLoading(s);
            return true; // the device opens on the loader thread
        }
    }
    const EngineTable* table = ready();
    return table && table->initialise(device, rate);
}

void setVolume(float fraction) {
    setting([&](const EngineTable& t) { t.setVolume(fraction); },
            [&](Loader& s) { s.volume = fraction, s.volumeSet = true; });
}

float volume() {
    if (const EngineTable* table = ready()) return table->volume();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.volume;
}

Handle openUrl(const std::string& url, int* failure) {
    const EngineTable* table = waitForEngine();
    if (table) return table->openUrl(url, failure);
    if (failure) *failure = urlFailure::unknown;
    return 0;
}

bool waitForSound(int milliseconds) {
    if (const EngineTable* table = ready()) return table->waitForSound(milliseconds);
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    auto& s = state();
    {
        // Nothing can play before the engine is there.
        std::unique_lock lock(s.mutex);
        s.loaded.wait_until(lock, until, [&] { return s.phase == Phase::done; });
    }
    const EngineTable* table = ready();
    if (!table) {
        // No engine at all: nothing will ever sound, and a caller that waits for sound in a
        // loop must not spin on the answer.
        std::this_thread::sleep_until(until);
        return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return table->waitForSound(static_cast<int>(std::max<long long>(left, 0)));
}

} // namespace audio

// The rest of the interface, from the list.
#define RADIO_AUDIO_FORWARD_opens(result, space, name, parameters, arguments, failure)             \
    result space::name parameters {                                                                \
        const audio::loader::EngineTable* table = audio::waitForEngine();                          \
        return table ? table->name arguments : failure;                                            \
    }
#define RADIO_AUDIO_FORWARD_asks(result, space, name, parameters, arguments, failure)              \
    result space::name parameters {                                                                \
        const audio::loader::EngineTable* table = audio::ready();                                  \
        return table ? table->name arguments : failure;                                            \
    }
#define RADIO_AUDIO_FORWARD_keeps(result, space, name, parameters, arguments, failure)             \
    result space::name parameters {                                                                \
        audio::setting([&](const audio::loader::EngineTable& t) { t.name arguments; },             \
                       [=](audio::Loader& s) {                                                     \
                           s.keptSettings.push_back(                                               \
                               [=](const audio::loader::EngineTable& t) { t.name arguments; });    \
                       });                                                                         \
    }
#define RADIO_AUDIO_FORWARD_own(result, space, name, parameters, arguments, failure)
#define RADIO_AUDIO_FORWARD(how, result, space, name, parameters, arguments, failure)              \
    RADIO_AUDIO_FORWARD_##how(result, space, name, parameters, arguments, failure)

RADIO_AUDIO_ENGINE_OPERATIONS(RADIO_AUDIO_FORWARD)
