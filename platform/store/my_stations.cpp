#include "my_stations.h"

#include "file_lock.h"
#include "m3u_lines.h"
#include "text/characters.h"
#include "text/native_files.h"

#include <functional>
#include <sys/stat.h>

namespace store {
namespace {

using Entries = std::vector<m3u::Entry>;
// A change of the file's text: its new text, or nothing when there is nothing to change.
using Edit = std::function<std::optional<std::string>(const std::string&)>;

constexpr std::string_view addressBlanks = " \t\r";

ListResult resultOf(text::WholeFile::Result read) {
    switch (read) {
    case text::WholeFile::Result::tooLarge:
        return ListResult::tooLarge;
    case text::WholeFile::Result::unreadable:
        return ListResult::unreadable;
    default:
        return ListResult::done;
    }
}

// Reads the file as it is on disk under its lock, edits it and replaces it. A file that is too
// large or cannot be read is never written over: the listener's list may be in it.
ListResult changeFile(const std::string& file, bool mayCreate, const Edit& edit) {
    if (file.empty()) return ListResult::noFolder;
    if (mayCreate && !text::makeFolders(file)) return ListResult::notWritten;
    const FileLock lock(file);
    if (!lock.held())
        return text::fileExists(file) || mayCreate ? ListResult::notWritten : ListResult::unchanged;
    const text::WholeFile current = text::readFileUpTo(file, maxMyStationsBytes);
    if (const ListResult refused = resultOf(current.result); refused != ListResult::done)
        return refused;
    const auto changed = edit(current.content);
    if (!changed) return ListResult::unchanged;
    return text::replaceFile(file, *changed) ? ListResult::done : ListResult::notWritten;
}

const m3u::Entry* listedWith(const Entries& entries, std::string_view address) {
    address = text::trimmed(address, addressBlanks);
    for (const m3u::Entry& entry : entries)
        if (entry.listed && entry.address == address) return &entry;
    return nullptr;
}

// A station as the file keeps it; nothing for an address the players may not open.
std::optional<Station> keptStation(const Station& station) {
    const std::string address(text::trimmed(station.address, addressBlanks));
    if (!isStationAddress(address)) return std::nullopt;
    const std::string name = text::singleLine(station.name);
    const std::string_view kept = text::trimmed(name, " ");
    return Station{kept.empty() ? address : std::string(kept), address};
}

std::optional<std::string> withAdded(const std::string& m3u, const Station& station) {
    if (listedWith(m3u::entriesOf(m3u), station.address)) return std::nullopt;
    const std::string_view lineEnd = m3u::lineEndOf(m3u);
    std::string out = m3u;
    if (out.empty()) out = "#EXTM3U" + std::string(lineEnd);
    if (out.back() != '\n') out += lineEnd;
    return out + m3u::entryLines(station, lineEnd);
}

std::optional<std::string> withRemoved(const std::string& m3u, std::string_view address) {
    const Entries entries = m3u::entriesOf(m3u);
    const m3u::Entry* entry = listedWith(entries, address);
    if (!entry) return std::nullopt;
    return m3u.substr(0, entry->begin) + m3u.substr(entry->end);
}

// The lines of an entry, ended by a line end even where the file's last line has none.
std::string linesOf(const std::string& m3u, const m3u::Entry& entry) {
    std::string lines = m3u.substr(entry.begin, entry.end - entry.begin);
    if (lines.back() != '\n') lines += m3u::lineEndOf(m3u);
    return lines;
}

// Swaps the entry with its listed neighbour; the lines between the two stay where they are.
std::optional<std::string> withMoved(const std::string& m3u, std::string_view address, int step) {
    const Entries entries = m3u::entriesOf(m3u);
    const m3u::Entry* entry = listedWith(entries, address);
    if (!entry || step == 0) return std::nullopt;
    const m3u::Entry* neighbour = nullptr;
    for (const m3u::Entry& other : entries) {
        if (!other.listed) continue;
        if (step < 0 && other.end <= entry->begin) neighbour = &other; // the last above
        if (step > 0 && other.begin >= entry->end && !neighbour) neighbour = &other;
    }
    if (!neighbour) return std::nullopt;
    const m3u::Entry& upper = step < 0 ? *neighbour : *entry;
    const m3u::Entry& lower = step < 0 ? *entry : *neighbour;
    return m3u.substr(0, upper.begin) + linesOf(m3u, lower) +
           m3u.substr(upper.end, lower.begin - upper.end) + linesOf(m3u, upper) +
           m3u.substr(lower.end);
}

} // namespace

std::string myStationsFile() {
    const std::string folder = text::userDataFolder("radioplayers/");
    return folder.empty() ? std::string() : folder + "my-stations.m3u";
}

MyStations::MyStations() : MyStations(myStationsFile()) {}

MyStations::MyStations(std::string file) : file_(std::move(file)) {}

std::optional<MyStations::FileStamp> MyStations::stampOf(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(st.st_dev),
                     static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size),
                     st.st_mtim.tv_sec,
                     st.st_mtim.tv_nsec,
                     st.st_ctim.tv_sec,
                     st.st_ctim.tv_nsec};
}

std::vector<Station> MyStations::stations(ListResult* result) {
    if (file_.empty()) {
        if (result) *result = ListResult::noFolder;
        return {};
    }
    // Looked at before the file is read: a change in between reads it again next time.
    const auto stamp = stampOf(file_);
    if (!stamp || stamp != stamp_) {
        const text::WholeFile current = text::readFileUpTo(file_, maxMyStationsBytes);
        read_ = resultOf(current.result);
        listed_ = listedStations(current.content);
        stamp_ = stamp;
    }
    if (result) *result = read_;
    return listed_;
}

ListResult MyStations::add(const Station& station) {
    const auto kept = keptStation(station);
    if (!kept) return ListResult::unchanged;
    stamp_.reset();
    return changeFile(file_, true, [&](const std::string& m3u) { return withAdded(m3u, *kept); });
}

ListResult MyStations::remove(std::string_view address) {
    stamp_.reset();
    return changeFile(file_, false,
                      [&](const std::string& m3u) { return withRemoved(m3u, address); });
}

ListResult MyStations::move(std::string_view address, int step) {
    stamp_.reset();
    return changeFile(file_, false,
                      [&](const std::string& m3u) { return withMoved(m3u, address, step); });
}

} // namespace store
