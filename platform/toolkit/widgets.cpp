// Behaviour of each kind of control under the user's hands.
#include "widgets.h"
#include "direct_frame.h"
#include "direct_paint.h"
#include "state.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <vector>

namespace toolkit::detail {

namespace {
bool farEnough(const QPoint& from, const QPoint& to) {
    return (to - from).manhattanLength() >= QApplication::startDragDistance();
}
} // namespace

void OneLineLabel::setProgramText(const Text& text) {
    if (text == text_ && !text_.empty()) return; // the same picture: nothing to convert or lay out
    text_ = text;
    Text shown = text;
    for (char& c : shown)
        if ((c > 0 && c < ' ') || c == '\x7F') c = ' ';
    setText(toQt(shown));
}

Label::Label(int number, Align align) : number_(number) {
    setTextFormat(Qt::PlainText);
    setAlignment((align == Align::centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
}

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

namespace {
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) return false;
    if (a.isNull()) return true;
    if (a.bytesPerLine() != b.bytesPerLine()) return a == b;
    return std::memcmp(a.constBits(), b.constBits(), std::size_t(a.sizeInBytes())) == 0;
}
} // namespace

ImageView::~ImageView() {
    // A direct frame must not reach a view that is going.
    withdrawDirectWindow(window());
}

void ImageView::setPicture(QImage picture) {
    {
        const std::lock_guard lock(directLock());
        // The same pixels again (a still display hands over its pictures twenty times a second)
        // need no repaint: what the control shows would not change.
        if (samePixels(picture, picture_)) return;
        if (picture.size() != picture_.size()) withdrawDirectWindow(window());
        picture_ = std::move(picture);
    }
    resize(picture_.size());
    update();
}

namespace {
// The box around every pixel that differs between two 32-bit pictures of one size and row
// length; empty when they are the same. Rows are a few pixels wide (a bar is 8, most of it the
// same from one picture to the next): the unchanged rows above and below are passed over
// several at a time with one block comparison, and only the rows where they end are looked at
// pixel by pixel.
QRect differingBox(const QImage& a, const QImage& b) {
    const uchar* bitsA = a.constBits();
    const uchar* bitsB = b.constBits();
    const qsizetype stride = a.bytesPerLine();
    const int width = a.width();
    const int height = a.height();
    const auto rowOf = [stride](const uchar* bits, int y) {
        return reinterpret_cast<const QRgb*>(bits + y * stride);
    };
    const auto rowDiffers = [&](int y) {
        const QRgb* rowA = rowOf(bitsA, y);
        const QRgb* rowB = rowOf(bitsB, y);
        for (int x = 0; x < width; ++x)
            if (rowA[x] != rowB[x]) return true;
        return false;
    };
    // Whole rows, the bytes beyond the last pixel among them: a block that differs only there
    // is looked at row by row, which finds no change in it.
    constexpr qsizetype blockBytes = 256;
    const int blockRows = int(std::max<qsizetype>(1, blockBytes / std::max<qsizetype>(stride, 1)));
    const auto blockSame = [&](int y) {
        return std::memcmp(rowOf(bitsA, y), rowOf(bitsB, y), std::size_t(stride) * blockRows) == 0;
    };
    int top = 0;
    while (top + blockRows <= height && blockSame(top))
        top += blockRows;
    while (top < height && !rowDiffers(top))
        ++top;
    if (top >= height) return {};
    int bottom = height - 1;
    while (bottom - blockRows >= top && blockSame(bottom - blockRows + 1))
        bottom -= blockRows;
    while (!rowDiffers(bottom))
        --bottom;
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* rowA = rowOf(bitsA, y);
        const QRgb* rowB = rowOf(bitsB, y);
        for (int x = 0; x < left; ++x)
            if (rowA[x] != rowB[x]) left = x;
        for (int x = width - 1; x > right; --x)
            if (rowA[x] != rowB[x]) right = x;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

std::optional<QRect> ImageView::replacePixels(const QImage& pixels) {
    const bool fits = !pixels.isNull() && pixels.size() == picture_.size() &&
                      pixels.format() == picture_.format() && pixels.depth() == 32 &&
                      pixels.bytesPerLine() == picture_.bytesPerLine();
    if (!fits) return std::nullopt;
    const QRect changed = differingBox(pixels, picture_);
    if (changed.isEmpty()) return changed;
    const qsizetype stride = pixels.bytesPerLine();
    std::memcpy(picture_.scanLine(changed.top()), pixels.constScanLine(changed.top()),
                std::size_t(stride) * std::size_t(changed.height()));
    return changed;
}

void ImageView::showPixels(const QImage& pixels) {
    std::optional<QRect> changed;
    {
        const std::lock_guard lock(directLock());
        changed = replacePixels(pixels);
        if (!changed && samePixels(pixels, picture_)) return;
    }
    if (!changed) return setPicture(pixels.copy());
    if (!changed->isEmpty()) showSoon(this, *changed);
}

void ImageView::paintEvent(QPaintEvent* event) {
    const std::lock_guard lock(directLock());
    if (copyInto(event->region())) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

// Repaints that Qt carries out (an exposed window, a grab, a control that could not be shown
// directly) go to an image in almost every case: the rows are then copied there without a
// painter.
bool ImageView::copyInto(const QRegion& region) {
    QPoint offset;
    auto* target = dynamic_cast<QImage*>(redirected(&offset));
    return target && copyTo(*target, -offset, {region.begin(), region.end()});
}

bool ImageView::copyTo(QImage& target, QPoint at, std::span<const QRect> areas) const {
    if (target.devicePixelRatio() != 1.0) return false;
    const QImage::Format format = target.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return false;
    return copyTo(target.bits(), target.bytesPerLine(), target.size(), at, areas);
}

bool ImageView::copyTo(std::uint8_t* to, qsizetype toStride, QSize size, QPoint at,
                       std::span<const QRect> areas) const {
    if (picture_.isNull() || picture_.format() != QImage::Format_RGB32) return false;
    const QRect bounds = QRect(QPoint(0, 0), size).translated(-at) & picture_.rect();
    const uchar* from = picture_.constBits();
    const qsizetype fromStride = picture_.bytesPerLine();
    for (const QRect& area : areas) {
        const QRect part = area & bounds;
        if (part.isEmpty()) continue;
        const std::size_t bytes = std::size_t(part.width()) * 4;
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(to + (y + at.y()) * toStride + (part.left() + at.x()) * 4,
                        from + y * fromStride + part.left() * 4, bytes);
    }
    return true;
}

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

Editor::Editor(int number) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QPlainTextEdit::textChanged, this, [this, number] {
        if (!programChange_) postControlEvent(number, eventType::selectionChange);
    });
}

void Editor::setProgramText(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    programChange_ = true;
    setPlainText(lines);
    programChange_ = false;
}

QString Editor::windowsText() const {
    // The raw text, not toPlainText: that one turns every no-break space into a blank. Its
    // separators between blocks (and the line breaks Shift+Enter types) end Windows lines.
    const QString raw = document()->toRawText();
    QString lines;
    lines.reserve(raw.size() + document()->blockCount());
    for (const QChar c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            lines += QStringLiteral("\r\n");
        else
            lines += c;
    }
    return lines;
}

ListBox::ListBox(int number) : number_(number), entries_(new ListEntries(this)) {
    setModel(entries_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragEnabled(false);
    setTextElideMode(Qt::ElideNone); // long names scroll sideways, as in a Windows list
    // Lay items out in batches when the list is shown rather than measuring each one as it is
    // added: a folder scan of thousands of names stays fast.
    setLayoutMode(QListView::Batched);
    setBatchSize(500);
    setItemDelegate(rowDelegate(this));
    clearEntries();
}

void ListBox::selectQuietly(int index) {
    if (index >= 0 && index < count()) {
        const QModelIndex entry = entries_->index(index);
        selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
        scrollTo(entry);
    } else {
        clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::ClearAndSelect);
    }
}

int ListBox::selectedIndex() const {
    const auto selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return; // a right click selects nothing here
    const int before = selectedIndex();
    QListView::mousePressEvent(event);
    pressPoint_ = event->position().toPoint();
    pressedOnEntry_ = indexAt(pressPoint_).isValid();
    changedWhilePressed_ = selectedIndex() != before;
    dragReported_ = false;
}

void ListBox::mouseMoveEvent(QMouseEvent* event) {
    const int before = selectedIndex();
    QListView::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton)) return;
    if (selectedIndex() != before) changedWhilePressed_ = true;
    if (pressedOnEntry_ && !dragReported_ && farEnough(pressPoint_, event->position().toPoint())) {
        dragReported_ = true;
        postControlEvent(number_, eventType::dragStart);
    }
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (afterDoubleClick_) {
        afterDoubleClick_ = false;
        return;
    }
    const bool onEntry = pressedOnEntry_ && indexAt(event->position().toPoint()).isValid();
    if (onEntry || changedWhilePressed_) postControlEvent(number_, eventType::click);
    pressedOnEntry_ = changedWhilePressed_ = false;
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    QListView::mouseDoubleClickEvent(event);
    postControlEvent(number_, eventType::doubleClick);
    afterDoubleClick_ = true;
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const int before = selectedIndex();
    QListView::keyPressEvent(event);
    if (selectedIndex() != before) postControlEvent(number_, eventType::click);
}

