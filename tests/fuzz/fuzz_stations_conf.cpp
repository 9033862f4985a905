// The listener's stations.conf, read from a real file as a start of either player reads it: what
// it overrides is a known key with one word of a value, a host that carries no path, query,
// fragment or user part into the addresses it is put in, a directory base that is an http or
// https host; its warnings are few and name lines of the file in order; and the same
// file with CR LF line ends reads the same, warnings and all.
//
// The reader is private to its file and reads once per process, so this target compiles that
// file into itself and calls the reading function for each input.
#include "station_setting.cpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

// Where sanitizer reports go (sanitizer runtimes only): kept on the real standard error while
// the reader's warnings are caught.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace {

// A folder of its own as XDG_CONFIG_HOME for the whole run, removed at exit. Its stations.conf
// is a link to a memory file: rewriting a file on disk for every input would wait on the disk.
struct ConfigFolder {
    std::string root;
    std::string file;
    int memory = ::memfd_create("stations.conf", 0);
    ConfigFolder() {
        char name[] = "/tmp/fuzz_stations_conf.XXXXXX";
        if (memory < 0 || !::mkdtemp(name)) std::abort();
        root = name;
        std::filesystem::create_directories(root + "/radioplayers");
        file = root + "/radioplayers/stations.conf";
        std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(memory), file);
        ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    }
    ~ConfigFolder() {
        std::filesystem::remove_all(root);
        ::close(memory);
    }
    void write(std::string_view content) const {
        if (::ftruncate(memory, 0) != 0 ||
            ::pwrite(memory, content.data(), content.size(), 0) != ssize_t(content.size()))
            std::abort();
    }
    static ConfigFolder& folder() {
        static ConfigFolder instance;
        return instance;
    }
};

// Standard error while the file is read, caught in a memory file.
class CaughtStderr {
  public:
    CaughtStderr() {
        if (__sanitizer_set_report_fd) __sanitizer_set_report_fd(reinterpret_cast<void*>(real()));
        std::fflush(stderr);
        ::ftruncate(caught(), 0);
        ::lseek(caught(), 0, SEEK_SET);
        ::dup2(caught(), STDERR_FILENO);
    }
    ~CaughtStderr() { restore(); }
    std::string text() {
        restore();
        std::string out(std::size_t(::lseek(caught(), 0, SEEK_END)), '\0');
        if (::pread(caught(), out.data(), out.size(), 0) != ssize_t(out.size())) out.clear();
        return out;
    }

  private:
    void restore() {
        std::fflush(stderr);
        ::dup2(real(), STDERR_FILENO);
    }
    static std::intptr_t real() {
        static const int fd = ::dup(STDERR_FILENO);
        return fd;
    }
    static int caught() {
        static const int fd = ::memfd_create("stderr", 0);
        return fd;
    }
};

struct Reading {
    stations::Overrides overrides;
    std::string warnings;
};

Reading readFile(std::string_view content) {
    ConfigFolder::folder().write(content);
    CaughtStderr caught;
    Reading reading;
    reading.overrides = stations::readOverrides();
    reading.warnings = caught.text();
    return reading;
}

bool hasAny(std::string_view text, std::string_view bytes) {
    return text.find_first_of(bytes) != std::string_view::npos;
}

bool hasBlankOrControl(std::string_view value) {
    for (const unsigned char c : value)
        if (c <= ' ' || c == 0x7f) return true;
    return false;
}

void checkOverride(std::string_view key, std::string_view value) {
    if (!stations::knownSetting(key) || value.empty() || hasBlankOrControl(value)) __builtin_trap();
    if (key.starts_with("host") && hasAny(value, "/?#@%\\")) __builtin_trap();
    if (key.starts_with("directory")) {
        const auto scheme = value.find("://");
        if (scheme == std::string_view::npos) __builtin_trap();
        const std::string_view name = value.substr(0, scheme);
        if (name != "http" && name != "https") __builtin_trap();
        std::string_view host = value.substr(scheme + 3);
        if (host.ends_with('/')) host.remove_suffix(1);
        if (host.empty() || hasAny(host, "/?#@%\\")) __builtin_trap();
    }
}

std::size_t linesIn(std::string_view content) {
    std::size_t lines = 0;
    for (std::size_t at = 0; at < content.size(); ++lines) {
        const auto newline = content.find('\n', at);
        at = newline == std::string_view::npos ? content.size() : newline + 1;
    }
    return lines;
}

// "<file>:<line>: ..." for a line, "<file>: ..." for the rest; a bounded number in all.
void checkWarnings(std::string_view warnings, std::string_view content, const std::string& file) {
    std::size_t count = 0;
    long lastLine = 0;
    bool summed = false;
    while (!warnings.empty()) {
        const auto newline = warnings.find('\n');
        if (newline == std::string_view::npos || summed) __builtin_trap();
        std::string_view warning = warnings.substr(0, newline);
        warnings.remove_prefix(newline + 1);
        if (++count > std::size_t(stations::maxLineWarnings) + 1) __builtin_trap();
        if (!warning.starts_with(file + ":")) __builtin_trap();
        warning.remove_prefix(file.size() + 1);
        if (warning.starts_with(" ")) {
            summed = true;
            continue;
        }
        const long line = std::strtol(std::string(warning).c_str(), nullptr, 10);
        if (line <= lastLine || std::size_t(line) > linesIn(content)) __builtin_trap();
        lastLine = line;
    }
}

std::string withCrLf(std::string_view content) {
    std::string out;
    for (const char c : content) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const Reading plain = readFile(content);
    for (const auto& [key, value] : plain.overrides)
        checkOverride(key, value);
    checkWarnings(plain.warnings, content, ConfigFolder::folder().file);
    const Reading crLf = readFile(withCrLf(content));
    if (crLf.overrides != plain.overrides || crLf.warnings != plain.warnings) __builtin_trap();
    return 0;
}
