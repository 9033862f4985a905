/*
 * Keeps one entry per heard player, the latest to start last, and signals only when the last
 * entry's handle is no longer the one it was.
 */
#include "heard_stream.h"

#include <algorithm>

namespace webview {

HeardStream& HeardStream::instance() {
    // Never destroyed: players may still report while the process ends.
    static auto* registry = new HeardStream;
    return *registry;
}

void HeardStream::set(const QObject* player, audio::Handle handle) {
    audio::Handle before = current();
    auto same = [player](const auto& entry) { return entry.first == player; };
    auto it = std::find_if(heard_.begin(), heard_.end(), same);
    if (it != heard_.end() && it->second == handle) return;
    // A new handle moves its player to the back; when the last one stops, the player before it is
    // current again.
    if (it != heard_.end()) heard_.erase(it);
    if (handle) heard_.emplace_back(player, handle);
    if (current() != before) emit changed();
}

audio::Handle HeardStream::current() const {
    return heard_.empty() ? 0 : heard_.back().second;
}

} // namespace webview
