// Lists and lists with columns, as the program sees them.
#include "column_list.h"
#include "list_box.h"
#include "state.h"

#include <QHeaderView>

namespace toolkit {
using namespace detail;

namespace {
template <class W> W* as(int number) {
    return dynamic_cast<W*>(widgetOf(number));
}

template <class W> W* create(int number, Kind kind, int x, int y, int width, int height) {
    if (!findWindow(state().lastWindow)) return nullptr;
    auto* widget = new W(number);
    widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    addControl(number, widget, kind);
    return widget;
}
} // namespace

void createList(int number, int x, int y, int width, int height) {
    callOnUi([&] { create<ListBox>(number, Kind::list, x, y, width, height); });
}

void listClear(int control) {
    callOnUi([&] {
        if (auto* list = as<ListBox>(control)) list->clearEntries();
        if (auto* list = as<ColumnList>(control)) list->setRowCount(0);
    });
}

void listAdd(int control, const Text& entry) {
    toolkit::PackedTexts one;
    one.add(entry);
    listAddAll(control, std::move(one));
}

void listAddAll(int control, const std::vector<Text>& entries) {
    toolkit::PackedTexts all;
    std::size_t bytes = 0;
    for (const Text& entry : entries)
        bytes += entry.size();
    all.reserve(entries.size(), bytes);
    for (const Text& entry : entries)
        all.add(entry);
    listAddAll(control, std::move(all));
}

void listAddAll(int control, toolkit::PackedTexts entries) {
    callOnUi([&] {
        if (auto* list = as<ListBox>(control)) list->addEntries(std::move(entries));
    });
}

int listCount(int control) {
    return onUi(0, [&] {
        auto* list = as<ListBox>(control);
        return list ? list->count() : 0;
    });
}

int listSelection(int control) {
    return onUi(-1, [&] {
        auto* list = as<ListBox>(control);
        return list ? list->selectedIndex() : -1;
    });
}

void listSelect(int control, int index) {
    callOnUi([&] {
        if (auto* list = as<ListBox>(control)) list->selectQuietly(index);
    });
}

Text listSelectedText(int control) {
    return onUi(Text{}, [&]() -> Text {
        auto* list = as<ListBox>(control);
        const int index = list ? list->selectedIndex() : -1;
        return index < 0 ? Text{} : Text(list->entryText(index));
    });
}

Text listText(int control, int index) {
    return onUi(Text{}, [&]() -> Text {
        auto* list = as<ListBox>(control);
        if (!list || index < 0 || index >= list->count()) return {};
        return Text(list->entryText(index));
    });
}

void createColumnList(int number, int x, int y, int width, int height, std::uint32_t) {
    callOnUi([&] { create<ColumnList>(number, Kind::columnList, x, y, width, height); });
}

void addColumn(int control, const Text& title, int width) {
    callOnUi([&] {
        auto* list = as<ColumnList>(control);
        if (!list) return;
        const int column = list->columnCount();
        list->setColumnCount(column + 1);
        auto* header = new QTableWidgetItem(toQt(title));
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        list->setHorizontalHeaderItem(column, header);
        list->setColumnWidth(column, std::max(width, 0));
        for (int row = 0; row < list->rowCount(); ++row) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            list->setItem(row, column, item);
        }
    });
}

void addRow(int control, const Text& cellsSeparatedByLineFeed) {
    callOnUi([&] {
        auto* list = as<ColumnList>(control);
        if (!list) return;
        // Each line feed starts the next column; the last column takes the rest as it stands.
        const QString all = toQt(cellsSeparatedByLineFeed);
        QStringList cells;
        qsizetype start = 0;
        while (cells.size() + 1 < list->columnCount()) {
            const qsizetype feed = all.indexOf(QLatin1Char('\n'), start);
            if (feed < 0) break;
            cells << all.mid(start, feed - start);
            start = feed + 1;
        }
        cells << all.mid(start);
        list->addCells(cells);
    });
}

int selectedRow(int control) {
    return onUi(-1, [&] {
        auto* list = as<ColumnList>(control);
        return list ? list->selectedIndex() : -1;
    });
}

Text cellText(int control, int row, int column) {
    return onUi(Text{}, [&]() -> Text {
        auto* list = as<ColumnList>(control);
        if (!list || column < 0 || column >= list->columnCount()) return {};
        if (row == -1) {
            auto* header = list->horizontalHeaderItem(column);
            return header ? fromQt(header->text()) : Text{};
        }
        if (row < 0 || row >= list->rowCount()) return {};
        auto* item = list->item(row, column);
        return item ? fromQt(item->text()) : Text{};
    });
}

int rowCount(int control) {
    return onUi(0, [&] {
        auto* list = as<ColumnList>(control);
        return list ? list->rowCount() : 0;
    });
}

} // namespace toolkit
