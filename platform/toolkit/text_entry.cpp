// Text entries: without a frame, or with a thin one; typing and Enter raise their events.
#include "text_entry.h"

#include "state.h"

#include <QPainter>

namespace toolkit::detail {

Entry::Entry(int number, bool thinBorder, bool enterClicks) : thinBorder_(thinBorder) {
    setFrame(false);
    if (thinBorder_) setTextMargins(1, 1, 1, 1);
    connect(this, &QLineEdit::textEdited, this,
            [number] { postControlEvent(number, eventType::selectionChange); });
    if (enterClicks)
        connect(this, &QLineEdit::returnPressed, this,
                [number] { postControlEvent(number, eventType::click); });
}

void Entry::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!thinBorder_) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace toolkit::detail
