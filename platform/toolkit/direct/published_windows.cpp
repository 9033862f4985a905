// Which windows a frame may show image controls in by itself (published_windows.h).
#include "published_windows.h"

#include "frame_lock.h"
#include "image_view.h"
#include "layers.h"
#include "x_image_put.h"

#include "toolkit/state.h"
#include "toolkit/window.h"

#include <QBackingStore>
#include <QChildEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace toolkit::detail {
namespace {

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

// Everything the window's image controls show, from the backing store to the screen.
void sendAllParts(DirectWindow& direct) {
    for (const auto& [number, entry] : direct.views)
        direct.sending.insert(direct.sending.end(), entry.parts.begin(), entry.parts.end());
    putRows(*direct.target, {direct.storeBits, direct.storeStride, direct.storeSize},
            direct.sending);
    direct.sending.clear();
}

} // namespace

void publishDirectWindow(QWidget* window, bool sendAll) {
    const FrameLock held;
    DirectWindows& windows = publishedWindows(held);
    std::erase_if(windows, [window](const auto& direct) { return direct->window == window; });
    if (QWindow* handle = window->windowHandle()) {
        for (QObject* child : window->children())
            if (auto* watch = dynamic_cast<DirectWatch*>(child)) watch->watchPlatformWindow(handle);
    }
    auto direct = directWindowOf(window);
    if (!direct) return;
    if (sendAll) sendAllParts(*direct);
    windows.push_back(std::move(direct));
}

void watchForDirectFrames(Window* window) {
    new DirectWatch(window);
}

} // namespace toolkit::detail
