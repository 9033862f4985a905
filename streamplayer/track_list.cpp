#include "track_list.h"

#include "controls.h"
#include "state.h"
#include "track_order.h"

#include "text/characters.h"
#include "text/native_files.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace streamplayer {
namespace {

std::size_t afterLastSeparator(std::string_view path) {
    const auto separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

// Names that are no UTF-8 whole look alike in the list; their own names tell them apart.
void sortByName(std::vector<text::FolderEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (comesBefore(a.name, b.name)) return true;
        if (comesBefore(b.name, a.name)) return false;
        return a.nativeName < b.nativeName;
    });
}

} // namespace

std::string folderPart(std::string_view path) {
    return std::string(path.substr(0, afterLastSeparator(path)));
}

std::string fileNamePart(std::string_view path) {
    auto name = path.substr(afterLastSeparator(path));
    if (!name.empty() && name.front() == '"') name.remove_prefix(1);
    return std::string(name.substr(0, name.find('"')));
}

bool isPlayableName(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string ending = text::asciiLowered(name.substr(name.size() - 4));
    constexpr std::array<std::string_view, 3> playable{".wav", ".mp3", ".mid"};
    for (const auto p : playable)
        if (ending == p) return true;
    return false;
}

void scanPlaylistFolder() {
    auto& s = state();
    s.trackCount = 0;
    s.trackNativeNames.clear();
    const std::string folder = folderPart(s.chosenFile);
    toolkit::setText(control::folderLabel, folder);
    toolkit::listClear(control::trackList);
    std::vector<text::FolderEntry> found;
    const bool listed = text::listFolderEntries(folder, [&](const text::FolderEntry& entry) {
        const std::string& name = entry.name;
        if (name == "." || name == ".." || !isPlayableName(name)) return;
        found.push_back(entry);
    });
    sortByName(found);
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& entry : found) {
        names.push_back(std::move(entry.name));
        s.trackNativeNames.push_back(std::move(entry.nativeName));
        ++s.trackCount;
    }
    // All at once: the list lays out once, not once an entry.
    toolkit::listAddAll(control::trackList, names);
    // Selecting once at the end leaves the list as selecting after every entry would: the
    // entry is selected as soon as the list holds it, and selecting raises no event.
    if (listed) toolkit::listSelect(control::trackList, s.trackIndex);
}

std::string entryNativePath(int index) {
    const auto& names = state().trackNativeNames;
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return {};
    return toolkit::text(control::folderLabel) + names[index];
}

} // namespace streamplayer
