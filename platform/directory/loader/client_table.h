#pragma once
// The directory client's operations as a table of functions: the client lives in a module of
// its own (Qt Network, with the Kerberos, GSSAPI and proxy libraries it brings), loaded when the
// first search or report is made, so that a program's start-up does not relocate them.
// A search or report crosses over as a handle the module made and alone looks into.
#include "directory/directory.h"
#include "directory/favicons.h"

#include <functional>
#include <string>

// Every operation that crosses into the module, once; the table and the module's entry are both
// made from this list, so that an operation the entry lacks or gives another type to does not
// compile. The programs' side (lazy_client.cpp) calls them through the table by name.
//   X(result, name, (parameters))
#define RADIO_DIRECTORY_CLIENT_OPERATIONS(X)                                                       \
    X(void*, startSearch,                                                                          \
      (const Settings& settings, const std::string& name, std::function<void()> finished))         \
    X(void, endSearch, (void* search))                                                             \
    X(bool, searchFinished, (const void* search))                                                  \
    X(Result, searchResult, (const void* search))                                                  \
    X(void*, startClickReport,                                                                     \
      (const Settings& settings, const std::string& server, const std::string& uuid,               \
       std::function<void()> finished))                                                            \
    X(void, endClickReport, (void* report))                                                        \
    X(bool, clickReportFinished, (const void* report))                                             \
    X(void*, startFavicons,                                                                        \
      (const std::string& folder, const std::string& userAgent, std::function<void()> fetched))    \
    X(void, endFavicons, (void* favicons))                                                         \
    X(std::string, faviconFileFor, (void* favicons, const std::string& address))

namespace directory::loader {

// Names the table's layout: a program and a module of different builds do not mix. A row
// added, removed, moved or retyped in the list is a new layout.
inline constexpr int tableVersion = 2;
inline constexpr const char* tableSymbol = "radio_directory_client_table";

struct ClientTable {
    int version;
#define RADIO_DIRECTORY_TABLE_ENTRY(result, name, parameters) result(*name) parameters;
    RADIO_DIRECTORY_CLIENT_OPERATIONS(RADIO_DIRECTORY_TABLE_ENTRY)
#undef RADIO_DIRECTORY_TABLE_ENTRY
};

} // namespace directory::loader
