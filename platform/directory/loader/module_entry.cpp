// The entry of the directory module: the table of the client's operations, over its own
// Search and ClickReport.
#include "client_table.h"

namespace {

using directory::ClickReport;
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
};

} // namespace

extern "C" __attribute__((visibility("default"))) const directory::loader::ClientTable*
radio_directory_client_table() {
    return &table;
}
