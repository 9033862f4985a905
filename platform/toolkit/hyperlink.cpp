// Hyperlink labels: the hover colour follows the pointer, a left release over one clicks it.
#include "hyperlink.h"

#include "state.h"

#include <QCursor>
#include <QMouseEvent>

#include <vector>

namespace toolkit::detail {

Hyperlink::Hyperlink(int number, Colour hover) : number_(number), hover_(toQColor(hover)) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    setCursor(Qt::PointingHandCursor);
    showColour();
}

void Hyperlink::setNormalColour(const QColor& colour) {
    normal_ = colour;
    showColour();
}

void Hyperlink::showColour() {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, hovered_ ? hover_ : normal_);
    setPalette(p);
}

void Hyperlink::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    showColour();
}

// The pointer's coming and going is taken as a cue, not as the truth: after a window has moved
// under a still pointer, the widgets that Qt tells of are those under its old place.
void Hyperlink::enterEvent(QEnterEvent*) {
    followPointer(window());
}

void Hyperlink::leaveEvent(QEvent*) {
    followPointer(window());
}

void followPointer(QWidget* window) {
    // Hyperlink has no meta-object of its own, so findChildren would take every label for one.
    std::vector<Hyperlink*> links;
    for (auto* child : window->findChildren<QWidget*>())
        if (auto* link = dynamic_cast<Hyperlink*>(child)) links.push_back(link);
    if (links.empty()) return;
    // A hidden window's links are under no pointer, so the window system is not asked where
    // it is: that waits for an answer, and a window being shown moves first, hidden still.
    const bool shown = window->isVisible();
    // From the widgets' own geometry: the platform learns of a move or a show only later.
    const QPoint pointer = shown ? QCursor::pos() : QPoint();
    for (auto* link : links)
        link->setHovered(shown && link->isVisible() &&
                         link->rect().contains(link->mapFromGlobal(pointer)));
}

void Hyperlink::mousePressEvent(QMouseEvent* event) {
    event->accept(); // keeps the release for this label
}

void Hyperlink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) press();
}

void Hyperlink::press() {
    postControlEvent(number_, eventType::click);
}

} // namespace toolkit::detail
