#include "work_ahead.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

namespace toolkit::detail {

std::jthread readFontConfigurationAhead() {
    // fontconfig makes its default configuration once, whichever thread asks first; Qt's font
    // database then finds it made.
    return std::jthread([] { FcInit(); });
}

std::jthread connectSessionBusAhead() {
    // The AT-SPI bridge of the X11 and Wayland platforms asks for the session bus from the UI
    // thread and waits there while Qt's bus thread starts and connects (or, with no bus, tries
    // to have one started). Asked here first, the connection is there when the bridge asks.
    const QString platform = QGuiApplication::platformName();
    if (platform != "xcb" && !platform.startsWith("wayland")) return {};
    return std::jthread([] { QDBusConnection::sessionBus(); });
}

} // namespace toolkit::detail
