// The entry of the directory module: the table of the client's operations, over its own
// Search, ClickReport and Favicons.
#include "client_table.h"

namespace directory::loader {
namespace {

// The operations as the list in client_table.h names them, each over the module's own object.
namespace operation {

void* startSearch(const Settings& settings, const std::string& name,
                  std::function<void()> finished) {
    return new Search(settings, name, std::move(finished));
}
void endSearch(void* search) {
    delete static_cast<Search*>(search);
}
bool searchFinished(const void* search) {
    return static_cast<const Search*>(search)->finished();
}
Result searchResult(const void* search) {
    return static_cast<const Search*>(search)->result();
}

void* startClickReport(const Settings& settings, const std::string& server, const std::string& uuid,
                       std::function<void()> finished) {
    return new ClickReport(settings, server, uuid, std::move(finished));
}
void endClickReport(void* report) {
    delete static_cast<ClickReport*>(report);
}
bool clickReportFinished(const void* report) {
    return static_cast<const ClickReport*>(report)->finished();
}

void* startFavicons(const std::string& folder, const std::string& userAgent,
                    std::function<void()> fetched) {
    return new Favicons(folder, userAgent, std::move(fetched));
}
void endFavicons(void* favicons) {
    delete static_cast<Favicons*>(favicons);
}
std::string faviconFileFor(void* favicons, const std::string& address) {
    return static_cast<Favicons*>(favicons)->fileFor(address);
}

} // namespace operation

const ClientTable table{tableVersion,
#define RADIO_DIRECTORY_MODULE_ENTRY(result, name, parameters) &operation::name,
                        RADIO_DIRECTORY_CLIENT_OPERATIONS(RADIO_DIRECTORY_MODULE_ENTRY)
#undef RADIO_DIRECTORY_MODULE_ENTRY
};

} // namespace
} // namespace directory::loader

extern "C" __attribute__((visibility("default"))) const directory::loader::ClientTable*
radio_directory_client_table() {
    return &directory::loader::table;
}
