/*
 * Reads HTTP answers from byte buffers that may stop anywhere. headEnd finds where the body
 * begins, parseHead turns the lines before it into a struct, and unchunk strips the framing of a
 * chunked body. None of them keeps state, so a caller can run them again as its buffer grows.
 */
#include "http_head.h"

#include <charconv>

namespace webview {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

// The number must use up the whole text: "12a", an empty string and a value too large for Number
// all give nothing.
template <typename Number> std::optional<Number> number(std::string_view s, int base = 10) {
    Number value{};
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (error != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

// "HTTP/1.1 200 OK" → 200; nothing for any other status line.
std::optional<int> httpStatus(std::string_view line) {
    if (line.substr(0, 5) != "HTTP/") return std::nullopt;
    auto blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    auto code = trimmed(line.substr(blank + 1)).substr(0, 3);
    auto status = number<int>(code);
    if (!status || code.size() != 3) return std::nullopt;
    return status;
}

// A field that comes twice keeps its later value; a later content length that is no number clears
// the earlier one.
void takeField(std::string_view name, std::string_view value, HttpHead& head) {
    if (sameNoCase(name, "content-type"))
        head.contentType = value;
    else if (sameNoCase(name, "location"))
        head.location = value;
    else if (sameNoCase(name, "transfer-encoding"))
        head.chunked = value.find("chunked") != std::string_view::npos;
    else if (sameNoCase(name, "content-length"))
        head.contentLength = number<std::size_t>(value);
}

} // namespace

std::size_t headEnd(std::string_view bytes) {
    for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
         at = bytes.find('\n', at + 1)) {
        std::size_t next = at + 1;
        // In "A\r\n\r\nB" the first LF is at 2 and a CR LF follows, so the result is 5, the index
        // of B.
        if (next < bytes.size() && bytes[next] == '\n') return next + 1;
        if (next + 1 < bytes.size() && bytes[next] == '\r' && bytes[next + 1] == '\n')
            return next + 2;
    }
    return std::string_view::npos;
}

HttpHead parseHead(std::string_view text) {
    HttpHead head;
    auto lineEnd = text.find('\n');
    auto status = httpStatus(trimmed(text.substr(0, lineEnd)));
    if (!status) return head;
    head.http = true;
    head.status = *status;
    // Each pass first drops the line already handled, beginning with the status line. A last line
    // without LF is still read before the loop ends.
    while (lineEnd != std::string_view::npos) {
        text.remove_prefix(lineEnd + 1);
        lineEnd = text.find('\n');
        auto line = text.substr(0, lineEnd);
        auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        takeField(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)), head);
    }
    return head;
}

std::string unchunk(std::string_view body) {
    std::string data;
    for (;;) {
        auto lineEnd = body.find('\n');
        if (lineEnd == std::string_view::npos) break;
        auto sizeText = trimmed(body.substr(0, lineEnd));
        // Without a semicolon find gives npos and the text stays whole. "1a;x=1" becomes "1a",
        // which is 26 bytes.
        sizeText = sizeText.substr(0, sizeText.find(';')); // chunk extensions
        auto size = number<std::size_t>(sizeText, 16);
        if (!size || *size == 0) break;
        body.remove_prefix(lineEnd + 1);
        if (body.size() < *size) {
            data += body; // the last chunk, cut where the read stopped
            break;
        }
        data += body.substr(0, *size);
        body.remove_prefix(*size);
        // The line end after the data is not counted in the chunk's size. Left in place, it would
        // be read as an empty size line and end the loop early.
        if (body.substr(0, 2) == "\r\n")
            body.remove_prefix(2);
        else if (body.substr(0, 1) == "\n")
            body.remove_prefix(1);
    }
    return data;
}

} // namespace webview
