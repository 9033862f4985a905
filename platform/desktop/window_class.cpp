#include "window_class.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <xcb/xcb.h>

namespace desktop {
namespace {

// Watches for top-level windows getting their native window, before they are mapped, so the
// window manager sees the class from the start.
class WindowClassNamer : public QObject {
  public:
    WindowClassNamer(xcb_connection_t* connection, std::string name)
        : connection_(connection), value_(name + '\0' + name + '\0') {}

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::WinIdChange) return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !widget->isWindow() || !widget->internalWinId()) return false;
        const auto window = static_cast<xcb_window_t>(widget->internalWinId());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(value_.size()),
                            value_.data());
        xcb_flush(connection_);
        return false;
    }

  private:
    xcb_connection_t* connection_;
    std::string value_;
};

} // namespace

void nameWindowsClass(const std::string& name) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    // Owned by the application object, which lives as long as the process.
    auto* namer = new WindowClassNamer(x11->connection(), name);
    namer->setParent(qApp);
    qApp->installEventFilter(namer);
}

} // namespace desktop
