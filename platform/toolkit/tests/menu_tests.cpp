// Context menus and the clipboard: where the listener asks for a menu the program hears of it,
// except where an entry keeps its own; the program's menu shows the items it gives, answers
// the keys, serves other threads while open and goes with its window.
#include "fixture.h"
#include "toolkit/toolkit_qt.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <functional>
#include <thread>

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

// Runs `act` on the program's menu once it is open, from its own event loop.
void onceTheMenuIsOpen(std::function<void(QMenu&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*menu);
        }
    });
    timer->start(10);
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

const std::vector<MenuItem> playerItems = {
    {"Нет станции", false, std::nullopt},
    {"", true, std::nullopt},
    {"Копировать & вставить", true, std::nullopt},
    {"Включать последнюю станцию при запуске", true, true},
    {"東京 FM", true, false},
};

TEST_F(Menus, AnAnswerGetsTheItemsAsGiven) {
    int seenWindow = -1;
    std::vector<MenuItem> seen;
    replaceMenu([&](int window, const std::vector<MenuItem>& items) {
        seenWindow = window;
        seen = items;
        return 3;
    });
    EXPECT_EQ(popupMenu(0, playerItems), 3);
    EXPECT_EQ(seenWindow, 0);
    ASSERT_EQ(seen.size(), playerItems.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].text, playerItems[i].text) << i;
        EXPECT_EQ(seen[i].enabled, playerItems[i].enabled) << i;
        EXPECT_EQ(seen[i].checked, playerItems[i].checked) << i;
    }
    EXPECT_EQ(popupMenu(99, playerItems), -1); // no such window
}

// The middle pixel of a control on the screen (-1: the client area's top-left corner).
QPoint middleOf(int control) {
    const Rect client = clientOnScreen(0);
    if (control < 0) return QPoint(client.x, client.y);
    const Rect box = controlRect(control);
    return QPoint(client.x + box.x + (box.width - 1) / 2, client.y + box.y + (box.height - 1) / 2);
}

// The real menu opens where the listener asked for it and answers the keys pressed in it.
TEST_F(Menus, TheRealMenuOpensWhereAskedAndAnswersKeys) {
    struct Case {
        const char* how;
        std::function<void()> ask;
        int at; // the control it shows by, -1: the client area's corner
        std::vector<Qt::Key> pressed;
        int chosen;
    };
    const Case cases[] = {
        {"right button on a label, Escape",
         [] { rightClickControl(0, label); },
         label,
         {Qt::Key_Escape},
         -1},
        {"Menu key in a list, Down, Return: the first item that can be chosen",
         [] { pressMenuKey(0, list); },
         list,
         {Qt::Key_Down, Qt::Key_Return},
         2},
        {"Menu key with no control focused, Escape",
         [] { pressMenuKey(0, -1); },
         -1,
         {Qt::Key_Escape},
         -1},
    };
    for (const auto& c : cases) {
        c.ask();
        ASSERT_EQ(menuEvents(drain()).size(), 1u) << c.how;
        QPoint shownAt;
        onceTheMenuIsOpen([&](QMenu& menu) {
            shownAt = menu.pos();
            for (auto key : c.pressed)
                QTest::keyClick(&menu, key);
        });
        EXPECT_EQ(popupMenu(0, playerItems), c.chosen) << c.how;
        EXPECT_EQ(shownAt, middleOf(c.at)) << c.how;
    }
}

TEST_F(Menus, TheRealMenuHoldsTheItemsAsGiven) {
    struct Seen {
        QString text;
        bool separator, enabled, checkable, checked;
    };
    std::vector<Seen> seen;
    onceTheMenuIsOpen([&](QMenu& menu) {
        for (auto* a : menu.actions())
            seen.push_back(
                {a->text(), a->isSeparator(), a->isEnabled(), a->isCheckable(), a->isChecked()});
        menu.close();
    });
    EXPECT_EQ(popupMenu(0, playerItems), -1);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].text, QString::fromUtf8("Нет станции"));
    EXPECT_FALSE(seen[0].enabled);
    EXPECT_TRUE(seen[1].separator);
    // '&' shows as itself, not as a shortcut mark.
    EXPECT_EQ(seen[2].text, QString::fromUtf8("Копировать && вставить"));
    EXPECT_TRUE(seen[2].enabled);
    EXPECT_FALSE(seen[2].checkable);
    EXPECT_TRUE(seen[3].checkable);
    EXPECT_TRUE(seen[3].checked);
    EXPECT_EQ(seen[4].text, QString::fromUtf8("東京 FM"));
    EXPECT_TRUE(seen[4].checkable);
    EXPECT_FALSE(seen[4].checked);
}

// A thread that sets a label's text while the menu is open returns before the menu closes.
TEST_F(Menus, AnotherThreadIsServedWhileTheMenuIsOpen) {
    std::atomic<bool> returned{false};
    bool returnedWhileOpen = false;
    std::thread other;
    onceTheMenuIsOpen([&](QMenu& menu) {
        other = std::thread([&] {
            setText(label, "Сейчас в эфире");
            returned = true;
        });
        auto* poll = new QTimer;
        QMenu* open = &menu;
        QObject::connect(poll, &QTimer::timeout, [&, poll, open, turns = 0]() mutable {
            if (!returned && ++turns < 1000) return; // ten seconds at most, then close it anyway
            returnedWhileOpen = returned && open->isVisible();
            poll->stop();
            poll->deleteLater();
            open->close();
        });
        poll->start(10);
    });
    EXPECT_EQ(popupMenu(0, playerItems), -1);
    if (other.joinable()) other.join();
    EXPECT_TRUE(returnedWhileOpen);
    EXPECT_EQ(text(label), "Сейчас в эфире");
}

TEST_F(Menus, ClosingTheWindowEndsItsMenu) {
    std::thread other;
    onceTheMenuIsOpen([&](QMenu&) { other = std::thread([] { closeWindow(0); }); });
    EXPECT_EQ(popupMenu(0, playerItems), -1);
    if (other.joinable()) other.join();
    EXPECT_FALSE(isWindowOpen(0));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(Menus, TheClipboardKeepsTheTextAsGiven) {
    const Text cases[] = {
        "Artist - Title",
        "Король и Шут — Лесник",
        "宇多田ヒカル - First Love",
        "Ünïcödé 🎵 mixed: Ж 東",
        "",
    };
    for (const auto& title : cases) {
        setClipboardText(title);
        EXPECT_EQ(clipboardText(), title);
    }
}

} // namespace
} // namespace toolkit_test
