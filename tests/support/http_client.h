#pragma once
// A plain HTTP/1.0 GET over a socket, for test set-up (Icecast's admin interface) and checks.
#include <string>

namespace radiotest {

struct HttpReply {
    int status = 0; // 0 when no answer came
    std::string head;
    std::string body;
};

// `auth` is "user:password" for basic authentication, or empty.
HttpReply httpGet(const std::string& host, int port, const std::string& target,
                  const std::string& auth = "", int timeoutMs = 5000);

// Percent-encodes a query value.
std::string urlEncode(const std::string& value);

} // namespace radiotest
