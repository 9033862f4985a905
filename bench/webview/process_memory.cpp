#include "process_memory.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace webview_bench {
namespace {

pid_t parentOf(const std::filesystem::path& proc) {
    std::ifstream stat(proc / "stat");
    std::string line;
    std::getline(stat, line);
    // The command name is in parentheses and may hold blanks; the fields after it are fixed.
    auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

std::int64_t field(const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name, 0) == 0) return std::stoll(line.substr(name.size()));
    }
    return 0;
}

std::string kindOf(const std::filesystem::path& proc) {
    std::ifstream in(proc / "cmdline");
    std::string arg, name;
    while (std::getline(in, arg, '\0')) {
        if (name.empty()) name = std::filesystem::path(arg).filename().string();
        if (arg.rfind("--type=", 0) == 0) return name + " " + arg.substr(7);
    }
    return name;
}

} // namespace

TreeMemory treeMemory(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        children.emplace(parentOf(entry.path()), pid_t(std::stol(name)));
    }
    TreeMemory total;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        pid_t pid = pending.back();
        pending.pop_back();
        std::filesystem::path proc = "/proc/" + std::to_string(pid);
        ProcessMemory one{kindOf(proc), field(proc / "status", "VmRSS:"),
                          field(proc / "smaps_rollup", "Pss:")};
        ++total.processes;
        total.rssKiB += one.rssKiB;
        total.pssKiB += one.pssKiB;
        total.each.push_back(std::move(one));
        auto [from, to] = children.equal_range(pid);
        for (auto it = from; it != to; ++it)
            pending.push_back(it->second);
    }
    return total;
}

} // namespace webview_bench
