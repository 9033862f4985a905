// The history of titles heard, a file that both players and the listener may have written: read
// from any bytes, each title is one clean line of program text with a title; a title appended
// comes first, what was listed stays listed after it, and the file's own lines stay the bytes
// they were; the same title again changes nothing.
#include "store/history.h"
#include "text/characters.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using store::HeardTitle;

// A folder of its own for the whole run, in memory where the machine has such a folder: each
// append is written crash-safe, and a disk would make every input wait for it.
struct Folder {
    std::string root;
    std::string file;
    Folder() {
        std::string name = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        name += "/fuzz_history.XXXXXX";
        if (!::mkdtemp(name.data())) std::abort();
        root = name;
        file = root + "/history.tsv";
    }
    ~Folder() { std::filesystem::remove_all(root); }
    static const Folder& folder() {
        static const Folder instance;
        return instance;
    }
};

std::string fileContent(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t linesIn(std::string_view content) {
    std::size_t lines = 0;
    for (std::size_t at = 0; at < content.size(); ++lines) {
        const auto newline = content.find('\n', at);
        at = newline == std::string_view::npos ? content.size() : newline + 1;
    }
    return lines;
}

bool cleanField(std::string_view field) {
    if (text::wellFormedUtf8(field) != field || text::singleLine(field) != field) return false;
    return text::trimmed(field, " ") == field;
}

void checkListed(const std::vector<HeardTitle>& titles, std::string_view content) {
    if (titles.size() > linesIn(content)) __builtin_trap();
    for (const HeardTitle& heard : titles)
        if (heard.title.empty() || !cleanField(heard.time) || !cleanField(heard.station) ||
            !cleanField(heard.title))
            __builtin_trap();
}

// Whether the newest title of this station in the list is this one.
bool newestOfStation(const std::vector<HeardTitle>& newestFirst, const HeardTitle& heard) {
    for (const HeardTitle& listed : newestFirst)
        if (listed.station == heard.station) return listed.title == heard.title;
    return false;
}

void checkAppend(store::History& history, const std::vector<HeardTitle>& before,
                 std::string_view content) {
    // Given with a tab, a line end and blanks around, kept as one clean line.
    const HeardTitle given{"2024-05-06 07:08:09", " Радио\t1 ", "Песня\r\nдва "};
    const HeardTitle kept{"2024-05-06 07:08:09", "Радио 1", "Песня  два"};
    const bool again = newestOfStation(before, kept);
    if (!history.append(given)) __builtin_trap();
    const std::string written = fileContent(history.file());
    const std::vector<HeardTitle> after = history.newestFirst();
    if (again) {
        if (written != content || after != before) __builtin_trap();
        return;
    }
    if (after.empty() || after.front() != kept || after.size() > store::maxHistoryLines)
        __builtin_trap();
    if (!std::equal(after.begin() + 1, after.end(), before.begin(),
                    before.begin() + std::ptrdiff_t(std::min(before.size(), after.size() - 1))))
        __builtin_trap();
    if (linesIn(content) < store::maxHistoryLines) {
        // Nothing passed over is lost: the old bytes come first, as they were.
        if (after.size() != before.size() + 1 || !written.starts_with(content)) __builtin_trap();
    }
    // Heard once more, nothing changes.
    if (!history.append(given) || fileContent(history.file()) != written) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::string& file = Folder::folder().file;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(content.data(), std::streamsize(content.size()));
    store::History history(file);
    const std::vector<HeardTitle> before = history.newestFirst();
    checkListed(before, content);
    checkAppend(history, before, content);
    checkListed(history.newestFirst(), fileContent(file));
    return 0;
}
