// Context menus: shown where the listener asked for one, modal as a message box, and gone with
// their window; tests may choose instead (dialog_answers.cpp).
#include "state.h"
#include "window.h"

#include <QMenu>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace toolkit::detail {
namespace {

// The program's text as it is: '&' marks no shortcut letter, a tab starts no shortcut column and
// a line break no second line.
QString itemText(const Text& text) {
    QString shown = toQt(text);
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The menu's actions, one for each item in order (separators too), so that the index of the
// one chosen is the item's.
std::vector<QAction*> addItems(QMenu& menu, const std::vector<MenuItem>& items) {
    std::vector<QAction*> actions;
    actions.reserve(items.size());
    for (const auto& item : items) {
        if (item.text.empty()) {
            actions.push_back(menu.addSeparator());
            continue;
        }
        QAction* action = menu.addAction(itemText(item.text));
        action->setEnabled(item.enabled);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(*item.checked);
        }
        actions.push_back(action);
    }
    return actions;
}

int runMenu(Window& window, const std::vector<MenuItem>& items) {
    // Not a child of the window: a popup among the controls would count as one of them. It
    // closes when the window goes, which ends its wait with nothing chosen.
    auto menu = std::make_unique<QMenu>();
    const auto actions = addItems(*menu, items);
    QObject::connect(&window, &QObject::destroyed, menu.get(), &QMenu::close);
    menu->winId();
    if (menu->windowHandle()) menu->windowHandle()->setTransientParent(window.windowHandle());
    const QAction* chosen = menu->exec(window.menuPoint());
    const auto found = std::find(actions.begin(), actions.end(), chosen);
    return chosen && found != actions.end() ? int(found - actions.begin()) : -1;
}

MenuAnswer menuAnswer() {
    std::lock_guard lock(state().answersMutex);
    return state().menuAnswer;
}

} // namespace
} // namespace toolkit::detail

namespace toolkit {
using namespace detail;

int popupMenu(int window, const std::vector<MenuItem>& items) {
    return onUi(-1, [&] {
        auto* shown = findWindow(window);
        if (!shown || items.empty()) return -1;
        if (auto answer = menuAnswer()) return answer(window, items);
        return runMenu(*shown, items);
    });
}

} // namespace toolkit
