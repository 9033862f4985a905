#pragma once
// A station's address written out from its parts, the same way in both programs' tables.
#include <string>
#include <string_view>

namespace text {

// scheme://host[:port]path; an empty port leaves the scheme's own. The path is taken as it
// stands (with its leading "/" and any query), so "" makes an address of the host alone.
std::string stationAddress(std::string_view scheme, std::string_view host, std::string_view port,
                           std::string_view path);

} // namespace text
