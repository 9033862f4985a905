// Context menus: where the listener asks for a menu the program hears of it, except where an
// entry keeps its own.
#include "fixture.h"
#include "toolkit/toolkit_qt.h"

#include <QApplication>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <functional>

namespace toolkit_test {
namespace {
using namespace toolkit;

constexpr int label = 230, image = 303, link = 231, list = 2, columns = 3, checkBox = 6,
              entry = 444, editor = 7, webView = 8;

class Menus : public Toolkit {
  protected:
    void SetUp() override {
        Toolkit::SetUp();
        openPlain(0, 420, 320);
        createLabel(label, 10, 10, 120, 15, "Радио Рекорд");
        createImage(0, 40, 20);
        createImageControl(image, 140, 10, 0);
        createHyperlink(link, 200, 10, 60, 15, "Pause", rgb(255, 0, 0));
        createCheckBox(checkBox, 270, 10, 120, 18, "Повтор");
        createTextEntry(entry, 10, 40, 200, 18, "http://");
        createList(list, 10, 70, 190, 90);
        listAddAll(list, std::vector<Text>{"01.mp3", "02.mp3"});
        createColumnList(columns, 210, 70, 200, 90, 0);
        addColumn(columns, "Станция", 120);
        addColumn(columns, "Адрес", 70);
        for (const char* row : {"Один\nhttp://a", "Два\nhttp://b", "Три\nhttp://c"})
            addRow(columns, row);
        createEditor(editor, 10, 170, 190, 60);
        // A control another platform layer made, as the web view is.
        auto* foreign = new QWidget(qt::parentForNewControl());
        foreign->setGeometry(210, 170, 100, 60);
        qt::registerControl(webView, foreign);
    }
};

std::vector<Event> menuEvents(const std::vector<Event>& events) {
    std::vector<Event> found;
    for (const auto& e : events)
        if (e.kind == eventKind::menu) found.push_back(e);
    return found;
}

// Closes the popup menu that is open now; false when there is none.
bool closeOpenMenu() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    menu->close();
    QCoreApplication::processEvents();
    return true;
}

TEST_F(Menus, RightButtonAsksForTheMenuExceptOverWhatEdits) {
    struct Case {
        const char* where;
        int control; // -1: the window's own area
        bool asks;   // else the control shows its own menu of editing commands
    };
    const Case cases[] = {
        {"label", label, true},      {"image", image, true},          {"link", link, true},
        {"list", list, true},        {"column list", columns, true},  {"check box", checkBox, true},
        {"web view", webView, true}, {"window's own area", -1, true}, {"entry", entry, false},
        {"editor", editor, false},
    };
    for (const auto& c : cases) {
        rightClickControl(0, c.control);
        const auto menus = menuEvents(drain());
        EXPECT_EQ(closeOpenMenu(), !c.asks) << c.where;
        if (!c.asks) {
            EXPECT_TRUE(menus.empty()) << c.where;
            continue;
        }
        ASSERT_EQ(menus.size(), 1u) << c.where;
        EXPECT_EQ(menus[0].window, 0) << c.where;
        EXPECT_EQ(menus[0].control, c.control) << c.where;
        EXPECT_EQ(menus[0].type, 0) << c.where;
    }
}

// The window system asks for the menu as the button goes down; the listener still hears of the
// selection and the right click first.
TEST_F(Menus, RightClickOnARowSelectsItThenClicksThenAsks) {
    auto* table = dynamic_cast<QTableWidget*>(qt::controlWidget(columns));
    ASSERT_NE(table, nullptr);
    QWindow* platformWindow = table->window()->windowHandle();
    ASSERT_NE(platformWindow, nullptr);
    const auto pressByWindowSystem = [&](int row) {
        const QPoint onRow = table->visualRect(table->model()->index(row, 0)).center();
        const QPoint at = table->viewport()->mapTo(table->window(), onRow);
        QTest::mousePress(platformWindow, Qt::RightButton, {}, at);
        QTest::mouseRelease(platformWindow, Qt::RightButton, {}, at);
    };
    struct Case {
        const char* how;
        int row;
        std::function<void(int)> click;
    };
    const Case cases[] = {
        {"pressed through the window system", 1, pressByWindowSystem},
        {"rightClickControl", 2, [](int row) { rightClickControl(0, columns, row); }},
    };
    for (const auto& c : cases) {
        c.click(c.row);
        const auto events = drain();
        ASSERT_EQ(events.size(), 3u) << c.how;
        EXPECT_TRUE(isControlEvent(events[0], columns, eventType::selectionChange)) << c.how;
        EXPECT_TRUE(isControlEvent(events[1], columns, eventType::rightClick)) << c.how;
        EXPECT_EQ(events[2].kind, eventKind::menu) << c.how;
        EXPECT_EQ(events[2].control, columns) << c.how;
        EXPECT_EQ(selectedRow(columns), c.row) << c.how;
        EXPECT_FALSE(closeOpenMenu()) << c.how;
    }
}

TEST_F(Menus, MenuKeyAsksForTheMenuWhereTheFocusIs) {
    struct Case {
        const char* where;
        int focus; // -1: none of the program's controls
        bool asks;
    };
    const Case cases[] = {
        {"list", list, true},
        {"column list", columns, true},
        {"nothing", -1, true},
        {"entry", entry, false},
    };
    for (const auto& c : cases) {
        pressMenuKey(0, c.focus);
        const auto menus = menuEvents(drain());
        EXPECT_EQ(closeOpenMenu(), !c.asks) << c.where;
        if (!c.asks) {
            EXPECT_TRUE(menus.empty()) << c.where;
            continue;
        }
        ASSERT_EQ(menus.size(), 1u) << c.where;
        EXPECT_EQ(menus[0].window, 0) << c.where;
        EXPECT_EQ(menus[0].control, c.focus) << c.where;
    }
}

} // namespace
} // namespace toolkit_test
