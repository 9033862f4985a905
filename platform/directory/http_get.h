#pragma once
// One bounded GET of a directory job, on the job's own thread.
#include "directory.h"
#include "worker_loop.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace directory {

// The body of a 200 answer, or nothing: no connection, silence longer than the connect
// timeout, an answer that takes longer than its limit or is larger than its bound, another
// status, or the job cancelled. Redirects are followed a few times, never from https to http.
// `accept`: the kinds of answer asked for.
std::optional<QByteArray> httpGet(QNetworkAccessManager& network, WorkerLoop& loop, const QUrl& url,
                                  const Settings& settings,
                                  const char* accept = "application/json");

} // namespace directory
