#include "registry.h"

namespace audio::detail {

Handle Registry::add(std::shared_ptr<Stream> stream) {
    std::lock_guard guard(lock_);
    Handle handle = next_++;
    while (handle == 0 || streams_.count(handle))
        handle = next_++; // after 2^32 opens
    streams_.emplace(handle, std::move(stream));
    return handle;
}

std::shared_ptr<Stream> Registry::find(Handle handle) const {
    if (handle == 0) return nullptr;
    std::lock_guard guard(lock_);
    const auto it = streams_.find(handle);
    return it == streams_.end() ? nullptr : it->second;
}

std::shared_ptr<Stream> Registry::take(Handle handle) {
    if (handle == 0) return nullptr;
    std::lock_guard guard(lock_);
    const auto it = streams_.find(handle);
    if (it == streams_.end()) return nullptr;
    auto stream = std::move(it->second);
    streams_.erase(it);
    return stream;
}

} // namespace audio::detail
