#pragma once
// What Qt says on standard error at every start that is no news to a listener.

namespace toolkit::detail {

// From here on, Qt's notice that XDG_RUNTIME_DIR is not set is not shown: Qt asks for that
// folder at every start only to learn whether it runs inside a Flatpak, and a desktop session
// without one (a virtual display, a remote shell) is no fault of the program's. Every other
// message, the runtime folder's real failures among them, goes where it went before. A listener
// who sets QT_LOGGING_RULES or QT_LOGGING_CONF decides for themselves what Qt shows, and this
// stays out of their way. Before the application object is made; once.
void quietenStartMessages();

} // namespace toolkit::detail
