// The image control: its picture, and the copies of it that go to the screen.
#include "image_view.h"

#include "frame_lock.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace toolkit::detail {

namespace {
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) return false;
    if (a.isNull()) return true;
    if (a.bytesPerLine() != b.bytesPerLine()) return a == b;
    return std::memcmp(a.constBits(), b.constBits(), std::size_t(a.sizeInBytes())) == 0;
}
} // namespace

ImageView::~ImageView() {
    // A direct frame must not reach a view that is going.
    withdrawDirectWindow(window());
}

void ImageView::setPicture(QImage picture) {
    {
        const FrameLock held;
        // The same pixels again (a still display hands over its pictures twenty times a second)
        // need no repaint: what the control shows would not change.
        if (samePixels(picture, picture_)) return;
        if (picture.size() != picture_.size()) withdrawDirectWindow(window());
        picture_ = std::move(picture);
    }
    resize(picture_.size());
    update();
}

namespace {
// The box around every pixel that differs between two 32-bit pictures of one size and row
// length; empty when they are the same. Rows are a few pixels wide (a bar is 8, most of it the
// same from one picture to the next): the unchanged rows above and below are passed over
// several at a time with one block comparison, and only the rows where they end are looked at
// pixel by pixel.
QRect differingBox(const QImage& a, const QImage& b) {
    const uchar* bitsA = a.constBits();
    const uchar* bitsB = b.constBits();
    const qsizetype stride = a.bytesPerLine();
    const int width = a.width();
    const int height = a.height();
    const auto rowOf = [stride](const uchar* bits, int y) {
        return reinterpret_cast<const QRgb*>(bits + y * stride);
    };
    const auto rowDiffers = [&](int y) {
        const QRgb* rowA = rowOf(bitsA, y);
        const QRgb* rowB = rowOf(bitsB, y);
        for (int x = 0; x < width; ++x)
            if (rowA[x] != rowB[x]) return true;
        return false;
    };
    // Whole rows, the bytes beyond the last pixel among them: a block that differs only there
    // is looked at row by row, which finds no change in it.
    constexpr qsizetype blockBytes = 256;
    const int blockRows = int(std::max<qsizetype>(1, blockBytes / std::max<qsizetype>(stride, 1)));
    const auto blockSame = [&](int y) {
        return std::memcmp(rowOf(bitsA, y), rowOf(bitsB, y), std::size_t(stride) * blockRows) == 0;
    };
    int top = 0;
    while (top + blockRows <= height && blockSame(top))
        top += blockRows;
    while (top < height && !rowDiffers(top))
        ++top;
    if (top >= height) return {};
    int bottom = height - 1;
    while (bottom - blockRows >= top && blockSame(bottom - blockRows + 1))
        bottom -= blockRows;
    while (!rowDiffers(bottom))
        --bottom;
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* rowA = rowOf(bitsA, y);
        const QRgb* rowB = rowOf(bitsB, y);
        for (int x = 0; x < left; ++x)
            if (rowA[x] != rowB[x]) left = x;
        for (int x = width - 1; x > right; --x)
            if (rowA[x] != rowB[x]) right = x;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

std::optional<QRect> ImageView::replacePixels(const QImage& pixels) {
    const bool fits = !pixels.isNull() && pixels.size() == picture_.size() &&
                      pixels.format() == picture_.format() && pixels.depth() == 32 &&
                      pixels.bytesPerLine() == picture_.bytesPerLine();
    if (!fits) return std::nullopt;
    const QRect changed = differingBox(pixels, picture_);
    if (changed.isEmpty()) return changed;
    const qsizetype stride = pixels.bytesPerLine();
    std::memcpy(picture_.scanLine(changed.top()), pixels.constScanLine(changed.top()),
                std::size_t(stride) * std::size_t(changed.height()));
    return changed;
}

QRect ImageView::changePixels(const QImage& pixels) {
    std::optional<QRect> changed;
    {
        const FrameLock held;
        changed = replacePixels(pixels);
        if (!changed && samePixels(pixels, picture_)) return {};
    }
    if (changed) return *changed;
    setPicture(pixels.copy());
    return {};
}

void ImageView::paintEvent(QPaintEvent* event) {
    const FrameLock held;
    if (copyInto(event->region())) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

// Repaints that Qt carries out (an exposed window, a grab, a control that could not be shown
// directly) go to an image in almost every case: the rows are then copied there without a
// painter.
bool ImageView::copyInto(const QRegion& region) {
    QPoint offset;
    auto* target = dynamic_cast<QImage*>(redirected(&offset));
    return target && copyTo(*target, -offset, {region.begin(), region.end()});
}

bool ImageView::copyTo(QImage& target, QPoint at, std::span<const QRect> areas) const {
    if (target.devicePixelRatio() != 1.0) return false;
    const QImage::Format format = target.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return false;
    return copyTo(target.bits(), target.bytesPerLine(), target.size(), at, areas);
}

bool ImageView::copyTo(std::uint8_t* to, qsizetype toStride, QSize size, QPoint at,
                       std::span<const QRect> areas) const {
    if (picture_.isNull() || picture_.format() != QImage::Format_RGB32) return false;
    const QRect bounds = QRect(QPoint(0, 0), size).translated(-at) & picture_.rect();
    const uchar* from = picture_.constBits();
    const qsizetype fromStride = picture_.bytesPerLine();
    for (const QRect& area : areas) {
        const QRect part = area & bounds;
        if (part.isEmpty()) continue;
        const std::size_t bytes = std::size_t(part.width()) * 4;
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(to + (y + at.y()) * toStride + (part.left() + at.x()) * 4,
                        from + y * fromStride + part.left() * 4, bytes);
    }
    return true;
}

} // namespace toolkit::detail
