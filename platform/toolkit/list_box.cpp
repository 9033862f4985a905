// List boxes: program selection raises nothing, the user's clicks, keys and drags do.
#include "list_box.h"

#include "state.h"

#include <QMouseEvent>

namespace toolkit::detail {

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
    press_.press(event->position().toPoint());
    pressedOnEntry_ = indexAt(press_.pressPoint()).isValid();
    changedWhilePressed_ = selectedIndex() != before;
}

void ListBox::mouseMoveEvent(QMouseEvent* event) {
    const int before = selectedIndex();
    QListView::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton)) return;
    if (selectedIndex() != before) changedWhilePressed_ = true;
    if (pressedOnEntry_ && press_.startsDrag(event->position().toPoint()))
        postControlEvent(number_, eventType::dragStart);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (press_.releaseEndsDoubleClick()) return;
    const bool onEntry = pressedOnEntry_ && indexAt(event->position().toPoint()).isValid();
    if (onEntry || changedWhilePressed_) postControlEvent(number_, eventType::click);
    pressedOnEntry_ = changedWhilePressed_ = false;
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    QListView::mouseDoubleClickEvent(event);
    postControlEvent(number_, eventType::doubleClick);
    press_.doubleClick();
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const int before = selectedIndex();
    QListView::keyPressEvent(event);
    if (selectedIndex() != before) postControlEvent(number_, eventType::click);
}

} // namespace toolkit::detail
