#include "stream_address.h"

#include "text/characters.h"

namespace webview {

std::string_view trimAddress(std::string_view value) {
    return text::trimmed(value);
}

} // namespace webview
