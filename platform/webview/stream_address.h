#pragma once
// Turning the player's FileName value into the stream addresses the audio engine is asked to
// open. Pure functions; the addresses are ASCII (percent-encoded) URLs.
#include <string>
#include <string_view>
#include <vector>

namespace webview {

// The value without white space at either end (the page puts a line break and blanks first).
std::string_view trimAddress(std::string_view value);

// Lower-case scheme of an URL ("" when it has none).
std::string schemeOf(std::string_view url);

// The addresses to try for one URL, in order: mms:// as mmsh:// then mmst://; http, https,
// mmsh and mmst as they are. Nothing for any other scheme: a page or a downloaded playlist must
// not make the engine read local files or run its special protocols.
std::vector<std::string> protocolCandidates(std::string_view url);

} // namespace webview