ColumnList::ColumnList(int number) : number_(number) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setDragEnabled(false);
    setSortingEnabled(false);
    setColumnCount(0);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The selection stays visible when the list loses the focus.
    QPalette p = palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
}

int ColumnList::selectedIndex() const {
    const auto rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList{};
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ColumnList::addCells(const QStringList& cells) {
    const int row = rowCount();
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column) {
        auto* item = new QTableWidgetItem(column < cells.size() ? cells[column] : QString());
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setItem(row, column, item);
    }
}

void ColumnList::reportSelectionChange(int before) {
    if (selectedIndex() != before) postControlEvent(number_, eventType::selectionChange);
}

void ColumnList::mousePressEvent(QMouseEvent* event) {
    postHeldMenu(); // a release that never came (the grab was lost) holds it no longer
    const int before = selectedIndex();
    const QPoint point = event->position().toPoint();
    if (indexAt(point).isValid()) {
        QTableWidget::mousePressEvent(event);
    } else {
        clearSelection(); // a click beside the rows leaves none selected
    }
    pressed_ = true;
    pressedButton_ = event->button();
    pressPoint_ = point;
    dragReported_ = false;
    reportSelectionChange(before);
}

void ColumnList::mouseMoveEvent(QMouseEvent* event) {
    const int before = selectedIndex();
    QTableWidget::mouseMoveEvent(event);
    reportSelectionChange(before);
    if (pressed_ && !dragReported_ && event->buttons() != Qt::NoButton &&
        indexAt(pressPoint_).isValid() && farEnough(pressPoint_, event->position().toPoint())) {
        dragReported_ = true;
        postControlEvent(number_, eventType::dragStart);
    }
}

