#pragma once
// The session bus, only where there is one: without an address and without the user's bus
// socket, QtDBus would try to start a bus of its own.
#include <QDBusConnection>

#include <optional>

namespace desktop {

// Whether a session bus is there to connect to (its address is set, or the user's socket is).
bool sessionBusExpected();
// The program's connection to the session bus; nothing without a bus or an application object.
std::optional<QDBusConnection> sessionBus();

} // namespace desktop
