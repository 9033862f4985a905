#pragma once
// The requests of a search and of a click report, run on a job's own thread.
#include "directory.h"
#include "worker_loop.h"

#include <QUrl>

#include <string>
#include <vector>

namespace directory {

// The search request for one server: name (UTF-8), most clicked first, broken ones hidden.
QUrl searchUrl(QUrl server, const std::string& utf8Name);

// Each server once, in the order given, until one answers with a JSON array; unavailable when
// none does or the job is cancelled.
Result searchServers(const std::vector<QUrl>& servers, WorkerLoop& loop, const Settings& settings,
                     const std::string& utf8Name);

// The servers of settings.base, then searchServers.
Result searchDirectory(WorkerLoop& loop, const Settings& settings, const std::string& utf8Name);

// Reports the station to the server; true when the server answered 200. Nothing is sent for a
// server that is no base address or a uuid that is no station id.
bool reportClick(WorkerLoop& loop, const Settings& settings, const std::string& server,
                 const std::string& uuid);

} // namespace directory
