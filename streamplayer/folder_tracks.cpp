#include "folder_tracks.h"

#include "track_list.h"
#include "track_order.h"

#include "process/freed_memory.h"
#include "text/characters.h"
#include "text/native_files.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace streamplayer {
namespace {

// Names are put in order a part at a time on a worker thread while the folder is still being
// read (reading a folder of many thousand files is mostly the system's own time), and the
// parts merged at the end.
constexpr std::size_t namesInPart = 8192;

OrderedNames orderPart(toolkit::PackedTexts nativeNames) {
    toolkit::PackedTexts names;
    names.reserve(nativeNames.size(), nativeNames.totalBytes());
    std::map<std::size_t, std::string> unspelt;
    std::string name;
    for (std::size_t i = 0; i < nativeNames.size(); ++i) {
        name.clear();
        if (!text::appendWellFormedUtf8(name, nativeNames[i])) unspelt.emplace(i, nativeNames[i]);
        names.add(name);
    }
    return orderNames(std::move(names), std::move(unspelt));
}

// The parts read so far, for the thread that orders them.
class Parts {
  public:
    void add(toolkit::PackedTexts part) {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(part));
        added_.notify_one();
    }
    void end() {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        added_.notify_one();
    }
    // The next part; none once they have all been taken.
    std::optional<toolkit::PackedTexts> take() {
        std::unique_lock lock(mutex_);
        added_.wait(lock, [this] { return ended_ || !waiting_.empty(); });
        if (waiting_.empty()) return std::nullopt;
        toolkit::PackedTexts part = std::move(waiting_.front());
        waiting_.pop_front();
        return part;
    }

  private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::deque<toolkit::PackedTexts> waiting_;
    bool ended_ = false;
};

OrderedNames orderAll(Parts& parts) {
    std::vector<OrderedNames> ordered;
    while (auto part = parts.take())
        ordered.push_back(orderPart(std::move(*part)));
    return mergeOrdered(std::move(ordered));
}

} // namespace

FolderTracks listFolderTracks(const std::string& folder) {
    Parts parts;
    // Deferred, should no thread be had: it then orders them all once the folder is read.
    auto ordered =
        std::async(std::launch::async | std::launch::deferred, orderAll, std::ref(parts));
    toolkit::PackedTexts part;
    FolderTracks tracks;
    tracks.listed = text::listFolderNativeNames(folder, [&](std::string_view native) {
        // A name's last four characters are ASCII in program text exactly when they are in
        // the native name: the name is looked at before it is made program text.
        if (native == "." || native == ".." || !isPlayableName(native)) return;
        part.add(native);
        if (part.size() == namesInPart) parts.add(std::exchange(part, {}));
    });
    if (!part.empty()) parts.add(std::move(part));
    parts.end();
    {
        OrderedNames all = ordered.get();
        tracks.names = std::move(all.names);
        for (auto& [index, native] : all.unspelt)
            tracks.nativeNames.emplace(int(index), std::move(native));
    }
    // The parts, their keys and the names as the folder gave them are gone: the list keeps
    // only its names.
    process::returnFreedMemory();
    return tracks;
}

} // namespace streamplayer
