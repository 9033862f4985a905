/*
 * Checks the environment and the file system first, and touches QtDBus only when a bus seems to be
 * there.
 */
#include "session_bus.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace desktop {

bool sessionBusExpected() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info {};
    // With XDG_RUNTIME_DIR at /run/user/1000 this looks for /run/user/1000/bus; a missing or
    // ordinary file counts as no bus.
    return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::optional<QDBusConnection> sessionBus() {
    if (!QCoreApplication::instance() || !sessionBusExpected()) return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // An address may be set with no bus answering there.
    if (!bus.isConnected()) return std::nullopt;
    return bus;
}

} // namespace desktop
