// Keys and the wheel over a window: what reaches the program as key and wheel events, and what
// stays with the control that types or scrolls.
#include "fixture.h"
#include "toolkit/toolkit_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace toolkit_test {
namespace {
using namespace toolkit;

// The tests open a window with a link, an entry, a list and an editor, send synthetic keys or
// wheel turns to it, and check which of them come back as events. In the table tests each case
// names a target and whether one event or none is due, and ofKind picks the events of the kind
// under test from the drained queue. The queue outlives a case, so each case drains it before the
// next one sends input. Control -1 means the window itself, both as a target and in the event
// raised.
constexpr int link = 230, entry = 444, list = 2, editor = 7;

class Input : public Toolkit {
  protected:
    static void openPlayerLike();
};

// Called once per test, since the cases of a table share these widgets. The controls do not
// overlap: the list ends at x 210 and the editor begins at 220.
void Input::openPlayerLike() {
    openPlain(0, 400, 300);
    createHyperlink(link, 10, 10, 60, 15, "Pause", rgb(255, 0, 0));
    createTextEntry(entry, 10, 40, 200, 15, "http://");
    createList(list, 10, 70, 200, 100);
    listAdd(list, "01.mp3");
    listAdd(list, "02.mp3");
    createEditor(editor, 220, 70, 150, 100);
}

// Keeps the order of arrival. Events of other kinds are dropped, so a control event raised by the
// same input does not upset the count.
std::vector<Event> ofKind(const std::vector<Event>& events, int kind) {
    std::vector<Event> found;
    for (const auto& e : events)
        if (e.kind == kind) found.push_back(e);
    return found;
}

TEST_F(Input, KeysRaiseKeyEventsExceptWhereTheyType) {
    struct Case {
        const char* where;
        int control; // -1: the window with nothing in the way
        int qtKey;
        bool raised;
    };
    const Case cases[] = {
        {"window, Space", -1, Qt::Key_Space, true},
        {"window, plus", -1, Qt::Key_Plus, true},
        {"window, minus", -1, Qt::Key_Minus, true},
        {"link, Space", link, Qt::Key_Space, true},
        {"list with the focus, Space", list, Qt::Key_Space, true},
        {"list with the focus, minus", list, Qt::Key_Minus, true},
        {"entry, Space", entry, Qt::Key_Space, false},
        {"entry, plus", entry, Qt::Key_Plus, false},
        {"editor, minus", editor, Qt::Key_Minus, false},
        {"window, arrow (no character)", -1, Qt::Key_Down, false},
        {"window, F5 (no character)", -1, Qt::Key_F5, false},
    };
    openPlayerLike();
    for (const auto& c : cases) {
        if (c.control < 0) {
            pressWindowKey(0, c.qtKey);
        } else {
            pressKey(c.control, c.qtKey);
        }
        // Empties the queue for every case, also those that expect nothing; a leftover key would
        // be counted in the next one.
        const auto keys = ofKind(drain(), eventKind::key);
        if (!c.raised) {
            EXPECT_TRUE(keys.empty()) << c.where;
            continue;
        }
        // An assertion that ends the test, because the lines below index keys[0].
        ASSERT_EQ(keys.size(), 1u) << c.where;
        EXPECT_EQ(keys[0].window, 0) << c.where;
        EXPECT_EQ(keys[0].control, c.control) << c.where;
        // Qt's codes for these three keys equal their character codes, 32, 43 and 45, so the key
        // sent is also the type expected.
        EXPECT_EQ(keys[0].type, c.qtKey) << c.where; // ' ', '+', '-'
    }
}

// The Delete key, for the rows of a list; with Ctrl, Alt or Meta it is the desktop's.
TEST_F(Input, DeleteRaisesItsKeyCodeExceptWhereItEdits) {
    struct Case {
        const char* where;
        int control; // -1: the window with nothing in the way
        Qt::KeyboardModifiers modifiers;
        bool raised;
    };
    const Case cases[] = {
        {"list", list, Qt::NoModifier, true},
        {"window", -1, Qt::NoModifier, true},
        {"link", link, Qt::NoModifier, true},
        {"list, Shift", list, Qt::ShiftModifier, true},
        {"list, Ctrl", list, Qt::ControlModifier, false},
        {"list, Alt", list, Qt::AltModifier, false},
        {"entry", entry, Qt::NoModifier, false},
        {"editor", editor, Qt::NoModifier, false},
    };
    openPlayerLike();
    setText(entry, "http://a");
    for (const auto& c : cases) {
        // Modifiers need a hand-made key press sent to the widget. This branch comes before the
        // one for the window, so a case with a modifier must name a control.
        if (c.modifiers != Qt::NoModifier) {
            QWidget* widget = qt::controlWidget(c.control);
            ASSERT_NE(widget, nullptr) << c.where;
            widget->setFocus(Qt::OtherFocusReason);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, c.modifiers);
            // Delivered before the call returns, so the event can live on the stack and its effect
            // is there for drain.
            QApplication::sendEvent(widget, &press);
        } else if (c.control < 0) {
            pressWindowKey(0, Qt::Key_Delete);
        } else {
            pressKey(c.control, Qt::Key_Delete);
        }
        const auto keys = ofKind(drain(), eventKind::key);
        if (!c.raised) {
            EXPECT_TRUE(keys.empty()) << c.where;
            continue;
        }
        ASSERT_EQ(keys.size(), 1u) << c.where;
        EXPECT_EQ(keys[0].window, 0) << c.where;
        EXPECT_EQ(keys[0].control, c.control) << c.where;
        // Compared with the toolkit's own constant, not with the Qt code that was sent.
        EXPECT_EQ(keys[0].type, keyCode::del) << c.where;
    }
}

