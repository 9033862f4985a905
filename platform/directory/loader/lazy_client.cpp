// The directory client as the programs link it: each search and report is made by the client
// module, which is loaded by the first of them. A search cannot begin before the listener asks
// for one, so the load waits until then, and the program's start-up never relocates the network
// libraries. Without a module a search finds the directory unavailable and a report sends
// nothing, each finishing on a thread of its own as a real one does.
#include "client_table.h"
#include "module/module_file.h"
#include "text/native_files.h"

#include <atomic>
#include <thread>

namespace directory {
namespace {

using loader::ClientTable;

// Loaded once, by the first caller; later ones wait for it (a static's initialisation).
const ClientTable* client() {
    static const ClientTable* const table = module::openTable<ClientTable>(
        "libradio_directory.so", loader::tableSymbol, loader::tableVersion);
    return table;
}

// What a search or report is when the client could not be loaded: done at once, its
// `finished` called on a thread of its own.
class Unloaded {
  public:
    explicit Unloaded(std::function<void()> finished)
        : thread_([finished = std::move(finished)] {
              if (finished) finished();
          }) {}
    ~Unloaded() { thread_.join(); }
    Unloaded(const Unloaded&) = delete;
    Unloaded& operator=(const Unloaded&) = delete;

  private:
    std::thread thread_;
};

} // namespace

struct Search::Job {
    const ClientTable* table = client();
    void* search = nullptr;
    std::unique_ptr<Unloaded> unloaded;
};

Search::Search(const Settings& settings, const std::string& name, std::function<void()> finished)
    : job_(std::make_shared<Job>()) {
    if (job_->table)
        job_->search = job_->table->startSearch(settings, name, std::move(finished));
    else
        job_->unloaded = std::make_unique<Unloaded>(std::move(finished));
}

Search::~Search() {
    if (job_->search) job_->table->endSearch(job_->search);
}

bool Search::finished() const {
    return !job_->search || job_->table->searchFinished(job_->search);
}

Result Search::result() const {
    if (job_->search) return job_->table->searchResult(job_->search);
    return Result{.outcome = Outcome::unavailable, .stations = {}, .server = {}};
}

struct ClickReport::Job {
    const ClientTable* table = client();
    void* report = nullptr;
    std::unique_ptr<Unloaded> unloaded;
};

ClickReport::ClickReport(const Settings& settings, const std::string& server,
                         const std::string& uuid, std::function<void()> finished)
    : job_(std::make_shared<Job>()) {
    if (job_->table)
        job_->report = job_->table->startClickReport(settings, server, uuid, std::move(finished));
    else
        job_->unloaded = std::make_unique<Unloaded>(std::move(finished));
}

ClickReport::~ClickReport() {
    if (job_->report) job_->table->endClickReport(job_->report);
}

bool ClickReport::finished() const {
    return !job_->report || job_->table->clickReportFinished(job_->report);
}

std::string faviconFolder() {
    return text::userCacheFolder("radioplayers/favicons");
}

struct Favicons::Cache {
    const ClientTable* table = client();
    void* favicons = nullptr;
};

Favicons::Favicons(std::string folder, std::string userAgent, std::function<void()> fetched)
    : folder_(std::move(folder)), userAgent_(std::move(userAgent)), fetched_(std::move(fetched)) {}

Favicons::~Favicons() {
    if (cache_ && cache_->favicons) cache_->table->endFavicons(cache_->favicons);
}

std::string Favicons::fileFor(const std::string& address) {
    // Only a network address loads the module: most stations played name no icon.
    if (!address.starts_with("http://") && !address.starts_with("https://")) return {};
    if (!cache_) {
        cache_ = std::make_unique<Cache>();
        if (cache_->table)
            cache_->favicons = cache_->table->startFavicons(folder_, userAgent_, fetched_);
    }
    if (!cache_->favicons) return {};
    return cache_->table->faviconFileFor(cache_->favicons, address);
}

} // namespace directory
