#pragma once
// What the display tests share: the toolkit and the audio engine set up once per process, a
// player window with the controls the monitor, the catalogue and the About window write, and
// a way to wait for events the way the event loop does.
#include "commands.h"
#include "controls.h"
#include "event_loop.h"
#include "monitor.h"
#include "startup.h"
#include "state.h"
#include "visual_constants.h"

#include "audio/audio.h"
#include "support/serve_until.h"
#include "support/temp_dir.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace displaytest {

using namespace streamplayer;

// The process works in a folder of its own, so the settings file and the folder scan of the
// start-up never touch the build tree.
class Environment : public ::testing::Environment {
  public:
    void SetUp() override {
        folder_ = std::make_unique<radiotest::TempDir>();
        std::filesystem::current_path(folder_->path());
        toolkit::initialise();
        // Station hosts cannot be reached from a test machine; fail those opens quickly.
        audio::setConnectTimeout(300);
    }
    void TearDown() override {
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        folder_.reset();
    }

  private:
    std::unique_ptr<radiotest::TempDir> folder_;
};

// The player window as start-up leaves it, without the monitor thread: the tests run the
// monitor's cycles themselves.
inline void openPlayerWindow() {
    resetState();
    std::error_code ignored;
    std::filesystem::remove("vol.pcs", ignored);
    startPlayer(StartOptions{.startMonitor = false});
}

// Serves events until `done` holds or about `limitMs` have passed; control events go to
// `onControl` as the event loop would dispatch them. Returns whether `done` held.
// Close events go to `onClose` with the event's window.
inline bool serveUntil(const std::function<bool()>& done, int limitMs,
                       const std::function<void(const toolkit::Event&)>& onControl = {},
                       const std::function<void(int)>& onClose = {}) {
    return radiotest::serveUntil(done, limitMs, [&] {
        const toolkit::Event e = toolkit::waitEvent(10);
        if (e.kind == toolkit::eventKind::control && onControl) onControl(e);
        if (e.kind == toolkit::eventKind::close && onClose) onClose(e.window);
    });
}

// Runs monitor cycles on a thread of their own, as the real monitor does (handing over only
// what changed since its first cycle), while this (the UI) thread serves the toolkit, until
// `done` holds or the bound is reached. Returns whether it held.
inline bool cycleOnMonitorThread(std::vector<float>& buffer, const std::function<bool()>& done,
                                 int limitMs) {
    std::atomic<bool> stop{false}, finished{false};
    std::thread monitor([&] {
        DisplayShown shown;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!stop && std::chrono::steady_clock::now() < end) {
            runMonitorCycle(buffer.data(), shown);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        finished = true;
    });
    bool satisfied = false;
    serveUntil(
        [&] {
            if (!satisfied && done()) satisfied = stop = true;
            return finished.load();
        },
        limitMs + 2000);
    stop = true;
    while (!finished)
        toolkit::waitEvent(10);
    monitor.join();
    return satisfied;
}

// Handles the events that are queued now (and those that follow within a short quiet spell).
inline void drainEvents(const std::function<void(const toolkit::Event&)>& onControl) {
    int quiet = 0;
    while (quiet < 3) {
        const toolkit::Event e = toolkit::waitEvent(10);
        if (e.kind == toolkit::eventKind::none) {
            ++quiet;
            continue;
        }
        quiet = 0;
        if (e.kind == toolkit::eventKind::control && onControl) onControl(e);
    }
}

} // namespace displaytest