TEST_F(Input, WhatAnEntryTakesAsKeysItTypes) {
    openPlayerLike();
    setText(entry, "a");
    // Puts the cursor behind the "a"; the three keys then append a space, a plus and a minus in
    // turn, giving "a +-".
    pressKey(entry, Qt::Key_End);
    pressKey(entry, Qt::Key_Space);
    pressKey(entry, Qt::Key_Plus);
    pressKey(entry, Qt::Key_Minus);
    EXPECT_EQ(toolkit::text(entry), "a +-");
}

TEST_F(Input, WheelRaisesSignedNotchesExceptOverWhatScrolls) {
    struct Case {
        const char* where;
        int control;
        // Positive turns away from the user, negative towards; the sign must survive into the
        // event.
        int notches;
        bool raised;
    };
    const Case cases[] = {
        {"window, one away", -1, 1, true},
        {"window, one towards", -1, -1, true},
        {"link, three away at once", link, 3, true},
        {"entry (does not scroll)", entry, -2, true},
        {"list", list, 1, false},
        {"editor", editor, -1, false},
    };
    openPlayerLike();
    for (const auto& c : cases) {
        turnWheel(0, c.control, c.notches);
        const auto wheels = ofKind(drain(), eventKind::wheel);
        if (!c.raised) {
            EXPECT_TRUE(wheels.empty()) << c.where;
            continue;
        }
        // Several notches in one turn make one event: 3 over the link arrives as a single event of
        // type 3, not as three.
        ASSERT_EQ(wheels.size(), 1u) << c.where;
        EXPECT_EQ(wheels[0].window, 0) << c.where;
        EXPECT_EQ(wheels[0].control, c.control) << c.where;
        EXPECT_EQ(wheels[0].type, c.notches) << c.where;
    }
}

TEST_F(Input, EachWindowNamesItselfAndControlEventsStayAsTheyWere) {
    openPlayerLike();
    openPlain(60, 200, 100);
    pressWindowKey(60, Qt::Key_Space);
    turnWheel(60, -1, -1);
    // Not filtered by kind, so the count of 2 also proves that opening the second window queued
    // nothing.
    const auto events = drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, eventKind::key);
    EXPECT_EQ(events[0].window, 60);
    EXPECT_EQ(events[1].kind, eventKind::wheel);
    EXPECT_EQ(events[1].window, 60);
    // The link is in window 0, while the input before went to window 60; its click still arrives
    // alone, as a control event.
    clickControl(link);
    const auto clicks = drain();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(isControlEvent(clicks[0], link, eventType::click));
}

} // namespace
} // namespace toolkit_test
