// Lists and lists with columns: user input raises the event types the programs dispatch on;
// nothing the program does raises one.
#include "fixture.h"
#include "toolkit/toolkit_qt.h"

#include "text/cp1251.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>

#include <string>
#include <vector>

namespace toolkit_test {
namespace {
using namespace toolkit;

std::vector<int> typesOf(const std::vector<Event>& events, int control) {
    std::vector<int> types;
    for (const auto& e : events) {
        EXPECT_EQ(e.kind, eventKind::control);
        EXPECT_EQ(e.control, control);
        types.push_back(e.type);
    }
    return types;
}

// Press on `from` and move the held button away, as a drag begins.
void dragFrom(QAbstractScrollArea* area, QPoint from) {
    QWidget* viewport = area->viewport();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
}

class Lists : public Toolkit {
  protected:
    void SetUp() override {
        Toolkit::SetUp();
        openPlain(0, 410, 600);
        createList(2, 15, 253, 380, 330);
        for (const char* name : {"a.mp3", "b.wav", "c.mid", "d.mp3"})
            listAdd(2, name);
    }
};

TEST_F(Lists, ProgramSelectionRaisesNoEvent) {
    listSelect(2, 2);
    EXPECT_EQ(listSelection(2), 2);
    EXPECT_EQ(listSelectedText(2), "c.mid");
    listSelect(2, 0);
    listClear(2);
    listAdd(2, "x");
    EXPECT_TRUE(drain().empty());
}

TEST_F(Lists, AnIndexTheListDoesNotHoldClearsTheSelection) {
    listSelect(2, 1);
    listSelect(2, 4);
    EXPECT_EQ(listSelection(2), -1);
    EXPECT_EQ(listSelectedText(2), "");
    listSelect(2, 1);
    listSelect(2, -1);
    EXPECT_EQ(listSelection(2), -1);
    EXPECT_EQ(listCount(2), 4);
    EXPECT_TRUE(drain().empty());
}

TEST_F(Lists, ClickOnAnEntrySelectsItWithOneEvent) {
    clickListEntry(2, 1);
    EXPECT_EQ(listSelection(2), 1);
    EXPECT_EQ(typesOf(drain(), 2), std::vector<int>{eventType::click});
    clickListEntry(2, 1); // the same entry again still counts
    EXPECT_EQ(typesOf(drain(), 2), std::vector<int>{eventType::click});
}

TEST_F(Lists, DoubleClickRaisesTypeTwo) {
    clickListEntry(2, 3, true);
    EXPECT_EQ(listSelection(2), 3);
    EXPECT_EQ(typesOf(drain(), 2), (std::vector<int>{eventType::click, eventType::doubleClick}));
}

TEST_F(Lists, KeyboardSelectionChangeRaisesTypeZero) {
    listSelect(2, 0);
    pressKey(2, Qt::Key_Down);
    EXPECT_EQ(listSelection(2), 1);
    EXPECT_EQ(typesOf(drain(), 2), std::vector<int>{eventType::click});
    listSelect(2, 3);
    pressKey(2, Qt::Key_Down); // at the end: nothing changes, nothing raised
    EXPECT_TRUE(drain().empty());
}

TEST_F(Lists, DragStartRaises14002) {
    auto* list = dynamic_cast<QListView*>(qt::controlWidget(2));
    ASSERT_NE(list, nullptr);
    dragFrom(list, list->visualRect(list->model()->index(0, 0)).center());
    const auto types = typesOf(drain(), 2);
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(std::count(types.begin(), types.end(), eventType::dragStart), 1);
}

TEST_F(Lists, TextsAreUtf8InEveryScript) {
    for (const std::string name : {"Песня.mp3", "café.mp3", "日本.mp3", "Ελληνικά", "مرحبا"}) {
        listClear(2);
        listAdd(2, name);
        listSelect(2, 0);
        EXPECT_EQ(listSelectedText(2), name);
        EXPECT_EQ(toolkit::text(2), name);
    }
}

// A folder's names: short ones, and one far wider than the list before the end.
std::vector<Text> folderNames() {
    std::vector<Text> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("track " + std::to_string(i) + ".mp3");
    names.insert(names.begin() + 120, std::string(70, 'W') + std::string(" длинное имя.mp3"));
    names.push_back("last.wav");
    return names;
}

// Shows window `window` with list `number` holding `names`, laid out.
QListView* shownList(int window, int number, const std::vector<Text>& names) {
    openWindow(window, 10, 10, 410, 600, "test", windowOption::fixedTitle);
    createList(number, 15, 253, 380, 330);
    listAddAll(number, names);
    auto* list = dynamic_cast<QListView*>(qt::controlWidget(number));
    for (int turn = 0; turn < 20; ++turn)
        waitEvent(5);
    return list;
}

// The rows and scroll ranges of `list` against the same list measured entry by entry.
void expectLaidOutAsMeasuredOneByOne(QListView* list, QListView* measured) {
    ASSERT_NE(list, nullptr);
    ASSERT_NE(measured, nullptr);
    measured->setUniformItemSizes(false); // Qt then asks every entry for its size
    for (int turn = 0; turn < 20; ++turn)
        waitEvent(5);
    ASSERT_EQ(list->model()->rowCount(), measured->model()->rowCount());
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex entry = list->model()->index(row, 0);
        const QModelIndex same = measured->model()->index(row, 0);
        EXPECT_EQ(entry.data().toString(), same.data().toString());
        EXPECT_EQ(list->visualRect(entry), measured->visualRect(same)) << "row " << row;
    }
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), measured->horizontalScrollBar()->maximum());
    EXPECT_EQ(list->verticalScrollBar()->maximum(), measured->verticalScrollBar()->maximum());
}

