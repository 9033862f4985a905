#pragma once
// Resident memory of a process and all its descendants (the web engine's helper processes).
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace webview_bench {

struct ProcessMemory {
    std::string kind; // the program's name, or the engine process's --type
    std::int64_t rssKiB = 0, pssKiB = 0;
};

struct TreeMemory {
    int processes = 0;
    std::int64_t rssKiB = 0; // summed resident set sizes
    std::int64_t pssKiB = 0; // summed proportional sizes: shared pages counted once overall
    std::vector<ProcessMemory> each;
};

TreeMemory treeMemory(pid_t root);

} // namespace webview_bench
