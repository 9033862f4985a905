// Rows of the list box. Qt measures every entry's text before it can place the rows, which for
// a folder of 100,000 files keeps the UI thread busy for half a second after the list shows.
// When every entry is one line of the list's own font, every row has that line's height, and
// only an entry wider than the list changes how it looks (it makes the list scroll sideways):
// the list then lays out rows of one size, as wide as its widest entry, and measures only the
// entries whose characters could make them that wide. Anything else is measured as before.
#include "list_box.h"

#include "text/characters.h"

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

// The slot of a character that may be plain (the code points below U+0590, then the
// punctuation from U+2010 to U+205E); none for any other, which is never plain.
constexpr std::size_t noSlot = std::size_t(-1);
constexpr char32_t firstPunctuation = 0x2010, lastPunctuation = 0x205E;
std::size_t slotOf(char32_t c) {
    if (c < 0x0590) return c;
    if (c >= firstPunctuation && c <= lastPunctuation) return 0x0590 + (c - firstPunctuation);
    return noSlot;
}
char32_t characterOfSlot(std::size_t slot) {
    return slot < 0x0590 ? char32_t(slot) : char32_t(firstPunctuation + (slot - 0x0590));
}

constexpr float notPlain = -1, unknownAdvance = -2;

} // namespace

QAbstractItemDelegate* rowDelegate(ListBox* list) {
    return new RowDelegate(list);
}

void ListBox::clearEntries() {
    selectionModel()->clear();
    entries_->clear();
    widestLong_ = 0;
    measuredForWidth_ = width();
    setUniformItemSizes(true);
}

void ListBox::addEntries(toolkit::PackedTexts entries) {
    if (entries.empty()) return;
    const int first = count();
    std::vector<float> advances;
    Characters used;
    measureInFont();
    if (uniformItemSizes()) {
        advances.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const float advance = advanceSum(entries[i], used);
            if (advance == notPlain) {
                setUniformItemSizes(false); // measured entry by entry, as any list
                break;
            }
            advances.push_back(advance);
        }
    }
    entries_->append(std::move(entries));
    if (!uniformItemSizes()) return;
    if (measuredForWidth_ != width()) return measureEachEntry();
    const Allowance allowed = allowance(used);
    const int viewport = narrowestViewport();
    for (std::size_t i = 0; i < advances.size(); ++i) {
        const int row = first + int(i);
        if (bound(advances[i], text::characterCount(entryText(row)), allowed) >= viewport)
            widestLong_ = std::max(widestLong_, exactWidth(row));
    }
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (!uniformItemSizes() || measuredForWidth_ == width()) return;
    measureEachEntry();
    scheduleDelayedItemsLayout();
}

// What was measured of another font tells nothing of this one.
void ListBox::measureInFont() {
    if (measuredFont_ == font() && measuredFontKnown_) return;
    measuredFont_ = font();
    measuredFontKnown_ = true;
    advances_.fill(unknownAdvance);
    kerningMeasuredFor_.reset();
    kerning_ = 0;
}

// The characters' advances summed; notPlain when one of them is not a plain character of the
// list's font. `used` gets the characters met.
float ListBox::advanceSum(std::string_view entry, Characters& used) {
    float sum = 0;
    for (std::size_t at = 0; at < entry.size();) {
        char32_t c = static_cast<unsigned char>(entry[at]);
        if (c < 0x80) { // most names are ASCII throughout
            ++at;
        } else if (!text::nextCodePoint(entry, at, c)) {
            return notPlain;
        }
        const std::size_t slot = slotOf(c);
        if (slot == noSlot) return notPlain;
        float advance = advances_[slot];
        if (advance == unknownAdvance) advance = learnAdvance(slot);
        if (advance == notPlain) return notPlain;
        used.set(slot);
        sum += advance;
    }
    return sum;
}

float ListBox::learnAdvance(std::size_t slot) {
    const char32_t c = characterOfSlot(slot);
    const QFontMetricsF metrics(font());
    advances_[slot] = isPlainCharacter(c) && metrics.inFontUcs4(c)
                          ? float(metrics.horizontalAdvance(QString::fromUcs4(&c, 1)))
                          : notPlain;
    return advances_[slot];
}

// What kerning may add to each character, and the item's margins. The kerning is the most the
// font adds to two of the characters `used` (and those measured before) set side by side, each
// pair measured once: a line of plain characters is shaped pair by pair, kerned or joined.
ListBox::Allowance ListBox::allowance(const Characters& used) {
    const int focusMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this);
    const double margins = 2.0 * (focusMargin + 1) + 4;
    if ((used & ~kerningMeasuredFor_).any()) {
        kerningMeasuredFor_ |= used;
        kerning_ = widestKerning(kerningMeasuredFor_);
    }
    return {kerning_, margins};
}

double ListBox::widestKerning(const Characters& characters) const {
    std::vector<QChar> shown;
    std::vector<float> advance;
    for (std::size_t slot = 0; slot < characters.size(); ++slot)
        if (characters.test(slot)) {
            shown.push_back(QChar(char16_t(characterOfSlot(slot)))); // all in the BMP
            advance.push_back(advances_[slot]);
        }
    const QFontMetricsF metrics(font());
    double widest = 0;
    QString pair(2, QChar());
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = 0; b < shown.size(); ++b) {
            pair[0] = shown[a];
            pair[1] = shown[b];
            widest = std::max(widest, metrics.horizontalAdvance(pair) - advance[a] - advance[b]);
        }
    return widest;
}

double ListBox::bound(float advance, std::size_t characters, const Allowance& allowance) {
    return allowance.margins + double(advance) + allowance.perCharacter * double(characters);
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
    measureInFont();
    std::vector<float> advances(static_cast<std::size_t>(count()));
    Characters used;
    for (int row = 0; row < count(); ++row)
        advances[std::size_t(row)] = advanceSum(entryText(row), used);
    const Allowance allowed = allowance(used);
    const int viewport = narrowestViewport();
    for (int row = 0; row < count(); ++row) {
        const float advance = advances[std::size_t(row)];
        if (advance != notPlain &&
            bound(advance, text::characterCount(entryText(row)), allowed) >= viewport)
            widestLong_ = std::max(widestLong_, exactWidth(row));
    }
}

} // namespace toolkit::detail
