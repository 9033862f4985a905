#pragma once
// The player's FileName value as the stream address the audio engine is asked to open (which
// scheme it may name is the engine's own rule).
#include <string_view>

namespace webview {

// The value without white space at either end (the page puts a line break and blanks first).
std::string_view trimAddress(std::string_view value);

} // namespace webview
