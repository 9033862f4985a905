// Frames of image controls shown from the thread that makes them (frame.h).
#include "frame.h"

#include "frame_lock.h"
#include "image_view.h"
#include "ui_paint.h"
#include "x_image_put.h"

#include "toolkit/state.h"

#include <QImage>
#include <QWidget>

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace toolkit::detail {
namespace {

// The pictures a frame gave image controls, in the order it gave them. Their memory serves the
// thread's next frame.
struct Kept {
    int control = -1;
    QImage pixels;
};

struct Frame {
    std::vector<Kept> kept;
    std::size_t used = 0;
    std::vector<const Kept*> handedOver;
};

thread_local Frame* runningFrame = nullptr;

void keepCopy(QImage& to, const QImage& from) {
    const bool sameRows = !to.isNull() && to.size() == from.size() &&
                          to.format() == from.format() && to.bytesPerLine() == from.bytesPerLine();
    if (!sameRows) {
        to = from.copy();
        return;
    }
    std::memcpy(to.bits(), from.constBits(), std::size_t(from.sizeInBytes()));
}

// The control's entry, among the published windows; nullptr when it has none.
std::pair<DirectWindow*, const DirectView*> entryOf(DirectWindows& windows, int control) {
    for (const auto& direct : windows) {
        const auto at = direct->views.find(control);
        if (at != direct->views.end()) return {direct.get(), &at->second};
    }
    return {nullptr, nullptr};
}

// Copies what changed of a picture into its control and into the backing store, and notes the
// parts to send; false when the control has no entry or the picture does not fit it.
bool showInStore(DirectWindows& windows, const Kept& kept) {
    const auto [direct, entry] = entryOf(windows, kept.control);
    if (!entry) return false;
    const std::optional<QRect> changed = entry->view->replacePixels(kept.pixels);
    if (!changed) return false;
    const QRect box = changed->translated(entry->at);
    for (const QRect& part : entry->parts) {
        const QRect area = part & box;
        if (area.isEmpty()) continue;
        const QRect inControl = area.translated(-entry->at);
        entry->view->copyTo(direct->storeBits, direct->storeStride, direct->storeSize, entry->at,
                            {&inControl, 1});
        direct->sending.push_back(area);
    }
    return true;
}

// Shows on the screen what it can of the frame; the rest is noted to be handed over.
void showDirectly(Frame& frame) {
    const FrameLock held;
    DirectWindows& windows = publishedWindows(held);
    for (std::size_t i = 0; i < frame.used; ++i)
        if (!showInStore(windows, frame.kept[i])) frame.handedOver.push_back(&frame.kept[i]);
    for (const auto& direct : windows) {
        if (direct->sending.empty()) continue;
        const PixelRows rows{direct->storeBits, direct->storeStride, direct->storeSize};
        // Rows that fit were checked on publishing; a window that refuses them anyway shows them
        // at its next repaint, asked for here.
        if (!putRows(*direct->target, rows, direct->sending)) {
            QWidget* window = const_cast<QWidget*>(direct->window);
            QMetaObject::invokeMethod(window, [window] { window->update(); });
        }
        direct->sending.clear();
    }
}

void showOnUiThread(const Kept& kept) {
    if (auto* view = dynamic_cast<ImageView*>(widgetOf(kept.control)))
        showPixels(view, kept.pixels);
}

} // namespace

bool keepForFrame(int control, const QImage& pixels) {
    Frame* frame = runningFrame;
    if (!frame) return false;
    if (frame->used == frame->kept.size()) frame->kept.emplace_back();
    Kept& kept = frame->kept[frame->used++];
    kept.control = control;
    keepCopy(kept.pixels, pixels);
    return true;
}

bool runFrame(const std::function<void()>& work) {
    if (isUiThread()) return callOnUi([&] { showAfter(work); });
    // The thread's own: the hand-over below runs on the UI thread, which has another.
    thread_local Frame room;
    Frame& frame = room;
    frame.used = 0;
    frame.handedOver.clear();
    {
        struct Running {
            explicit Running(Frame& f) { runningFrame = &f; }
            ~Running() { runningFrame = nullptr; }
        } running(frame);
        work();
    }
    showDirectly(frame);
    if (frame.handedOver.empty()) return true;
    const auto show = [&] {
        for (const Kept* kept : frame.handedOver)
            showOnUiThread(*kept);
    };
    return callOnUi([&] { showAfter(show); });
}

} // namespace toolkit::detail
