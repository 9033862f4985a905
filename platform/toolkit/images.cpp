// Numbered images: created black, decoded from PNG or JPEG, drawn on from any thread.
#include "raster.h"
#include "state.h"

#include "image/decode.h"

#include <cstring>
#include <future>
#include <utility>

namespace toolkit::detail {

std::shared_ptr<Image> findImage(int number) {
    auto& s = state();
    std::lock_guard lock(s.imagesMutex);
    auto it = s.images.find(number);
    return it == s.images.end() ? nullptr : it->second;
}

namespace {
void store(int number, QImage pixels) {
    auto image = std::make_shared<Image>();
    image->pixels = std::move(pixels);
    image->surface = raster::Surface::of(image->pixels);
    auto& s = state();
    std::lock_guard lock(s.imagesMutex);
    s.images[number] = std::move(image);
    ++s.imagesGeneration;
}

void forget(int number) {
    auto& s = state();
    std::lock_guard lock(s.imagesMutex);
    s.images.erase(number);
    ++s.imagesGeneration;
}

std::optional<QImage> decodedPixels(std::span<const std::uint8_t> pngOrJpeg) {
    auto decoded = image::decode(pngOrJpeg);
    if (!decoded || decoded->width <= 0 || decoded->height <= 0) return std::nullopt;
    QImage pixels(decoded->width, decoded->height, QImage::Format_RGB32);
    for (int y = 0; y < decoded->height; ++y)
        std::memcpy(pixels.scanLine(y), decoded->argb.data() + std::size_t(y) * decoded->width,
                    std::size_t(decoded->width) * 4);
    return pixels;
}

// The pixels decoded ahead for the image when they come from these very bytes (waiting for
// the worker if it is not done yet); otherwise decoded now.
std::optional<QImage> decodedOrAhead(int number, std::span<const std::uint8_t> pngOrJpeg) {
    ImageAhead ahead;
    {
        auto& s = state();
        std::lock_guard lock(s.imagesMutex);
        auto it = s.imagesAhead.find(number);
        if (it != s.imagesAhead.end()) {
            ahead = std::move(it->second);
            s.imagesAhead.erase(it);
        }
    }
    const bool same = ahead.pixels.valid() && ahead.bytes.data() == pngOrJpeg.data() &&
                      ahead.bytes.size() == pngOrJpeg.size();
    return same ? ahead.pixels.get() : decodedPixels(pngOrJpeg);
}

QRgb toRgb(Colour colour) {
    return qRgb(red(colour), green(colour), blue(colour));
}

// Drawing comes in runs of many small steps on one image (a bar is a fill and twenty-two
// lines). Each thread keeps the image it drew on last and looks it up again only when the
// registry has changed since; the kept reference holds the image alive while it is used.
Image* imageForDrawing(int number) {
    struct Last {
        int number = 0;
        std::uint64_t generation = ~std::uint64_t(0);
        std::shared_ptr<Image> image;
    };
    thread_local Last last;
    const std::uint64_t generation = state().imagesGeneration.load(std::memory_order_acquire);
    if (last.generation != generation || last.number != number) {
        last.image = findImage(number);
        last.number = number;
        last.generation = generation;
    }
    return last.image.get();
}

// Pixels that a window's background shares are copied before they are drawn on, so that the
// window keeps what it was given.
void ownPixels(Image& image) {
    if (image.pixels.isDetached()) return;
    image.pixels.detach();
    image.surface = raster::Surface::of(image.pixels);
}

// Runs a drawing step on the image's pixels with its current mode.
template <class F> void draw(int number, F&& step) {
    Image* image = imageForDrawing(number);
    if (!image) return;
    std::lock_guard lock(image->mutex);
    if (image->surface.empty()) return;
    ownPixels(*image);
    step(*image);
}
} // namespace
} // namespace toolkit::detail

namespace toolkit {
using namespace detail;

void createImage(int number, int width, int height) {
    forget(number);
    if (width <= 0 || height <= 0 || width > image::maximumSide || height > image::maximumSide) {
        store(number, QImage());
        return;
    }
    QImage pixels(width, height, QImage::Format_RGB32);
    pixels.fill(QColor(0, 0, 0));
    store(number, std::move(pixels));
}

void decodeImageAhead(int number, std::span<const std::uint8_t> pngOrJpeg) {
    auto pixels = std::async(std::launch::async, [pngOrJpeg] { return decodedPixels(pngOrJpeg); });
    ImageAhead replaced;
    auto& s = state();
    std::lock_guard lock(s.imagesMutex);
    replaced = std::exchange(s.imagesAhead[number], ImageAhead{pngOrJpeg, std::move(pixels)});
}

bool decodeImage(int number, std::span<const std::uint8_t> pngOrJpeg) {
    forget(number);
    auto pixels = decodedOrAhead(number, pngOrJpeg);
    if (!pixels) return false;
    store(number, std::move(*pixels));
    return true;
}

int imageWidth(int number) {
    auto image = findImage(number);
    if (!image) return 0;
    std::lock_guard lock(image->mutex);
    return image->pixels.width();
}

int imageHeight(int number) {
    auto image = findImage(number);
    if (!image) return 0;
    std::lock_guard lock(image->mutex);
    return image->pixels.height();
}

void beginDrawing(int number) {
    draw(number, [](Image& image) {
        image.mode = 0;
        image.front = rgb(0, 0, 0);
    });
}

void endDrawing(int) {}

void fillBox(int number, int x, int y, int width, int height, Colour colour) {
    draw(number, [&](Image& image) {
        const raster::Ink ink{toRgb(colour), (image.mode & drawMode::invert) != 0};
        raster::fillBox(image.surface, x, y, width, height, ink);
    });
}

void drawLine(int number, int x1, int y1, int x2, int y2, Colour colour) {
    draw(number, [&](Image& image) {
        const raster::Ink ink{toRgb(colour), (image.mode & drawMode::invert) != 0};
        raster::line(image.surface, x1, y1, x2, y2, ink);
    });
}

void roundRect(int number, int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    draw(number, [&](Image& image) {
        const raster::Ink ink{toRgb(image.front), (image.mode & drawMode::invert) != 0};
        raster::roundRect(image.surface, x1, y1, x2, y2, cornerWidth, cornerHeight,
                          (image.mode & drawMode::outline) != 0, ink);
    });
}

void setDrawingMode(int number, std::uint32_t mode) {
    draw(number, [&](Image& image) { image.mode = mode; });
}

void setFrontColour(int number, Colour colour) {
    draw(number, [&](Image& image) { image.front = colour; });
}

} // namespace toolkit
