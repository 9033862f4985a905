#pragma once
// The head of an HTTP/1.x answer as the probe reads it, and the de-chunking of a chunked body.
// Pure functions on bytes; kept apart so they can be fuzzed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace webview {

struct HttpHead {
    bool http = false; // the status line is an HTTP one ("ICY 200 OK" is not)
    int status = 0;
    std::string contentType; // as sent, "" when missing
    std::string location;
    bool chunked = false;
    std::optional<std::size_t> contentLength;
};

// Where the body starts in `bytes`: just past the blank line that ends the head (CR LF or a
// bare LF); std::string_view::npos while the head is incomplete.
std::size_t headEnd(std::string_view bytes);

HttpHead parseHead(std::string_view head);

// The data of a chunked body, as far as its chunks are complete.
std::string unchunk(std::string_view body);

} // namespace webview
