#include "test_support.h"

#include "support/test_media.h"
#include "text/cp1251.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace streamplayer::testing {

void writeFile(const std::string& nativePath, std::string_view bytes) {
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

bool exists(const std::string& nativePath) {
    return std::filesystem::exists(nativePath);
}

void writeWav(const std::string& nativePath, double seconds) {
    writeFile(nativePath, radiotest::sineWav(seconds, 440, 44100, 2, 0.1));
}

FifoWatchdog::FifoWatchdog(std::string nativePath, std::chrono::seconds limit)
    : path_(std::move(nativePath)), thread_([this, limit] { watch(limit); }) {}

FifoWatchdog::~FifoWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

void FifoWatchdog::watch(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    if (stop_.wait_for(lock, limit, [this] { return stopping_; })) return;
    released_ = true;
    constexpr auto pause = std::chrono::milliseconds(20);
    while (!stop_.wait_for(lock, pause, [this] { return stopping_; })) {
        // Succeeds only while a reader has the FIFO open, and then lets it read EOF.
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
}

std::string cp(std::string_view utf8) {
    return text::utf8ToCp1251(utf8);
}

} // namespace streamplayer::testing
