#include "direct_paint.h"

#include "widgets.h"

#include <QApplication>
#include <QBackingStore>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace toolkit::detail {
namespace {

// The views waiting to be shown; UI thread only.
struct Pending {
    std::vector<QPointer<ImageView>> views;
    bool posted = false;
};

Pending& pending() {
    static auto* p = new Pending; // never destroyed: a queued flush may run during exit
    return *p;
}

// A control that paints every pixel of its box hides what lies beneath.
bool opaque(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_OpaquePaintEvent) ||
           (widget->autoFillBackground() &&
            widget->palette().brush(widget->backgroundRole()).isOpaque());
}

// A visible control of the window, in stacking order: later ones stand above earlier ones.
struct Layer {
    const QWidget* widget;
    QRect box;
    bool opaque;
};

std::vector<Layer> layersOf(const QWidget* window) {
    std::vector<Layer> layers;
    for (const QObject* child : window->children()) {
        if (!child->isWidgetType()) continue;
        const auto* widget = static_cast<const QWidget*>(child);
        if (widget->isVisible()) layers.push_back({widget, widget->geometry(), opaque(widget)});
    }
    return layers;
}

// The part of the box of layers[index] (window coordinates) that shows, or nothing when a
// see-through control stands over it: that one must be drawn again over the new picture.
std::optional<QRegion> showingPart(const std::vector<Layer>& layers, std::size_t index,
                                   const QRect& windowBox) {
    const QRect box = layers[index].box;
    QRegion showing = box & windowBox;
    for (std::size_t above = index + 1; above < layers.size(); ++above) {
        if (!layers[above].box.intersects(box)) continue;
        if (!layers[above].opaque) return std::nullopt;
        showing -= layers[above].box;
    }
    return showing;
}

QBackingStore* exposedStore(QWidget* window) {
    const QWindow* handle = window->windowHandle();
    QBackingStore* store = window->backingStore();
    if (!handle || !handle->isExposed() || !store || store->size() != window->size())
        return nullptr;
    return store;
}

struct Showing {
    ImageView* view;
    QRegion part; // window coordinates
};

// Copies the views into the window's backing store and shows them in one flush; false when
// the store cannot take them, with nothing shown. The flush covers the box around all of
// them: the gaps between the controls hold what the store held already, and one rectangle
// reaches the window system as one request rather than one for each control.
bool copyAndFlush(QWidget* window, const std::vector<Showing>& views, const QRect& bounds) {
    QBackingStore* store = exposedStore(window);
    if (!store) return false;
    store->beginPaint(bounds);
    auto* image = dynamic_cast<QImage*>(store->paintDevice());
    bool copied = image != nullptr;
    for (const Showing& s : views)
        copied = copied && s.view->copyTo(*image, s.view->pos(), s.part.translated(-s.view->pos()));
    store->endPaint();
    if (copied) store->flush(bounds, window->windowHandle());
    return copied;
}

void showTogether(QWidget* window, const std::vector<ImageView*>& views) {
    const std::vector<Layer> layers = layersOf(window);
    std::vector<Showing> direct;
    QRect bounds;
    for (ImageView* view : views) {
        // Only the window's own visible children are among the layers.
        const auto at = std::find_if(layers.begin(), layers.end(),
                                     [&](const Layer& layer) { return layer.widget == view; });
        auto part = at != layers.end()
                        ? showingPart(layers, std::size_t(at - layers.begin()), window->rect())
                        : std::nullopt;
        if (!part) {
            view->update();
        } else if (!part->isEmpty()) {
            bounds |= part->boundingRect();
            direct.push_back({view, std::move(*part)});
        }
    }
    if (direct.empty() || copyAndFlush(window, direct, bounds)) return;
    for (const Showing& s : direct)
        s.view->update();
}

void showPending() {
    auto& p = pending();
    p.posted = false;
    std::map<QWidget*, std::vector<ImageView*>> byWindow;
    for (const QPointer<ImageView>& view : std::exchange(p.views, {})) {
        if (!view) continue;
        view->setQueued(false);
        byWindow[view->window()].push_back(view);
    }
    for (auto& [window, views] : byWindow)
        showTogether(window, views);
}

} // namespace

void showSoon(ImageView* view) {
    if (view->queued()) return;
    auto& p = pending();
    view->setQueued(true);
    p.views.emplace_back(view);
    if (p.posted) return;
    p.posted = true;
    QMetaObject::invokeMethod(qApp, &showPending, Qt::QueuedConnection);
}

} // namespace toolkit::detail
