#pragma once
// Resident memory of this process and of every process below it (the web engine's helpers),
// from /proc, in kilobytes.
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace soak {

inline long residentKb(int pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

inline int parentOf(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    int parent = -1;
    rest >> state >> parent;
    return parent;
}

// This process plus all its descendants, but for the subtree of `excluded` (a helper whose
// memory is not the program's).
inline long treeResidentKb(int excluded = 0) {
    std::map<int, int> parents;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* e = ::readdir(proc)) {
            const int pid = std::atoi(e->d_name);
            if (pid > 0) parents[pid] = parentOf(pid);
        }
        ::closedir(proc);
    }
    const int self = ::getpid();
    long total = 0;
    for (const auto& [pid, parent] : parents) {
        int p = pid;
        while (p > 1 && p != self && p != excluded)
            p = parents.count(p) ? parents[p] : -1;
        if (p == self) total += residentKb(pid);
    }
    return total;
}

// Prints "round <n> rss_kb <self> tree_kb <tree>" at the rounds that are looked at.
inline void report(int round, int excluded = 0) {
    if (round == 1 || round % 100 == 0)
        std::printf("round %d rss_kb %ld tree_kb %ld\n", round, residentKb(::getpid()),
                    treeResidentKb(excluded));
    std::fflush(stdout);
}

} // namespace soak
