#pragma once
// The directory client's operations as a table of functions: the client lives in a module of
// its own (Qt Network, with the Kerberos, GSSAPI and proxy libraries it brings), loaded when the
// first search or report is made, so that a program's start-up does not relocate them.
// A search or report crosses over as a handle the module made and alone looks into.
#include "directory/directory.h"
#include "directory/favicons.h"

namespace directory::loader {

struct ClientTable {
    int version;
    void* (*startSearch)(const Settings& settings, const std::string& name,
                         std::function<void()> finished);
    void (*endSearch)(void* search);
    bool (*searchFinished)(const void* search);
    Result (*searchResult)(const void* search);
    void* (*startClickReport)(const Settings& settings, const std::string& server,
                              const std::string& uuid, std::function<void()> finished);
    void (*endClickReport)(void* report);
    bool (*clickReportFinished)(const void* report);
    void* (*startFavicons)(const std::string& folder, const std::string& userAgent,
                           std::function<void()> fetched);
    void (*endFavicons)(void* favicons);
    std::string (*faviconFileFor)(void* favicons, const std::string& address);
};

// Names the table's layout: a program and a module of different builds do not mix.
inline constexpr int tableVersion = 2;
inline constexpr const char* tableSymbol = "radio_directory_client_table";

} // namespace directory::loader
