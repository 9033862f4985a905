// Key, wheel and menu events: every key press, wheel turn and request for a context menu passes
// QApplication::notify once, as it reaches the widget the window system gives it to, before Qt
// hands it on to the parents. There it is seen once, whichever widget in the end takes it.
#include "input_events.h"

#include "column_list.h"
#include "state.h"
#include "window.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWheelEvent>

namespace toolkit::detail {
namespace {

constexpr int angleOfNotch = 120; // eighths of a degree, as wheels report one notch

// The program's control that is `widget` or holds it; nullptr for the window's own area.
const Control* controlHolding(const QWidget* widget, int& number) {
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        for (auto& [n, control] : state().controls) {
            if (control.widget == widget) {
                number = n;
                return &control;
            }
        }
    }
    number = -1;
    return nullptr;
}

Window* programWindowOf(QObject* receiver) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    return widget ? dynamic_cast<Window*>(widget->window()) : nullptr;
}

bool typesText(const Control* control) {
    return control && (control->kind == Kind::entry || control->kind == Kind::editor);
}

bool scrollsItself(const Control* control) {
    return control && (control->kind == Kind::list || control->kind == Kind::columnList ||
                       control->kind == Kind::editor);
}

// A key that stands for a command: a printable ASCII key (letters as capitals) or Delete,
// without Ctrl, Alt or Meta, which belong to the desktop's and the widgets' own shortcuts.
int commandKey(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    const int code = key.key();
    if (code == Qt::Key_Delete) return keyCode::del;
    return code >= 0x20 && code <= 0x7E ? code : 0;
}

// Where a menu asked for by the keyboard shows: by the control that has the focus, else at the
// client area's top-left corner.
QPoint keyboardMenuPoint(const Window& window, const Control* control) {
    if (control && control->widget)
        return control->widget->mapToGlobal(control->widget->rect().center());
    return window.mapToGlobal(QPoint(0, 0));
}

class Application : public QApplication {
  public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            seeKey(receiver, static_cast<const QKeyEvent&>(*event));
        } else if (event->type() == QEvent::Wheel) {
            seeWheel(receiver, static_cast<const QWheelEvent&>(*event));
        } else if (event->type() == QEvent::ContextMenu &&
                   takeMenuRequest(receiver, static_cast<const QContextMenuEvent&>(*event))) {
            return true; // the program shows its own menu, or none; no widget shows another
        }
        return QApplication::notify(receiver, event);
    }

  private:
    int wheelAngle_ = 0; // turned so far and not yet a whole notch

    void seeKey(QObject* receiver, const QKeyEvent& key) {
        auto* window = programWindowOf(receiver);
        const int code = commandKey(key);
        if (!window || !code) return;
        int control = -1;
        // Keys typed into an entry or an editor are its text, not commands.
        if (typesText(controlHolding(static_cast<QWidget*>(receiver), control))) return;
        detail::postEvent(Event{eventKind::key, window->number(), control, code});
    }

    void seeWheel(QObject* receiver, const QWheelEvent& wheel) {
        auto* window = programWindowOf(receiver);
        if (!window) return;
        int control = -1;
        // A list or an editor scrolls with the wheel; that is what the user turns it for there.
        if (scrollsItself(controlHolding(static_cast<QWidget*>(receiver), control))) return;
        wheelAngle_ += wheel.angleDelta().y();
        const int steps = wheelAngle_ / angleOfNotch;
        if (steps == 0) return;
        wheelAngle_ -= steps * angleOfNotch;
        detail::postEvent(Event{eventKind::wheel, window->number(), control, steps});
    }

    // A request for a context menu over one of the program's windows becomes its menu event;
    // false for one the widget keeps (an entry's or an editor's menu of editing commands).
    static bool takeMenuRequest(QObject* receiver, const QContextMenuEvent& request) {
        auto* window = programWindowOf(receiver);
        if (!window) return false;
        int number = -1;
        const Control* control = controlHolding(static_cast<QWidget*>(receiver), number);
        if (typesText(control)) return false;
        const bool byMouse = request.reason() == QContextMenuEvent::Mouse;
        window->setMenuPoint(byMouse ? request.globalPos() : keyboardMenuPoint(*window, control));
        const Event menu{eventKind::menu, window->number(), number, 0};
        auto* list = control ? dynamic_cast<ColumnList*>(control->widget.data()) : nullptr;
        if (!(byMouse && list && list->holdUntilRightRelease(menu))) detail::postEvent(menu);
        return true;
    }
};

} // namespace

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
    return std::make_unique<Application>(argc, argv);
}

} // namespace toolkit::detail
