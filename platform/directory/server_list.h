#pragma once
// The directory's servers: the addresses its round-robin name has, each looked up back to the
// server's own name (which its certificate carries), in random order.
#include "worker_loop.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <string_view>
#include <vector>

namespace directory {

struct BaseAddress {
    QString scheme; // "http" or "https"
    QString host;
    int port = -1; // -1: the scheme's own
};

// "scheme://host[:port]" with an optional "/" at the end; nothing else is a base (no path,
// query, user or other scheme).
std::optional<BaseAddress> parseBase(std::string_view text);

// Every server the base's name leads to, as "scheme://name[:port]", each once, shuffled; an
// address whose own name cannot be looked up within the timeout stands for itself. A base
// host that is an address literal is the one server. Empty when the name has no address.
std::vector<QUrl> findServers(const BaseAddress& base, WorkerLoop& loop, int timeoutMs);

} // namespace directory
