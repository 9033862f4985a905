#include "walk.h"

#include "entry_address.h"

#include <utility>

namespace playlist {

Walk::Walk(std::string address, Limits limits) : limits_(limits) {
    seen_.insert(address);
    pending_.push_back({std::move(address), 0});
}

std::optional<Step> Walk::next() {
    if (pending_.empty() || handedOut_ >= limits_.maxTries) return std::nullopt;
    Step step = std::move(pending_.front());
    pending_.pop_front();
    lastDepth_ = step.depth;
    ++handedOut_;
    return step;
}

void Walk::expand(std::string_view finalAddress, Kind kind, std::string_view body) {
    seen_.insert(std::string(finalAddress));
    if (lastDepth_ >= limits_.maxDepth) return;
    std::deque<Step> entries;
    std::size_t taken = 0;
    for (const auto& entry : parse(kind, body)) {
        if (taken++ >= limits_.maxEntries) break;
        auto address = entryAddress(finalAddress, entry);
        if (!address || !seen_.insert(*address).second) continue;
        entries.push_back({std::move(*address), lastDepth_ + 1});
    }
    pending_.insert(pending_.begin(), std::make_move_iterator(entries.begin()),
                    std::make_move_iterator(entries.end()));
}

std::string_view wholeLines(std::string_view body, bool cut) {
    if (!cut) return body;
    auto end = body.find_last_of("\r\n");
    return end == std::string_view::npos ? std::string_view() : body.substr(0, end + 1);
}

} // namespace playlist
