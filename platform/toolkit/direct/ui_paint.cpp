// Pictures that the UI thread gives image controls, shown together (ui_paint.h).
#include "ui_paint.h"

#include "frame_lock.h"
#include "image_view.h"
#include "layers.h"
#include "published_windows.h"
#include "x_image_put.h"

#include <QApplication>
#include <QBackingStore>
#include <QPointer>
#include <QScopeGuard>
#include <QWindow>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace toolkit::detail {
namespace {

// The views waiting to be shown, each with the box of its pixels that changed meanwhile;
// UI thread only.
struct Waiting {
    QPointer<ImageView> view;
    QRect changed; // control coordinates
};

struct Pending {
    std::vector<Waiting> views;
    std::vector<Waiting> round; // the views being shown; kept for its room
    bool posted = false;
    int gathering = 0; // showAfter is running work: its pictures are shown when it ends
};

Pending& pending() {
    static auto* p = new Pending; // never destroyed: a queued flush may run during exit
    return *p;
}

// A changed part of a view that shows (window coordinates).
struct Showing {
    ImageView* view;
    QRect part;
};

// Copies the changed parts of the views into the window's backing store and shows them; false
// when the store cannot take them, with nothing shown. On X the changed parts go straight to
// the window, with nothing to wait for. Otherwise one flush covers the box around them all:
// the gaps between the controls hold what the store held already, and one rectangle reaches
// the window system as one request rather than one for each control. The store is told of the
// parts alone: one with an alpha channel (Wayland's) clears what it is told will be painted,
// and the gaps would then show the desktop through the window.
bool copyAndFlush(QWidget* window, const std::vector<Showing>& parts,
                  const std::vector<QRect>& rects, const QRect& bounds) {
    QBackingStore* store = exposedStore(window);
    if (!store) return false;
    QRegion painted;
    painted.setRects(rects.data(), int(rects.size()));
    store->beginPaint(painted);
    auto* image = dynamic_cast<QImage*>(store->paintDevice());
    bool copied = image != nullptr;
    for (const Showing& s : parts) {
        const QRect area = s.part.translated(-s.view->pos());
        copied = copied && s.view->copyTo(*image, s.view->pos(), {&area, 1});
    }
    store->endPaint();
    if (copied && !putOnXWindow(window, *image, rects))
        store->flush(bounds, window->windowHandle());
    return copied;
}

// The layer of `view`, looked for from `from` on: the views come in the order of the window's
// children most of the time, so each search takes a step or two.
std::size_t layerOf(const std::vector<Layer>& layers, const ImageView* view, std::size_t from) {
    for (std::size_t step = 0; step < layers.size(); ++step) {
        const std::size_t at = (from + step) % layers.size();
        if (layers[at].widget == view) return at;
    }
    return layers.size();
}

void showTogether(QWidget* window, const std::vector<Waiting>& views) {
    // The pictures and the backing store are shared with direct frames from other threads.
    const FrameLock held;
    // Where the pictures show is known now: frames that follow may go direct.
    const auto publish = qScopeGuard([window] { publishDirectWindow(window); });
    const std::vector<Layer> layers = layersOf(window);
    std::vector<Showing> direct;
    std::vector<QRect> rects;
    direct.reserve(views.size());
    rects.reserve(views.size());
    QRect bounds;
    std::size_t from = 0;
    for (const Waiting& waiting : views) {
        ImageView* view = waiting.view;
        // Only the window's own visible children are among the layers.
        const std::size_t at = layers.empty() ? 0 : layerOf(layers, view, from);
        if (at == layers.size()) {
            view->update();
            continue;
        }
        from = at + 1;
        const QRect changed =
            waiting.changed.translated(view->pos()) & layers[at].box & window->rect();
        if (changed.isEmpty()) continue;
        const std::size_t first = rects.size();
        if (!addShowingParts(layers, at, changed, rects)) {
            view->update();
            continue;
        }
        for (std::size_t i = first; i < rects.size(); ++i) {
            direct.push_back({view, rects[i]});
            bounds |= rects[i];
        }
    }
    if (direct.empty() || copyAndFlush(window, direct, rects, bounds)) return;
    for (const Showing& s : direct)
        s.view->update();
}

void showPending() {
    auto& p = pending();
    p.posted = false;
    // The round is taken whole, and both lists keep their room for the next one.
    std::vector<Waiting>& round = p.round;
    round.swap(p.views);
    p.views.clear();
    std::erase_if(round, [](const Waiting& waiting) { return !waiting.view; });
    for (const Waiting& waiting : round)
        waiting.view->setQueued(false);
    QWidget* window = round.empty() ? nullptr : round.front().view->window();
    const bool oneWindow = std::all_of(round.begin(), round.end(), [&](const Waiting& waiting) {
        return waiting.view->window() == window;
    });
    if (oneWindow) {
        if (window) showTogether(window, round);
        return;
    }
    std::map<QWidget*, std::vector<Waiting>> byWindow;
    for (const Waiting& waiting : round)
        byWindow[waiting.view->window()].push_back(waiting);
    for (auto& [each, views] : byWindow)
        showTogether(each, views);
}

} // namespace

void showSoon(ImageView* view, const QRect& changed) {
    auto& p = pending();
    if (view->queued()) {
        for (Waiting& waiting : p.views)
            if (waiting.view == view) waiting.changed |= changed;
        return;
    }
    view->setQueued(true);
    p.views.push_back({view, changed});
    if (p.posted || p.gathering > 0) return;
    p.posted = true;
    QMetaObject::invokeMethod(qApp, &showPending, Qt::QueuedConnection);
}

void showPixels(ImageView* view, const QImage& pixels) {
    const QRect changed = view->changePixels(pixels);
    if (!changed.isEmpty()) showSoon(view, changed);
}

void showAfter(const std::function<void()>& work) {
    auto& p = pending();
    struct Gathering {
        Pending& p;
        explicit Gathering(Pending& pending) : p(pending) { ++p.gathering; }
        ~Gathering() { --p.gathering; }
    };
    {
        const Gathering gathering(p);
        work();
    }
    if (p.gathering == 0 && !p.views.empty()) showPending();
}

} // namespace toolkit::detail
