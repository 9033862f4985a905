// Lists with columns: whole rows selected, the user's clicks, keys and drags raise events.
#include "column_list.h"

#include "state.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace toolkit::detail {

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
    press_.press(point);
    reportSelectionChange(before);
}

void ColumnList::mouseMoveEvent(QMouseEvent* event) {
    const int before = selectedIndex();
    QTableWidget::mouseMoveEvent(event);
    reportSelectionChange(before);
    if (pressed_ && event->buttons() != Qt::NoButton && indexAt(press_.pressPoint()).isValid() &&
        press_.startsDrag(event->position().toPoint()))
        postControlEvent(number_, eventType::dragStart);
}

void ColumnList::mouseReleaseEvent(QMouseEvent* event) {
    QTableWidget::mouseReleaseEvent(event);
    if (!pressed_) return;
    pressed_ = false;
    pressedButton_ = Qt::NoButton;
    // The double click was raised at its second press.
    const bool click = !press_.releaseEndsDoubleClick();
    if (click && event->button() == Qt::LeftButton) postControlEvent(number_, eventType::click);
    if (click && event->button() == Qt::RightButton)
        postControlEvent(number_, eventType::rightClick);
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
    press_.doubleClick();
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

} // namespace toolkit::detail
