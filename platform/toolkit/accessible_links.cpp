#include "accessible_links.h"

#include "hyperlink.h"

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>

namespace toolkit::detail {
namespace {

class AccessibleLink : public QAccessibleWidget {
  public:
    explicit AccessibleLink(Hyperlink* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return link()->text();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) link()->press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    Hyperlink* link() const { return static_cast<Hyperlink*>(widget()); }
};

// Asked for every object's interface, once per class of its class tree, before Qt's own. A link
// has no meta-object of its own, so it is asked as a QLabel; other objects are not looked at, as
// some are asked for while they are still being made (the web engine's views among them).
QAccessibleInterface* linkInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("QLabel")) return nullptr;
    auto* link = dynamic_cast<Hyperlink*>(object);
    return link ? new AccessibleLink(link) : nullptr;
}

} // namespace

void makeLinksAccessible() {
    QAccessible::installFactory(linkInterface);
}

} // namespace toolkit::detail