TEST_F(Lists, AListAddedAtOnceLaysOutAsOneMeasuredEntryByEntry) {
    const auto names = folderNames();
    auto* list = shownList(10, 30, names);
    auto* measured = shownList(11, 31, names);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->uniformItemSizes());
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0) << "the long name scrolls sideways";
    expectLaidOutAsMeasuredOneByOne(list, measured);
}

TEST_F(Lists, EntriesOfOtherScriptsOrWithTabsAreMeasuredEachOnTheirOwn) {
    for (const Text& odd : {Text("tab\there.mp3"), Text("line\nbreak.mp3")}) {
        auto names = folderNames();
        names.insert(names.begin() + 7, odd);
        auto* list = shownList(10, 30, names);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->uniformItemSizes());
        expectLaidOutAsMeasuredOneByOne(list, shownList(11, 31, names));
    }
}

TEST_F(Lists, ClearingStartsOverAndEntriesAddedLaterCount) {
    auto* list = shownList(10, 30, {"tab\there.mp3"});
    listClear(30);
    EXPECT_TRUE(list->uniformItemSizes());
    const auto names = folderNames();
    for (const Text& name : names)
        listAdd(30, name);
    expectLaidOutAsMeasuredOneByOne(list, shownList(11, 31, names));
}

class ColumnLists : public Toolkit {
  protected:
    void SetUp() override {
        Toolkit::SetUp();
        openWindow(60, 0, 0, 450, 480, "catalogue", 0xCA0001);
        createColumnList(0, 5, 100, 440, 350, 0x40010008);
        addColumn(0, std::string("   http  адресс  FM  радиостанций"), 280);
        addColumn(0, std::string("Название"), 130);
        addRow(0, "");
        addRow(0, "http://one.invalid:8000/a\nOne");
        addRow(0, "http://two.invalid:9000\nTwo");
        addRow(0, "\n");
    }
};

TEST_F(ColumnLists, RowsSplitAtTheFirstLineFeed) {
    EXPECT_EQ(rowCount(0), 4);
    EXPECT_EQ(cellText(0, 1, 0), "http://one.invalid:8000/a");
    EXPECT_EQ(cellText(0, 1, 1), "One");
    EXPECT_EQ(cellText(0, 0, 0), "");
    EXPECT_EQ(cellText(0, 0, 1), "");
    EXPECT_EQ(cellText(0, 3, 0), "");
    EXPECT_EQ(cellText(0, 3, 1), "");
    EXPECT_EQ(cellText(0, -1, 1), std::string("Название"));
    EXPECT_EQ(cellText(0, -1, 0), std::string("   http  адресс  FM  радиостанций"));
    EXPECT_EQ(cellText(0, 9, 0), "");
    EXPECT_EQ(cellText(0, 1, 5), "");
    EXPECT_EQ(selectedRow(0), -1);
    addRow(0, "x\ny\nz");
    EXPECT_EQ(cellText(0, 4, 1), "y\nz");
}

