#include "history.h"

#include "file_lock.h"
#include "text/characters.h"
#include "text/native_files.h"

#include <algorithm>
#include <ctime>
#include <optional>

namespace store {
namespace {

using Result = text::WholeFile::Result;

// The file's lines, the oldest first, without their line ends; the first line of a text cut
// from a longer file's end is a part of one and left out.
std::vector<std::string_view> linesOf(std::string_view content, bool fromEnd) {
    std::vector<std::string_view> lines;
    if (fromEnd) {
        const auto newline = content.find('\n');
        content =
            newline == std::string_view::npos ? std::string_view() : content.substr(newline + 1);
    }
    while (!content.empty()) {
        const auto newline = content.find('\n');
        lines.push_back(content.substr(0, newline));
        content =
            newline == std::string_view::npos ? std::string_view() : content.substr(newline + 1);
    }
    return lines;
}

// A field as the file keeps it: one line of program text, no tab.
std::string fieldOf(std::string_view text) {
    const std::string line = text::singleLine(text);
    return std::string(text::trimmed(line, " "));
}

// The entry a line holds: three fields between two tabs, a title that is not blank.
std::optional<HeardTitle> entryOf(std::string_view line) {
    line = text::trimmedRight(line, "\r");
    const auto first = line.find('\t');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = line.find('\t', first + 1);
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos)
        return std::nullopt;
    HeardTitle heard{fieldOf(line.substr(0, first)),
                     fieldOf(line.substr(first + 1, second - first - 1)),
                     fieldOf(line.substr(second + 1))};
    if (heard.title.empty()) return std::nullopt;
    return heard;
}

// What the file holds now, the newest lines of a larger one only.
struct Lines {
    text::WholeFile file;
    std::vector<std::string_view> lines;
};

void readLines(const std::string& path, Lines& out) {
    // One byte more than is kept tells a longer file, whose first line read is then a part.
    out.file = text::readFileEnd(path, maxHistoryBytes + 1);
    if (out.file.result != Result::read) return;
    out.lines = linesOf(out.file.content, out.file.content.size() > maxHistoryBytes);
}

bool sameAsNewest(const std::vector<std::string_view>& lines, const HeardTitle& heard) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (const auto entry = entryOf(*line); entry && entry->station == heard.station)
            return entry->title == heard.title;
    return false;
}

} // namespace

std::string historyFile() {
    return text::userStateFile("radioplayers/history.tsv");
}

std::string timeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char written[32] = {};
    if (!::localtime_r(&now, &local)) return {};
    std::strftime(written, sizeof written, "%Y-%m-%d %H:%M:%S", &local);
    return written;
}

History::History() : History(historyFile()) {}

History::History(std::string file) : file_(std::move(file)) {}

bool History::append(std::string_view station, std::string_view title) {
    return append(HeardTitle{timeNow(), std::string(station), std::string(title)});
}

bool History::append(const HeardTitle& given) {
    const HeardTitle heard{fieldOf(given.time), fieldOf(given.station), fieldOf(given.title)};
    if (file_.empty() || heard.title.empty() || !text::makeFolders(file_)) return false;
    const FileLock lock(file_);
    if (!lock.held()) return false;
    Lines current;
    readLines(file_, current);
    // A file that cannot be read is not written over: it may be the listener's own.
    if (current.file.result != Result::read && current.file.result != Result::missing) return false;
    if (sameAsNewest(current.lines, heard)) return true;
    const std::size_t kept = std::min(current.lines.size(), maxHistoryLines - 1);
    std::string out;
    for (auto line = current.lines.end() - static_cast<std::ptrdiff_t>(kept);
         line != current.lines.end(); ++line)
        out.append(*line).append("\n");
    out += heard.time + "\t" + heard.station + "\t" + heard.title + "\n";
    return text::replaceFile(file_, out);
}

std::vector<HeardTitle> History::newestFirst() const {
    std::vector<HeardTitle> titles;
    if (file_.empty()) return titles;
    Lines current;
    readLines(file_, current);
    for (auto line = current.lines.rbegin(); line != current.lines.rend(); ++line)
        if (auto entry = entryOf(*line)) titles.push_back(std::move(*entry));
    return titles;
}

bool History::clear() {
    if (file_.empty()) return false;
    const FileLock lock(file_);
    if (!text::fileExists(file_)) return true;
    // A folder or a device in its place is not replaced, and clear() says so.
    return lock.held() && text::replaceFile(file_, "");
}

} // namespace store
