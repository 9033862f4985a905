#include "decode.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace image {
namespace {

// libjpeg's default error handler calls exit(); ours jumps back to the decoder instead.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    bool damaged = false; // libjpeg warned: premature end, corrupt data
};

[[noreturn]] void onError(j_common_ptr info) {
    auto* jump = reinterpret_cast<ErrorJump*>(info->err);
    std::longjmp(jump->back, 1);
}

void onMessage(j_common_ptr) {} // nothing on stderr

// Warnings mean the data was damaged and libjpeg filled in what was missing; we refuse the
// picture rather than show a half-grey skin.
void onEmit(j_common_ptr info, int level) {
    if (level < 0) reinterpret_cast<ErrorJump*>(info->err)->damaged = true;
}

struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorJump error{};
    std::vector<JSAMPLE> row; // owned here: a longjmp out of run() must not skip its destructor
    ~Decompressor() { jpeg_destroy_decompress(&info); }
};

// Kept apart from the setjmp frame: no object with a destructor lives across the jump.
bool run(Decompressor& d, std::span<const std::uint8_t> bytes, Pixels& out) {
    if (setjmp(d.error.back)) return false;
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
    if (d.info.image_width == 0 || d.info.image_height == 0 || d.info.image_width > maximumSide ||
        d.info.image_height > maximumSide)
        return false;
    d.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.info);
    if (d.info.output_components != 3) return false;
    out.width = static_cast<int>(d.info.output_width);
    out.height = static_cast<int>(d.info.output_height);
    out.argb.assign(static_cast<std::size_t>(out.width) * out.height, 0xFF000000u);
    d.row.resize(static_cast<std::size_t>(out.width) * 3);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW rows[1] = {d.row.data()};
        const int y = static_cast<int>(d.info.output_scanline);
        if (jpeg_read_scanlines(&d.info, rows, 1) != 1) return false;
        auto* line = out.argb.data() + static_cast<std::size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x)
            line[x] = 0xFF000000u | (std::uint32_t(d.row[3 * x]) << 16) |
                      (std::uint32_t(d.row[3 * x + 1]) << 8) | d.row[3 * x + 2];
    }
    jpeg_finish_decompress(&d.info);
    return !d.error.damaged;
}

} // namespace

std::optional<Pixels> decodeJpeg(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return std::nullopt;
    Decompressor d;
    d.info.err = jpeg_std_error(&d.error.manager);
    d.error.manager.error_exit = onError;
    d.error.manager.output_message = onMessage;
    d.error.manager.emit_message = onEmit;
    jpeg_create_decompress(&d.info);
    Pixels out;
    if (!run(d, bytes, out)) return std::nullopt;
    return out;
}

} // namespace image
