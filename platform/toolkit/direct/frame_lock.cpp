// The frame lock and the windows published under it (lock order: frame_lock.h).
#include "frame_lock.h"

#include <mutex>

namespace toolkit::detail {
namespace {

struct Published {
    std::recursive_mutex lock;
    DirectWindows windows;
};

Published& published() {
    static auto* p = new Published; // never destroyed: a frame may end while the process exits
    return *p;
}

} // namespace

FrameLock::FrameLock() {
    published().lock.lock();
}

FrameLock::~FrameLock() {
    published().lock.unlock();
}

DirectWindows& publishedWindows(const FrameLock&) {
    return published().windows;
}

void withdrawDirectWindow(const QWidget* window) {
    const FrameLock held;
    std::erase_if(publishedWindows(held),
                  [window](const auto& direct) { return direct->window == window; });
}

} // namespace toolkit::detail
