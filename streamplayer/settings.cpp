#include "settings.h"

#include "controls.h"
#include "numbers.h"
#include "state.h"

#include "text/characters.h"
#include "text/cp1251.h"
#include "text/native_files.h"
#include "toolkit/toolkit.h"

#include <optional>

namespace streamplayer {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view lineEnd = "\r\n";

// Blanks around keys and values: spaces and tabs alone.
constexpr std::string_view blanks = " \t";

std::string_view trimLeft(std::string_view s) {
    return text::trimmedLeft(s, blanks);
}

std::string_view trimRight(std::string_view s) {
    return text::trimmedRight(s, blanks);
}

SettingsEntry parseLine(std::string_view line) {
    SettingsEntry entry;
    if (line.front() == ';') {
        entry.kind = SettingsEntry::Kind::comment;
        line.remove_prefix(1);
        if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        entry.key = line;
    } else if (line.front() == '[') {
        entry.kind = SettingsEntry::Kind::section;
        line.remove_prefix(1);
        entry.key = line.substr(0, line.find(']'));
    } else {
        entry.kind = SettingsEntry::Kind::pair;
        const auto equals = line.find('=');
        entry.key = trimRight(line.substr(0, equals));
        if (equals != std::string_view::npos) entry.value = trimLeft(line.substr(equals + 1));
    }
    return entry;
}

SettingsFile& file() {
    return state().settingsFile;
}

// The first pair of the top section with this key, or nullptr.
SettingsEntry* findPair(std::string_view key) {
    for (auto& entry : file().document.entries) {
        if (entry.kind == SettingsEntry::Kind::section) break;
        if (entry.kind == SettingsEntry::Kind::pair && settingsKeysMatch(entry.key, key))
            return &entry;
    }
    return nullptr;
}

// Where a new pair of the top section goes: before the first section line.
std::vector<SettingsEntry>::iterator endOfTopSection() {
    auto& entries = file().document.entries;
    auto it = entries.begin();
    while (it != entries.end() && it->kind != SettingsEntry::Kind::section)
        ++it;
    return it;
}

std::string toFileText(std::string_view programText) {
    return file().document.utf8 ? bytesToUtf8(programText) : std::string(programText);
}

std::string fromFileText(std::string_view fileText) {
    return file().document.utf8 ? utf8ToBytes(fileText) : std::string(fileText);
}

void save() {
    const auto& f = file();
    if (!f.replaceable) return;
    // Written beside the old file and renamed over it, so a crash or a full disk never leaves
    // a half-written file; a read-only file is refused. Failures are silent, as every
    // settings failure is.
    text::replaceFile(f.name, formatSettings(f.document));
}

} // namespace

SettingsDocument parseSettings(std::string_view bytes) {
    SettingsDocument document;
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark) {
        document.utf8 = true;
        bytes.remove_prefix(byteOrderMark.size());
    }
    while (!bytes.empty()) {
        const auto end = bytes.find_first_of("\r\n");
        const auto line = trimLeft(bytes.substr(0, end));
        if (!line.empty()) document.entries.push_back(parseLine(line));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end);
        while (!bytes.empty() && (bytes.front() == '\r' || bytes.front() == '\n'))
            bytes.remove_prefix(1);
    }
    return document;
}

std::string formatSettings(const SettingsDocument& document) {
    std::string out;
    if (document.utf8) out.append(byteOrderMark).append(lineEnd);
    for (const auto& entry : document.entries) {
        switch (entry.kind) {
        case SettingsEntry::Kind::section:
            out.append("[").append(entry.key).append("]");
            break;
        case SettingsEntry::Kind::comment:
            out.append("; ").append(entry.key);
            break;
        case SettingsEntry::Kind::pair:
            out.append(entry.key).append(" = ").append(entry.value);
        }
        out.append(lineEnd);
    }
    // A plain file whose first entry begins with the mark's bytes would be read back as UTF-8,
    // and the program's keys would then no longer be found. An empty first line keeps it plain
    // (empty lines are dropped on reading, so every entry stays as it was).
    if (!document.utf8 && out.starts_with(byteOrderMark)) out.insert(0, lineEnd);
    return out;
}

bool settingsKeysMatch(std::string_view a, std::string_view b) {
    return text::equalNoCase(a, b);
}

std::string bytesToUtf8(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        text::appendUtf8(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string utf8ToBytes(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += char(lead);
            continue;
        }
        // Only C2 xx and C3 xx stand for U+0080..U+00FF; anything else is either malformed or
        // a character beyond U+00FF.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size()) return {};
        const auto trail = static_cast<unsigned char>(utf8[i + 1]);
        if ((trail & 0xC0) != 0x80) return {};
        out += char((lead & 0x1F) << 6 | (trail & 0x3F));
        ++i;
    }
    return out;
}

std::string volumeKey() {
    return text::cp("Громкость");
}

std::string pathKey() {
    return text::cp("Путь");
}

std::string positionKey() {
    return text::cp("Позиция");
}

std::string missingValue() {
    return text::cp("Нет");
}

bool openSettings(const std::string& fileName) {
    closeSettings();
    auto& f = file();
    f.open = true;
    f.name = fileName;
    const auto content = text::readWholeFile(fileName, maxSettingsBytes);
    if (!content) {
        f.replaceable = !text::fileExists(fileName);
        return false;
    }
    f.document = parseSettings(*content);
    return true;
}

std::string readSetting(const std::string& key, const std::string& defaultText) {
    if (!file().open) return defaultText;
    const SettingsEntry* pair = findPair(toFileText(key));
    if (!pair) return defaultText;
    return fromFileText(trimRight(trimLeft(pair->value)));
}

void writeSetting(const std::string& key, const std::string& value) {
    auto& f = file();
    if (!f.open) return;
    const std::string fileKey = toFileText(key);
    if (SettingsEntry* pair = findPair(fileKey)) {
        pair->key = fileKey;
        pair->value = toFileText(value);
    } else {
        f.document.entries.insert(endOfTopSection(), SettingsEntry{SettingsEntry::Kind::pair,
                                                                   fileKey, toFileText(value)});
    }
    f.changed = true;
}

void closeSettings() {
    auto& f = file();
    if (f.open && f.changed) save();
    f = SettingsFile{};
}

void saveSettingsOfClose() {
    openSettings(settingsFileName);
    writeSetting(volumeKey(), text::storedText(toolkit::text(control::volumeLabel)));
    writeSetting(pathKey(), text::storedText(state().chosenFile));
    writeSetting(positionKey(), decimalText(toolkit::listSelection(control::trackList)));
    closeSettings();
}

} // namespace streamplayer