TEST_F(ColumnLists, ReportViewWithGridAndWholeRowSelection) {
    auto* table = dynamic_cast<QTableWidget*>(qt::controlWidget(0));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->showGrid());
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table->columnWidth(0), 280);
    EXPECT_EQ(table->columnWidth(1), 130);
    EXPECT_EQ(table->palette().color(QPalette::Inactive, QPalette::Highlight),
              table->palette().color(QPalette::Active, QPalette::Highlight));
}

// Rows 0 and 3 are both blank: until a row is selected they look the same, also with the focus
// in the list, which makes a cell current.
TEST_F(ColumnLists, NoCurrentCellIsShownUntilARowIsSelected) {
    auto* table = dynamic_cast<QTableWidget*>(qt::controlWidget(0));
    ASSERT_NE(table, nullptr);
    table->window()->activateWindow();
    table->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    const auto cellPixels = [&](int row) {
        int width = 0, height = 0;
        const auto pixels = grabWindow(60, width, height);
        const QRect cell = table->visualRect(table->model()->index(row, 0))
                               .translated(table->viewport()->mapTo(table->window(), QPoint()));
        std::vector<std::uint32_t> inside;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                inside.push_back(pixels[std::size_t(y * width + x)]);
        return inside;
    };
    EXPECT_EQ(cellPixels(0), cellPixels(3));
    clickListEntry(0, 1);
    EXPECT_NE(cellPixels(1), cellPixels(2)); // the selection shows
}

TEST_F(ColumnLists, LeftClickChangesSelectionThenClicks) {
    clickListEntry(0, 2);
    EXPECT_EQ(selectedRow(0), 2);
    EXPECT_EQ(typesOf(drain(), 0),
              (std::vector<int>{eventType::selectionChange, eventType::click}));
    clickListEntry(0, 2);
    EXPECT_EQ(typesOf(drain(), 0), std::vector<int>{eventType::click});
}

TEST_F(ColumnLists, ClickBelowTheRowsLeavesNoneSelected) {
    clickListEntry(0, 1);
    drain();
    clickListEntry(0, 99);
    EXPECT_EQ(selectedRow(0), -1);
    EXPECT_EQ(typesOf(drain(), 0),
              (std::vector<int>{eventType::selectionChange, eventType::click}));
}

TEST_F(ColumnLists, DoubleClickRaisesTypeTwo) {
    clickListEntry(0, 1, true);
    EXPECT_EQ(selectedRow(0), 1);
    EXPECT_EQ(typesOf(drain(), 0), (std::vector<int>{eventType::selectionChange, eventType::click,
                                                     eventType::doubleClick}));
}

TEST_F(ColumnLists, RightClicksRaiseTypesOneAndThree) {
    auto* table = dynamic_cast<QTableWidget*>(qt::controlWidget(0));
    ASSERT_NE(table, nullptr);
    QWidget* viewport = table->viewport();
    const QPoint at = table->visualRect(table->model()->index(2, 1)).center();
    auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::RightButton,
                          held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, Qt::RightButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::RightButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(selectedRow(0), 2);
    EXPECT_EQ(typesOf(drain(), 0),
              (std::vector<int>{eventType::selectionChange, eventType::rightClick,
                                eventType::rightDoubleClick}));
}

TEST_F(ColumnLists, ArrowKeysChangeTheSelection) {
    clickListEntry(0, 1);
    drain();
    pressKey(0, Qt::Key_Down);
    EXPECT_EQ(selectedRow(0), 2);
    EXPECT_EQ(typesOf(drain(), 0), std::vector<int>{eventType::selectionChange});
}

TEST_F(ColumnLists, DragStartRaises14002) {
    auto* table = dynamic_cast<QTableWidget*>(qt::controlWidget(0));
    ASSERT_NE(table, nullptr);
    dragFrom(table, table->visualRect(table->model()->index(1, 0)).center());
    const auto types = typesOf(drain(), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), eventType::dragStart), 1);
}

TEST_F(ColumnLists, EventsCarryTheWindowNumber) {
    clickListEntry(0, 1);
    const auto events = drain();
    ASSERT_FALSE(events.empty());
    for (const auto& e : events)
        EXPECT_EQ(e.window, 60);
}

} // namespace
} // namespace toolkit_test