void ColumnList::mouseReleaseEvent(QMouseEvent* event) {
    QTableWidget::mouseReleaseEvent(event);
    if (!pressed_) return;
    pressed_ = false;
    pressedButton_ = Qt::NoButton;
    if (afterDoubleClick_) {
        afterDoubleClick_ = false;
    } else if (event->button() == Qt::LeftButton) {
        postControlEvent(number_, eventType::click);
    } else if (event->button() == Qt::RightButton) {
        postControlEvent(number_, eventType::rightClick);
    }
    postHeldMenu();
}

bool ColumnList::holdUntilRightRelease(const Event& menu) {
    if (!pressed_ || pressedButton_ != Qt::RightButton) return false;
    heldMenu_ = menu;
    return true;
}

void ColumnList::postHeldMenu() {
    if (!heldMenu_) return;
    postEvent(*heldMenu_);
    heldMenu_.reset();
}

void ColumnList::mouseDoubleClickEvent(QMouseEvent* event) {
    const int before = selectedIndex();
    QTableWidget::mouseDoubleClickEvent(event);
    reportSelectionChange(before);
    pressed_ = true;
    pressedButton_ = event->button();
    afterDoubleClick_ = true;
    if (event->button() == Qt::LeftButton) postControlEvent(number_, eventType::doubleClick);
    if (event->button() == Qt::RightButton) postControlEvent(number_, eventType::rightDoubleClick);
}

void ColumnList::keyPressEvent(QKeyEvent* event) {
    const int before = selectedIndex();
    QTableWidget::keyPressEvent(event);
    reportSelectionChange(before);
}

void ColumnList::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    // Taking the focus, Qt makes the first cell current and tints it, which reads as a choice
    // nobody made. Without a current cell the first arrow key goes to the first row.
    if (selectedIndex() < 0) selectionModel()->clearCurrentIndex();
}

CheckBox::CheckBox(int number) {
    connect(this, &QCheckBox::clicked, this,
            [number] { postControlEvent(number, eventType::click); });
}

} // namespace toolkit::detail
