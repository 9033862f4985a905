/*
 * Keeps a settings file as a list of raw lines and finds "key = value" pairs by scanning them, so
 * lines that do not parse survive a rewrite. The constructor loads the lines, value() and flag()
 * read them, and set() changes them in memory and also records the pair. save() does not write the
 * loaded lines: it reads the file again under a lock, replays the recorded pairs on that fresh
 * copy in order, replaces the file and then adopts the result as its own lines.
 */
#include "program_settings.h"

#include "file_lock.h"
#include "text/characters.h"
#include "text/native_files.h"

namespace store {
namespace {

using Result = text::WholeFile::Result;
using Lines = std::vector<std::string>;

constexpr std::string_view blanks = " \t\r";

// The file's lines without their line feeds (a carriage return stays, and so do its bytes).
Lines linesOf(std::string_view content) {
    // "a\nb" and "a\nb\n" both give two lines: a final line feed adds no empty line.
    Lines lines;
    while (!content.empty()) {
        const auto newline = content.find('\n');
        lines.emplace_back(content.substr(0, newline));
        content =
            newline == std::string_view::npos ? std::string_view() : content.substr(newline + 1);
    }
    return lines;
}

std::string textOf(const Lines& lines) {
    // A file whose last line had no line feed gains one here.
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\n");
    return text;
}

// The key of a "key = value" line; "" for any other line.
std::string_view keyOf(std::string_view line) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    return text::trimmed(line.substr(0, equals), blanks);
}

void setLine(Lines& lines, std::string_view key, const std::string& value) {
    std::string line = std::string(key) + " = " + value;
    // Searched from the end, as value() does: changing an earlier duplicate would have no effect
    // on what is read.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (keyOf(*it) == key) {
            *it = std::move(line);
            return;
        }
    lines.push_back(std::move(line));
}

} // namespace

ProgramSettings::ProgramSettings(std::string file) : file_(std::move(file)) {
    if (file_.empty()) return;
    const text::WholeFile read = text::readFileUpTo(file_, maxSettingsBytes);
    // A missing file is no refusal, so save() with nothing set still returns true for it.
    refused_ = read.result == Result::tooLarge || read.result == Result::unreadable;
    if (read.result == Result::read) lines_ = linesOf(read.content);
}

std::string ProgramSettings::fileOf(std::string_view program) {
    return text::userConfigFile("radioplayers/" + std::string(program) + ".conf");
}

std::optional<std::string> ProgramSettings::value(std::string_view key) const {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (keyOf(*it) == key)
            return std::string(text::trimmed(it->substr(it->find('=') + 1), blanks));
    return std::nullopt;
}

bool ProgramSettings::flag(std::string_view key, bool fallback) const {
    const auto set = value(key);
    if (!set) return fallback;
    if (*set == "1" || text::equalNoCase(*set, "true")) return true;
    if (*set == "0" || text::equalNoCase(*set, "false")) return false;
    return fallback;
}

void ProgramSettings::set(std::string_view key, std::string_view value) {
    const std::string line = text::singleLine(value);
    const std::string kept(text::trimmed(line, " "));
    setLine(lines_, key, kept);
    // Recorded as already cleaned, so that save() replays the same text that lines_ holds.
    set_.emplace_back(key, kept);
    changed_ = true;
}

void ProgramSettings::setFlag(std::string_view key, bool on) {
    set(key, on ? "1" : "0");
}

bool ProgramSettings::save() {
    if (file_.empty()) return false;
    if (!changed_) return !refused_;
    // The file as it is now decides: one too large or unreadable is never written over.
    if (!text::makeFolders(file_)) return false;
    // Held from before the read until after the replacement, so that another holder's save cannot
    // fall between them and be lost.
    const FileLock lock(file_);
    if (!lock.held()) return false;
    const text::WholeFile current = text::readFileUpTo(file_, maxSettingsBytes);
    if (current.result != Result::read && current.result != Result::missing) return false;
    Lines lines = linesOf(current.content);
    for (const auto& [key, value] : set_)
        setLine(lines, key, value);
    if (!text::replaceFile(file_, textOf(lines))) return false;
    lines_ = std::move(lines);
    // Reached only after the file was replaced: a failed save keeps the pairs for the next try.
    set_.clear();
    changed_ = false;
    return true;
}

} // namespace store
