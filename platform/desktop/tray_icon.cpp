/*
 * Puts an icon into the desktop's tray and builds its menu from plain item lists. The constructor
 * makes the tray icon and an empty menu only when there is an application object and a tray;
 * otherwise `tray` stays null, which the later calls check before doing anything. Clicks travel
 * back through the two callbacks kept in the setup.
 */
#include "tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace desktop {
namespace {

QString qtText(const std::string& text) {
    return QString::fromStdString(text);
}

// Recurses into submenus, so entries at every depth report through the same `chosen`. An empty
// text makes a separator whatever else the item holds, and an item with a submenu never reports
// its own id.
void addItems(QMenu& menu, const std::vector<TrayItem>& items,
              const std::function<void(int)>& chosen) {
    for (const TrayItem& item : items) {
        if (item.text.empty()) {
            menu.addSeparator();
            continue;
        }
        if (!item.submenu.empty()) {
            QMenu* sub = menu.addMenu(qtText(item.text));
            sub->setEnabled(item.enabled);
            addItems(*sub, item.submenu, chosen);
            continue;
        }
        QAction* action = menu.addAction(qtText(item.text));
        action->setEnabled(item.enabled);
        // A `checked` that holds false still makes a check item, shown without its mark; only an
        // unset one leaves a plain entry.
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(*item.checked);
        }
        // The callback and id are copied, since the item list may be gone when the entry is
        // clicked.
        QObject::connect(action, &QAction::triggered, [chosen, id = item.id] {
            if (chosen) chosen(id);
        });
    }
}

} // namespace

struct TrayIcon::Icon {
    TraySetup setup;
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<QSystemTrayIcon> tray;
    std::vector<TrayItem> items;
    QString toolTip;
};

TrayIcon::TrayIcon(TraySetup setup) : icon_(std::make_unique<Icon>()) {
    icon_->setup = std::move(setup);
    if (!qApp || !QSystemTrayIcon::isSystemTrayAvailable()) return;
    auto& icon = *icon_;
    icon.menu = std::make_unique<QMenu>();
    icon.tray = std::make_unique<QSystemTrayIcon>();
    icon.tray->setIcon(QIcon::fromTheme(qtText(icon.setup.iconName), QApplication::windowIcon()));
    icon.tray->setContextMenu(icon.menu.get());
    QObject::connect(icon.tray.get(), &QSystemTrayIcon::activated,
                     [&icon](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger && icon.setup.activated)
                             icon.setup.activated();
                     });
    icon.tray->show();
}

TrayIcon::~TrayIcon() {
    // The icon goes before its menu.
    if (icon_) icon_->tray.reset();
}

bool TrayIcon::shown() const {
    return icon_->tray && icon_->tray->isVisible();
}

void TrayIcon::setToolTip(const std::string& text) {
    const QString tip = qtText(text);
    if (!icon_->tray || tip == icon_->toolTip) return;
    icon_->toolTip = tip;
    icon_->tray->setToolTip(tip);
}

void TrayIcon::setMenu(const std::vector<TrayItem>& items) {
    auto& icon = *icon_;
    if (!icon.tray || items == icon.items) return;
    icon.items = items;
    // A new menu rather than the old one cleared, which would keep its submenus.
    auto menu = std::make_unique<QMenu>();
    addItems(*menu, items, icon.setup.chosen);
    // The tray icon does not own its context menu, so it is pointed at the new one before the old
    // one is given up.
    icon.tray->setContextMenu(menu.get());
    // Later: the old menu may be the one whose item is being chosen.
    icon.menu.release()->deleteLater();
    icon.menu = std::move(menu);
}

} // namespace desktop
