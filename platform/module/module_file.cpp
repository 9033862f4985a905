// Where a module of the program's own is found, from the program's own file and run path.
#include "module_file.h"

#include "text/native_files.h"

#include <cstddef>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace module {
namespace {

std::string programFolder() {
    std::string folder = text::programFilePath();
    if (folder.empty()) return {};
    folder.erase(folder.rfind('/') + 1);
    return folder;
}

// The folders the dynamic loader searches for the program's own libraries, its run path among
// them. Asked of the loader rather than left to a dlopen by bare name: that is resolved against
// the run path of the object that calls dlopen, and under a sanitizer the caller is the
// sanitizer's interceptor, whose run path is not ours.
std::vector<std::string> programSearchFolders() {
    std::vector<std::string> folders;
    void* program = ::dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    if (!program) return folders;
    Dl_serinfo size{};
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof size) {
        std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
        *info = size;
        if (::dlinfo(program, RTLD_DI_SERINFO, info) == 0)
            for (unsigned i = 0; i < info->dls_cnt; ++i)
                if (info->dls_serpath[i].dls_name)
                    folders.emplace_back(info->dls_serpath[i].dls_name);
    }
    ::dlclose(program);
    return folders;
}

// A program, built or installed, finds its modules in lib/radioplayers beside its bin folder
// and has no run path, so an installed program never loads a module from a build it happens to
// share a machine with; a test of the build carries the build's module folder on its run path.
std::vector<std::string> candidates(const std::string& fileName) {
    std::vector<std::string> places;
    if (const std::string folder = programFolder(); !folder.empty()) {
        places.push_back(folder + fileName);
        places.push_back(folder + "../lib/radioplayers/" + fileName);
    }
    for (const std::string& folder : programSearchFolders())
        if (!folder.empty()) places.push_back(folder + "/" + fileName);
    places.push_back(fileName);
    return places;
}

} // namespace

void* open(const std::string& fileName, const std::function<bool(void* module)>& usable) {
    for (const std::string& candidate : candidates(fileName)) {
        const bool byName = candidate.find('/') == std::string::npos;
        if (!byName && ::access(candidate.c_str(), R_OK) != 0) continue;
        void* opened = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!opened) continue;
        if (usable(opened)) return opened;
        ::dlclose(opened);
    }
    return nullptr;
}

} // namespace module
