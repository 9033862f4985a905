// Which layers of a window show, and where its backing store is (layers.h).
#include "layers.h"

#include <QBackingStore>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace toolkit::detail {
namespace {

// A control that paints every pixel of its box hides what lies beneath.
bool opaque(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_OpaquePaintEvent) ||
           (widget->autoFillBackground() &&
            widget->palette().brush(widget->backgroundRole()).isOpaque());
}

} // namespace

// Whether a layer is opaque is asked only of the few that stand over a changed picture.
std::vector<Layer> layersOf(const QWidget* window) {
    std::vector<Layer> layers;
    layers.reserve(std::size_t(window->children().size()));
    for (const QObject* child : window->children()) {
        if (!child->isWidgetType()) continue;
        const auto* widget = static_cast<const QWidget*>(child);
        if (widget->isVisible()) layers.push_back({widget, widget->geometry()});
    }
    return layers;
}

bool addShowingParts(const std::vector<Layer>& layers, std::size_t index, const QRect& changed,
                     std::vector<QRect>& parts) {
    std::optional<QRegion> cut; // made only when a control stands over the change
    for (std::size_t above = index + 1; above < layers.size(); ++above) {
        if (!layers[above].box.intersects(changed)) continue;
        if (!opaque(layers[above].widget)) return false;
        if (!cut) cut = QRegion(changed);
        *cut -= layers[above].box;
    }
    if (!cut) {
        parts.push_back(changed);
        return true;
    }
    parts.insert(parts.end(), cut->begin(), cut->end());
    return true;
}

QBackingStore* exposedStore(QWidget* window) {
    const QWindow* handle = window->windowHandle();
    QBackingStore* store = window->backingStore();
    if (!handle || !handle->isExposed() || !store || store->size() != window->size())
        return nullptr;
    return store;
}

} // namespace toolkit::detail
