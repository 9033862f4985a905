// Behaviour of each kind of control under the user's hands.
#include "widgets.h"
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
