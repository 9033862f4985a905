// Rows of the list box. Qt measures every entry's text before it can place the rows, which for
// a folder of 100,000 files keeps the UI thread busy for half a second after the list shows.
// When every entry is one line of the list's own font, every row has that line's height, and
// only an entry wider than the list changes how it looks (it makes the list scroll sideways):
// the list then lays out rows of one size, as wide as its widest entry, and measures only the
// entries whose characters could make them that wide. Anything else is measured as before.
#include "widgets.h"

#include "text/cp1251.h"

#include <QFontMetricsF>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringView>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace toolkit::detail {
namespace {

// Qt asks the size of one entry (the last) when the rows are all of one size; it is the
// entry's own height and the widest long entry's width.
class RowDelegate : public QStyledItemDelegate {
  public:
    explicit RowDelegate(ListBox* list) : QStyledItemDelegate(list), list_(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (list_->uniformItemSizes())
            size.setWidth(std::max(size.width(), list_->widestLongEntry()));
        return size;
    }
    QSize ownSize(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        return QStyledItemDelegate::sizeHint(option, index);
    }

  private:
    ListBox* list_;
};

// Characters that take their own advance, give or take kerning, on a line of the font's height:
// no controls, tabs or line breaks, nothing right-to-left or from a script that is shaped.
bool isPlainCharacter(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    if (c < 0x0590) return true; // Latin, Greek, Cyrillic and their marks
    return (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E); // dashes, quotes...
}

constexpr double notPlain = -1, unknownAdvance = -2;

} // namespace

QAbstractItemDelegate* rowDelegate(ListBox* list) {
    return new RowDelegate(list);
}

void ListBox::clearEntries() {
    selectionModel()->clear();
    entries_->clear();
    widestLong_ = 0;
    measuredForWidth_ = width();
    advances_.fill(unknownAdvance);
    setUniformItemSizes(true);
}

void ListBox::addEntries(toolkit::PackedTexts entries) {
    if (entries.empty()) return;
    const int first = count();
    std::vector<double> bounds;
    if (uniformItemSizes()) {
        const Allowance allowed = allowance();
        bounds.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto bound = widthBound(entries[i], allowed);
            if (!bound) {
                setUniformItemSizes(false); // measured entry by entry, as any list
                break;
            }
            bounds.push_back(*bound);
        }
    }
    entries_->append(std::move(entries));
    if (!uniformItemSizes()) return;
    if (measuredForWidth_ != width()) return measureEachEntry();
    const int viewport = narrowestViewport();
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (bounds[i] >= viewport) widestLong_ = std::max(widestLong_, exactWidth(first + int(i)));
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (!uniformItemSizes() || measuredForWidth_ == width()) return;
    measureEachEntry();
    scheduleDelayedItemsLayout();
}

ListBox::Allowance ListBox::allowance() const {
    const int focusMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this);
    return {QFontMetricsF(font()).height() / 4, 2.0 * (focusMargin + 1) + 4};
}

double ListBox::advanceOf(unsigned char byte) {
    double& known = advances_[byte];
    if (known != unknownAdvance) return known;
    const char32_t c = text::cp1251ToCodePoint(byte);
    const QFontMetricsF metrics(font());
    known = isPlainCharacter(c) && metrics.inFontUcs4(c)
                ? metrics.horizontalAdvance(QString::fromUcs4(&c, 1))
                : notPlain;
    return known;
}

// An entry's width is at most its characters' advances with a kerning allowance each, and the
// item's margins; nothing when it is not a line of plain characters of the list's font.
std::optional<double> ListBox::widthBound(std::string_view entry, const Allowance& allowance) {
    double bound = allowance.margins;
    for (const char c : entry) {
        const double advance = advanceOf(static_cast<unsigned char>(c));
        if (advance == notPlain) return std::nullopt;
        bound += advance + allowance.perCharacter;
    }
    return bound;
}

// The viewport's width with a vertical scroll bar beside it.
int ListBox::narrowestViewport() const {
    return width() - 2 * frameWidth() -
           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
}

int ListBox::exactWidth(int row) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const auto* delegate = static_cast<const RowDelegate*>(itemDelegate());
    return delegate->ownSize(option, model()->index(row, 0)).width();
}

// For a list whose width has changed: which entries are long depends on it.
void ListBox::measureEachEntry() {
    widestLong_ = 0;
    measuredForWidth_ = width();
    const Allowance allowed = allowance();
    const int viewport = narrowestViewport();
    for (int row = 0; row < count(); ++row) {
        const auto bound = widthBound(entryText(row), allowed);
        if (bound && *bound >= viewport) widestLong_ = std::max(widestLong_, exactWidth(row));
    }
}

} // namespace toolkit::detail
