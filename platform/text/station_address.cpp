#include "station_address.h"

namespace text {

std::string stationAddress(std::string_view scheme, std::string_view host, std::string_view port,
                           std::string_view path) {
    std::string address(scheme);
    address += "://";
    address += host;
    if (!port.empty()) {
        address += ':';
        address += port;
    }
    address += path;
    return address;
}

} // namespace text
