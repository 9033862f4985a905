#include "png_alpha.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <png.h>

namespace icons {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

struct Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Writer() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png) info = png_create_info_struct(png);
        if (!png || !info) throw std::runtime_error("png: out of memory");
    }
    ~Writer() { png_destroy_write_struct(&png, &info); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
};

std::vector<std::uint8_t> rgba8(const Icon& icon) {
    const auto rgb = icon.colour.rgb8();
    const int n = icon.colour.width() * icon.colour.height();
    std::vector<std::uint8_t> out(std::size_t(n) * 4);
    for (int i = 0; i < n; ++i) {
        std::copy_n(rgb.begin() + i * 3, 3, out.begin() + i * 4);
        const double a = std::clamp(double(icon.alpha.values()[std::size_t(i)]), 0.0, 1.0);
        out[std::size_t(i) * 4 + 3] = std::uint8_t(std::lround(a * 255));
    }
    return out;
}

// No objects with destructors are made after the setjmp, so libpng's long jump is safe.
bool write(Writer& w, std::vector<std::uint8_t>& out, const std::uint8_t* pixels, int size) {
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_set_write_fn(w.png, &out, appendBytes, nullptr);
    png_set_IHDR(w.png, w.info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(w.png, 9);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(w.png, w.info);
    for (int y = 0; y < size; ++y)
        png_write_row(w.png, pixels + std::size_t(y) * size * 4);
    png_write_end(w.png, nullptr);
    return true;
}

} // namespace

std::vector<std::uint8_t> encodePngWithAlpha(const Icon& icon) {
    const auto pixels = rgba8(icon);
    std::vector<std::uint8_t> out;
    Writer writer;
    if (!write(writer, out, pixels.data(), icon.colour.width()))
        throw std::runtime_error("png: encoding failed");
    return out;
}

} // namespace icons
