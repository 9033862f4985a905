/*
 * Encodes pixel rows as PNG or JPEG in memory and writes finished bytes to disk. Both libraries
 * leave by a long jump on an error, so the work is split: an outer function owns the library state
 * and buffers, and an inner one sets the jump target, makes the encoding calls and returns false
 * after a jump. The outer function turns that false into an exception, and its locals release the
 * library state as they go out of scope. Canvases pass through rgb8() first, so the libraries
 * receive plain 8-bit rows.
 */
#include "encode.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace skin {

namespace {

void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    // The pointer is the vector that writePngTo() registered with png_set_write_fn().
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngWriter() {
        // Null handlers keep libpng's default error routine, which jumps to the png_jmpbuf target
        // set in writePngTo().
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png) info = png_create_info_struct(png);
        if (!png || !info) throw std::runtime_error("png: out of memory");
    }
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
};

// Given a null pointer, jpeg_mem_dest() allocates the output with malloc and leaves it to the
// caller, hence free() rather than delete.
struct JpegBuffer {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    ~JpegBuffer() { std::free(data); }
};

// The manager must stay the first member: libjpeg hands back a pointer to it, which jpegFailed()
// casts to the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

// An error_exit handler must not return to libjpeg. The default one ends the process; this one
// lands at the setjmp in writeJpegTo().
[[noreturn]] void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

struct JpegCompressor {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    JpegCompressor() {
        // jpeg_std_error() fills in all the default handlers, so error_exit has to be replaced
        // after it.
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = jpegFailed;
        jpeg_create_compress(&info);
    }
    ~JpegCompressor() { jpeg_destroy_compress(&info); }
    // A copy would destroy the same libjpeg state twice, and its info.err would still point into
    // the first object.
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;
};

} // namespace

namespace {

// libpng and libjpeg report errors by long jumps; these functions create no objects with
// destructors after their setjmp, so jumping back out of the libraries is safe.
bool writePngTo(PngWriter& writer, std::vector<std::uint8_t>& out, const std::uint8_t* pixels,
                int width, int height, int channels) {
    if (setjmp(png_jmpbuf(writer.png))) return false;
    png_set_write_fn(writer.png, &out, appendPngBytes, nullptr);
    // A channel count other than 4 is declared as RGB, so the rows must then hold 3 bytes a pixel.
    png_set_IHDR(writer.png, writer.info, png_uint_32(width), png_uint_32(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Maximum compression and a free choice of row filter cost time but leave the pixels
    // unchanged, since PNG is lossless.
    png_set_compression_level(writer.png, 9);
    png_set_filter(writer.png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(writer.png, writer.info);
    const std::size_t stride = std::size_t(width) * std::size_t(channels);
    for (int y = 0; y < height; ++y)
        png_write_row(writer.png, pixels + y * stride);
    png_write_end(writer.png, nullptr);
    return true;
}

bool writeJpegTo(JpegCompressor& c, JpegBuffer& buffer, const std::uint8_t* pixels, int width,
                 int height, int quality) {
    if (setjmp(c.errors.jump)) return false;
    jpeg_mem_dest(&c.info, &buffer.data, &buffer.size);
    c.info.image_width = JDIMENSION(width);
    c.info.image_height = JDIMENSION(height);
    c.info.input_components = 3;
    c.info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite the other settings, so the input format
    // comes before this call and the overrides after it.
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    c.info.dct_method = JDCT_ISLOW;
    c.info.optimize_coding = TRUE;
    // The defaults would store colour at half resolution both ways; equal factors of 1 keep it at
    // full resolution.
    for (int i = 0; i < 3; ++i) {
        c.info.comp_info[i].h_samp_factor = 1;
        c.info.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&c.info, TRUE);
    const std::size_t stride = std::size_t(width) * 3;
    // jpeg_write_scanlines() advances next_scanline itself, which makes it both the loop counter
    // and the row index.
    while (c.info.next_scanline < c.info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + c.info.next_scanline * stride);
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

} // namespace

std::vector<std::uint8_t> encodePngPixels(const std::uint8_t* pixels, int width, int height,
                                          int channels) {
    std::vector<std::uint8_t> out;
    PngWriter writer;
    if (!writePngTo(writer, out, pixels, width, height, channels))
        throw std::runtime_error("png: encoding failed");
    return out;
}

std::vector<std::uint8_t> encodePng(const Canvas& canvas) {
    const std::vector<std::uint8_t> pixels = canvas.rgb8();
    return encodePngPixels(pixels.data(), canvas.width(), canvas.height(), 3);
}

std::vector<std::uint8_t> encodeJpeg(const Canvas& canvas, int quality) {
    const std::vector<std::uint8_t> pixels = canvas.rgb8();
    // Declared before the compressor, which keeps pointers to these fields, so that it is
    // destroyed after it.
    JpegBuffer buffer;
    JpegCompressor c;
    if (!writeJpegTo(c, buffer, pixels.data(), canvas.width(), canvas.height(), quality))
        throw std::runtime_error("jpeg: encoding failed");
    return {buffer.data, buffer.data + buffer.size};
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open stays in its failed state, so this check covers the open as
    // well as the write.
    if (!out) throw std::runtime_error("cannot write " + path);
}

} // namespace skin
