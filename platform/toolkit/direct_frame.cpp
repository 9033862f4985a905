// Frames of image controls shown from the thread that makes them (direct_frame.h).
#include "direct_frame.h"

#include "direct_paint.h"
#include "state.h"
#include "widgets.h"
#include "window.h"
#include "x_image_put.h"

#include <QBackingStore>
#include <QChildEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace toolkit::detail {
namespace {

// Where one image control shows in its window.
struct DirectView {
    ImageView* view;
    QPoint at;                // the control's top-left corner, window coordinates
    std::vector<QRect> parts; // what shows of it, window coordinates
};

// A window whose image controls a frame may show by itself. Valid while it is published: the
// UI thread withdraws it, under the lock, before anything it holds changes.
struct DirectWindow {
    const QWidget* window;
    XTarget* target;
    std::uint8_t* storeBits; // the backing store's rows: they stay while its size does
    qsizetype storeStride;
    QSize storeSize;
    std::map<int, DirectView> views; // by control number
    std::vector<QRect> sending;      // the parts a frame changed; kept for its room
};

struct Published {
    std::recursive_mutex lock;
    std::vector<std::unique_ptr<DirectWindow>> windows;
};

Published& published() {
    static auto* p = new Published; // never destroyed: a frame may end while the process exits
    return *p;
}

std::size_t layerIndex(const std::vector<Layer>& layers, const QWidget* widget) {
    const auto at = std::find_if(layers.begin(), layers.end(),
                                 [widget](const Layer& layer) { return layer.widget == widget; });
    return std::size_t(at - layers.begin());
}

// Where the window's image controls show, or nothing when a frame must not show any of them.
std::unique_ptr<DirectWindow> directWindowOf(QWidget* widget) {
    auto* window = dynamic_cast<Window*>(widget);
    QBackingStore* store = window ? exposedStore(window) : nullptr;
    auto* rows = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    if (!rows || !hasPlainRows(*rows)) return nullptr;
    XTarget* target = xTargetOf(window);
    if (!target) return nullptr;
    auto direct = std::make_unique<DirectWindow>();
    direct->window = window;
    direct->target = target;
    // Written through this pointer only under the lock, as Qt writes only where the store is
    // its own: constBits() leaves the store's image as it is.
    direct->storeBits = const_cast<std::uint8_t*>(rows->constBits());
    direct->storeStride = rows->bytesPerLine();
    direct->storeSize = rows->size();
    const std::vector<Layer> layers = layersOf(window);
    for (const auto& [number, control] : state().controls) {
        auto* view = dynamic_cast<ImageView*>(control.widget.data());
        if (control.window != window->number() || !view || view->parentWidget() != window) continue;
        const std::size_t index = layerIndex(layers, view);
        if (index == layers.size()) continue; // hidden
        DirectView shown{view, view->pos(), {}};
        if (!addShowingParts(layers, index, layers[index].box & window->rect(), shown.parts))
            continue;
        const bool fits = std::all_of(shown.parts.begin(), shown.parts.end(), [&](const QRect& p) {
            return takesRowsOf(*target, p.width());
        });
        if (fits) direct->views.emplace(number, std::move(shown));
    }
    if (direct->views.empty()) return nullptr;
    return direct;
}

void erase(Published& p, const QWidget* window) {
    std::erase_if(p.windows, [window](const auto& direct) { return direct->window == window; });
}

// Whether the event may change where a window's image controls show, or its backing store.
bool movesWhatShows(const QObject* watched, const QWidget* window, QEvent::Type type) {
    if (watched == window)
        return type == QEvent::Resize || type == QEvent::Hide || type == QEvent::ChildRemoved ||
               type == QEvent::WindowStateChange;
    if (watched->isWindowType())
        return type == QEvent::Expose || type == QEvent::PlatformSurface || type == QEvent::Hide ||
               type == QEvent::Resize;
    return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
           type == QEvent::Hide || type == QEvent::ZOrderChange || type == QEvent::ParentChange ||
           type == QEvent::PaletteChange;
}

// Watches a window, its platform window and its child controls, and withdraws the window's entry
// when one of them changes.
class DirectWatch : public QObject {
  public:
    explicit DirectWatch(Window* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
        for (QObject* child : window->children())
            if (child->isWidgetType()) child->installEventFilter(this);
    }
    // The platform window is made when the window is first shown, and may be made anew.
    void watchPlatformWindow(QWindow* handle) {
        if (handle == handle_) return;
        handle_ = handle;
        handle->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (movesWhatShows(watched, window_, type)) {
            withdrawDirectWindow(window_);
            // Qt answers an exposure with what its own copy of the window holds, which may not
            // have seen the latest direct frames.
            if (watched == handle_.data() && type == QEvent::Expose) sendAllOnPublish_ = true;
            publishSoon();
        }
        if (watched != window_) return false;
        if (type == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) child->installEventFilter(this);
        } else if (type == QEvent::Show || type == QEvent::WinIdChange) {
            if (QWindow* handle = window_->windowHandle()) watchPlatformWindow(handle);
            publishSoon();
        }
        return false;
    }

