#pragma once
// Modules of the program's own (the audio engine, the directory client) are loaded when they are
// first needed rather than with the program, so that its start-up does not wait for the
// libraries they bring.
#include <dlfcn.h>

#include <functional>
#include <string>

namespace module {

// Opens the first of the places the module `fileName` may be that holds a usable one: beside
// the program's file, where the build and an install put it (lib/radioplayers beside the
// program's folder), then along the program's run path, then by bare name. `usable` is asked of
// each module opened (its entry found, its table of the build's layout); one it refuses is closed
// again. The module returned is never closed; nothing when none was usable.
void* open(const std::string& fileName, const std::function<bool(void* module)>& usable);

// The table of operations that the module `fileName` hands out from its entry `symbol`, found as
// `open` finds the module; nothing when no module of the build's `version` of `Table` is there.
template <class Table>
const Table* openTable(const std::string& fileName, const char* symbol, int version) {
    const Table* table = nullptr;
    void* opened = open(fileName, [&](void* candidate) {
        using Entry = const Table* (*)();
        auto entry = reinterpret_cast<Entry>(::dlsym(candidate, symbol));
        table = entry ? entry() : nullptr;
        return table && table->version == version;
    });
    return opened ? table : nullptr; // never unloaded
}

} // namespace module
