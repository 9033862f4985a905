#pragma once
// The image control. Its picture is shared with the frames of other threads (frame.h): every
// use of it is under the frame lock (frame_lock.h), which the calls below take themselves
// except where they say.
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <span>

namespace toolkit::detail {

class ImageView : public QWidget {
  public:
    // The picture covers the whole control, so nothing beneath it needs painting first.
    explicit ImageView(QWidget* parent = nullptr) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    ~ImageView() override;
    void setPicture(QImage picture); // resizes to the picture
    // The same, copying from pixels that stay with their owner; nothing is allocated when the
    // picture keeps its size. Returns the box (control coordinates) of what changed that is
    // still to be shown, empty when nothing is: pixels that do not fit the picture as it is
    // make it anew, repainted the ordinary way.
    QRect changePixels(const QImage& pixels);
    // With the lock held: copies the pixels into the picture when they fit it as they are, and
    // returns the box (control coordinates) of what changed, empty when nothing did; none, with
    // the picture as it was, when they do not fit.
    std::optional<QRect> replacePixels(const QImage& pixels);
    // With the lock held: copies the parts `areas` (control coordinates) of the picture into
    // `target`, the control's top-left corner standing at `at`; false when the formats do not
    // allow a plain copy.
    bool copyTo(QImage& target, QPoint at, std::span<const QRect> areas) const;
    bool copyTo(std::uint8_t* bits, qsizetype stride, QSize size, QPoint at,
                std::span<const QRect> areas) const;
    bool queued() const { return queued_; }
    void setQueued(bool queued) { queued_ = queued; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool copyInto(const QRegion& region);
    QImage picture_;
    bool queued_ = false; // waiting to be shown directly
};

} // namespace toolkit::detail
