/*
 * Reads and writes whole files as raw bytes, for use in tests.
 */
#include "files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace radiotest {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One check covers opening and writing: a failed open leaves the stream failed, and write()
    // then does nothing.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

} // namespace radiotest
