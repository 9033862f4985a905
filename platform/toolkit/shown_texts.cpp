// Where the texts of a control lie in its box, measured with the control's own font (tests:
// nothing is cut off).
#include "column_list.h"
#include "one_line_label.h"
#include "state.h"
#include "testing.h"
#include "text_entry.h"
#include "window.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyle>

namespace toolkit::detail {
namespace {

// One text as a control lays it out: the room it has and the pixels it takes.
struct ShownText {
    QString text;
    QRect room, drawn;
    int row = -1; // of a cell
};

// The pixels a line of text inks, drawn with its pen starting at x and its line's top at y: the
// font draws the text once, off screen, and its ink is looked for.
QRect linePixels(const QFont& font, const QString& text, int x, int y) {
    const QFontMetrics metrics(font);
    const int pad = metrics.height(); // room for ink before the pen and past the advance
    QImage canvas(metrics.horizontalAdvance(text) + 2 * pad, metrics.height() + 2 * pad,
                  QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(pad, pad + metrics.ascent(), text);
    }
    QRect ink;
    for (int row = 0; row < canvas.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(row));
        for (int column = 0; column < canvas.width(); ++column)
            if (line[column] != qRgb(255, 255, 255)) ink |= QRect(column, row, 1, 1);
    }
    return ink.translated(x - pad, y - pad);
}

// Labels and links draw from the top of their box, left-aligned or centred.
ShownText labelText(const OneLineLabel& label) {
    const QString text = label.text();
    const QFontMetrics metrics(label.font());
    const QRect room = label.contentsRect();
    const int advance = metrics.horizontalAdvance(text);
    const int x =
        (label.alignment() & Qt::AlignHCenter) ? room.x() + (room.width() - advance) / 2 : room.x();
    return {text, room, linePixels(label.font(), text, x, room.y())};
}

// An entry draws its text at the left of its text area, centred in height.
ShownText entryText(const Entry& entry) {
    const QFontMetrics metrics(entry.font());
    constexpr int sideMargin = 2; // Qt's margin between an entry's edge and its text
    const QRect room = entry.contentsRect()
                           .marginsRemoved(entry.textMargins())
                           .adjusted(sideMargin, 0, -sideMargin, 0);
    const int top = room.y() + (room.height() - metrics.height() + 1) / 2;
    return {entry.text(), room, linePixels(entry.font(), entry.text(), room.x(), top)};
}

// A cell, or a column title, gives its text the section less the style's margins on each side,
// and centres it in height.
ShownText sectionText(const QWidget& view, const QString& text, QRect section, int margin) {
    const QFontMetrics metrics(view.font());
    const QRect room = section.adjusted(margin, 0, -margin, 0);
    const int top = room.y() + (room.height() - metrics.height() + 1) / 2;
    return {text, room, linePixels(view.font(), text, room.x(), top)};
}

std::vector<ShownText> columnListTexts(const ColumnList& list) {
    std::vector<ShownText> texts;
    const QHeaderView& header = *list.horizontalHeader();
    const int headerMargin = list.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int cellMargin =
        list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    for (int column = 0; column < list.columnCount(); ++column) {
        const int width = list.columnWidth(column);
        if (auto* title = list.horizontalHeaderItem(column))
            texts.push_back(sectionText(list, title->text(), QRect(0, 0, width, header.height()),
                                        headerMargin));
        const int rowHeight = list.verticalHeader()->defaultSectionSize();
        for (int row = 0; row < list.rowCount(); ++row) {
            auto* cell = list.item(row, column);
            if (!cell || cell->text().isEmpty()) continue;
            texts.push_back(
                sectionText(list, cell->text(), QRect(0, 0, width, rowHeight), cellMargin));
            texts.back().row = row;
        }
    }
    return texts;
}

std::vector<ShownText> shownTexts(const QWidget* widget) {
    if (auto* label = dynamic_cast<const OneLineLabel*>(widget)) return {labelText(*label)};
    if (auto* entry = dynamic_cast<const Entry*>(widget)) return {entryText(*entry)};
    if (auto* list = dynamic_cast<const ColumnList*>(widget)) return columnListTexts(*list);
    return {};
}

Rect toRect(const QRect& r) {
    return Rect{r.x(), r.y(), r.width(), r.height()};
}

} // namespace
} // namespace toolkit::detail

namespace toolkit {
using namespace detail;

std::vector<CutText> textsCutOff(int window) {
    return onUi(std::vector<CutText>{}, [&] {
        std::vector<CutText> cut;
        for (auto& [number, control] : state().controls) {
            const QWidget* widget = control.widget;
            if (control.window != window || !widget || widget->size().isEmpty()) continue;
            for (const ShownText& shown : shownTexts(widget))
                if (!shown.drawn.isEmpty() && !shown.room.contains(shown.drawn))
                    cut.push_back({number, shown.row, fromQt(shown.text), toRect(shown.room),
                                   toRect(shown.drawn)});
        }
        return cut;
    });
}

std::string describe(const CutText& cut) {
    const auto rect = [](const Rect& r) {
        return std::to_string(r.width) + "x" + std::to_string(r.height) + " at (" +
               std::to_string(r.x) + "," + std::to_string(r.y) + ")";
    };
    return "control " + std::to_string(cut.control) + " \"" + cut.text + "\" inks " +
           rect(cut.inked) + ", has " + rect(cut.room);
}

} // namespace toolkit
