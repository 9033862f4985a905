// Core PutImage requests from a window's backing store to its X window.
#include "x_image_put.h"

#include <QGuiApplication>
#include <QImage>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace toolkit::detail {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

constexpr std::uint32_t redMask = 0xFF0000, greenMask = 0x00FF00, blueMask = 0x0000FF;
constexpr int bytesPerPixel = 4;

xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}

const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals))
                if (visuals.data->visual_id == id) return visuals.data;
    return nullptr;
}

// The server keeps pixels of this depth in 32 bits each.
bool thirtyTwoBitPixels(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats))
        if (formats.data->depth == depth) return formats.data->bits_per_pixel == 32;
    return false;
}

// The window's depth when its pixels, as the server takes them, are the rows of a 32-bit
// QImage on this machine: 8 bits each of red, green and blue, blue in the lowest byte, in the
// machine's byte order. 0 when they are anything else, or the window is gone.
std::uint8_t depthTakingRowsAsTheyAre(xcb_connection_t* c, xcb_window_t window) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return 0;
    // Both questions go out before either answer is awaited: one round trip, once a window.
    const auto geometryAsked = xcb_get_geometry(c, window);
    const auto attributesAsked = xcb_get_window_attributes(c, window);
    xcb_generic_error_t* geometryError = nullptr;
    xcb_generic_error_t* attributesError = nullptr;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, geometryAsked, &geometryError));
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributesAsked, &attributesError));
    std::free(geometryError);
    std::free(attributesError);
    if (!geometry || !attributes) return 0;
    const xcb_visualtype_t* visual = findVisual(setup, attributes->visual);
    const bool trueColour = visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                            visual->red_mask == redMask && visual->green_mask == greenMask &&
                            visual->blue_mask == blueMask;
    const std::uint8_t depth = geometry->depth;
    if (!trueColour || (depth != 24 && depth != 32) || !thirtyTwoBitPixels(setup, depth)) return 0;
    return depth;
}

} // namespace

// What PutImage needs for one X window, found once and kept with the window: a graphics
// context, the depth, and the largest request the server takes.
class XTarget : public QObject {
  public:
    XTarget(QWindow* window, xcb_connection_t* c, xcb_window_t id)
        : QObject(window), connection_(c), window_(id) {
        depth_ = depthTakingRowsAsTheyAre(c, id);
        if (depth_ == 0) return;
        // In 4-byte units, with BIG-REQUESTS when the server has it.
        const std::size_t maximum = std::size_t(xcb_get_maximum_request_length(c)) * 4;
        if (maximum <= sizeof(xcb_put_image_request_t)) return;
        maximumDataBytes_ = maximum - sizeof(xcb_put_image_request_t);
        gc_ = xcb_generate_id(c);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(c, gc_, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    ~XTarget() override {
        // Once the connection is closed, the server has let the context go with it.
        if (gc_ && xConnection() == connection_) xcb_free_gc(connection_, gc_);
    }
    XTarget(const XTarget&) = delete;
    XTarget& operator=(const XTarget&) = delete;

    bool serves(xcb_connection_t* c, xcb_window_t id) const {
        return connection_ == c && window_ == id;
    }

    bool takesRowsOf(int width) const {
        return gc_ && std::size_t(width) * bytesPerPixel <= maximumDataBytes_;
    }

    // False, with nothing sent, when a row of a rectangle does not fit in one request.
    bool put(const PixelRows& pixels, std::span<const QRect> rects) {
        const QRect bounds(QPoint(0, 0), pixels.size);
        for (const QRect& area : rects)
            if (!takesRowsOf((area & bounds).width())) return false;
        for (const QRect& area : rects)
            putPart(pixels, area & bounds);
        xcb_flush(connection_);
        return true;
    }

  private:
    // The rows of `part` go out packed, as many in each request as it takes.
    void putPart(const PixelRows& pixels, const QRect& part) {
        if (part.isEmpty()) return;
        const int width = part.width();
        const std::size_t rowBytes = std::size_t(width) * bytesPerPixel;
        const int rowsPerRequest =
            int(std::min<std::size_t>(maximumDataBytes_ / rowBytes, std::size_t(part.height())));
        const uchar* bits = pixels.bits;
        const qsizetype stride = pixels.stride;
        for (int y = part.top(); y <= part.bottom(); y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, part.bottom() + 1 - y);
            rows_.resize(std::size_t(width) * std::size_t(rows));
            for (int r = 0; r < rows; ++r)
                std::memcpy(rows_.data() + std::size_t(r) * std::size_t(width),
                            bits + (y + r) * stride + part.left() * bytesPerPixel, rowBytes);
            // libxcb has taken the data when the call returns, so the buffer serves the next.
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                          std::uint16_t(width), std::uint16_t(rows), std::int16_t(part.left()),
                          std::int16_t(y), 0, depth_, std::uint32_t(rowBytes * std::size_t(rows)),
                          reinterpret_cast<const std::uint8_t*>(rows_.data()));
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_gcontext_t gc_ = 0;
    std::uint8_t depth_ = 0;
    std::size_t maximumDataBytes_ = 0;
    std::vector<std::uint32_t> rows_;
};

namespace {

// The window's target; a new one when the native window was made anew.
XTarget* targetFor(QWindow* handle, xcb_connection_t* c) {
    const auto id = xcb_window_t(handle->winId());
    for (QObject* child : handle->children()) {
        auto* target = dynamic_cast<XTarget*>(child);
        if (!target) continue;
        if (target->serves(c, id)) return target;
        delete target; // changes the list of children: look no further
        break;
    }
    return new XTarget(handle, c, id);
}

} // namespace

bool hasPlainRows(const QImage& pixels) {
    const QImage::Format format = pixels.format();
    return pixels.depth() == 32 && pixels.devicePixelRatio() == 1.0 &&
           (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
            format == QImage::Format_ARGB32_Premultiplied);
}

XTarget* xTargetOf(QWidget* window) {
    QWindow* handle = window->windowHandle();
    xcb_connection_t* c = xConnection();
    if (!handle || !c || handle->devicePixelRatio() != 1.0) return nullptr;
    XTarget* target = targetFor(handle, c);
    return target->takesRowsOf(1) ? target : nullptr;
}

bool takesRowsOf(const XTarget& target, int width) {
    return target.takesRowsOf(width);
}

bool putRows(XTarget& target, const PixelRows& rows, std::span<const QRect> rects) {
    return target.put(rows, rects);
}

bool putOnXWindow(QWidget* window, const QImage& pixels, std::span<const QRect> rects) {
    if (!hasPlainRows(pixels)) return false;
    XTarget* target = xTargetOf(window);
    return target && target->put({pixels.constBits(), pixels.bytesPerLine(), pixels.size()}, rects);
}

} // namespace toolkit::detail