  private:
    // Once Qt has carried out the change: what the window shows then is published, so that
    // frames go direct again without waiting for one to be handed over. A window whose backing
    // store has yet to take its new size gets no entry; the next hand-over publishes it.
    void publishSoon() {
        if (publishPosted_) return;
        publishPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                publishPosted_ = false;
                publishDirectWindow(window_, std::exchange(sendAllOnPublish_, false));
            },
            Qt::QueuedConnection);
    }

    QWidget* window_;
    QPointer<QWindow> handle_;
    bool publishPosted_ = false;
    bool sendAllOnPublish_ = false;
};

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
std::pair<DirectWindow*, const DirectView*> entryOf(Published& p, int control) {
    for (const auto& direct : p.windows) {
        const auto at = direct->views.find(control);
        if (at != direct->views.end()) return {direct.get(), &at->second};
    }
    return {nullptr, nullptr};
}

// Copies what changed of a picture into its control and into the backing store, and notes the
// parts to send; false when the control has no entry or the picture does not fit it.
bool showInStore(Published& p, const Kept& kept) {
    const auto [direct, entry] = entryOf(p, kept.control);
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
    auto& p = published();
    const std::lock_guard lock(p.lock);
    for (std::size_t i = 0; i < frame.used; ++i)
        if (!showInStore(p, frame.kept[i])) frame.handedOver.push_back(&frame.kept[i]);
    for (const auto& direct : p.windows) {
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

// Everything the window's image controls show, from the backing store to the screen.
void sendAllParts(DirectWindow& direct) {
    for (const auto& [number, entry] : direct.views)
        direct.sending.insert(direct.sending.end(), entry.parts.begin(), entry.parts.end());
    putRows(*direct.target, {direct.storeBits, direct.storeStride, direct.storeSize},
            direct.sending);
    direct.sending.clear();
}

void showOnUiThread(const Kept& kept) {
    if (auto* view = dynamic_cast<ImageView*>(widgetOf(kept.control)))
        view->showPixels(kept.pixels);
}

} // namespace

std::recursive_mutex& directLock() {
    return published().lock;
}

void publishDirectWindow(QWidget* window, bool sendAll) {
    auto& p = published();
    const std::lock_guard lock(p.lock);
    erase(p, window);
    if (QWindow* handle = window->windowHandle()) {
        for (QObject* child : window->children())
            if (auto* watch = dynamic_cast<DirectWatch*>(child)) watch->watchPlatformWindow(handle);
    }
    auto direct = directWindowOf(window);
    if (!direct) return;
    if (sendAll) sendAllParts(*direct);
    p.windows.push_back(std::move(direct));
}

void withdrawDirectWindow(const QWidget* window) {
    auto& p = published();
    const std::lock_guard lock(p.lock);
    erase(p, window);
}

void watchForDirectFrames(Window* window) {
    new DirectWatch(window);
}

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
