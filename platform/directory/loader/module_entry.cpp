// The entry of the directory module: the table of the client's operations, over its own
// Search, ClickReport and Favicons.
#include "client_table.h"

namespace {

using directory::ClickReport;
using directory::Favicons;
using directory::Search;

const directory::loader::ClientTable table{
    directory::loader::tableVersion,
    [](const directory::Settings& settings, const std::string& name, std::function<void()> finished)
        -> void* { return new Search(settings, name, std::move(finished)); },
    [](void* search) { delete static_cast<Search*>(search); },
    [](const void* search) { return static_cast<const Search*>(search)->finished(); },
    [](const void* search) { return static_cast<const Search*>(search)->result(); },
    [](const directory::Settings& settings, const std::string& server, const std::string& uuid,
       std::function<void()> finished) -> void* {
        return new ClickReport(settings, server, uuid, std::move(finished));
    },
    [](void* report) { delete static_cast<ClickReport*>(report); },
    [](const void* report) { return static_cast<const ClickReport*>(report)->finished(); },
    [](const std::string& folder, const std::string& userAgent, std::function<void()> fetched)
        -> void* { return new Favicons(folder, userAgent, std::move(fetched)); },
    [](void* favicons) { delete static_cast<Favicons*>(favicons); },
    [](void* favicons, const std::string& address) {
        return static_cast<Favicons*>(favicons)->fileFor(address);
    },
};

} // namespace

extern "C" __attribute__((visibility("default"))) const directory::loader::ClientTable*
radio_directory_client_table() {
    return &table;
}
