#pragma once
// Work the UI thread would otherwise wait for on its way to the first paint, done on worker
// threads while it makes the application object and the windows. Each function starts its
// thread; the thread joins when its handle goes.
#include <thread>

namespace toolkit::detail {

// fontconfig's configuration files and caches, which Qt reads when the first font is set;
// begun before the application object, whose making mostly waits for the X server.
std::jthread readFontConfigurationAhead();

// The session bus that Qt's accessibility bridge connects to on the first change to a widget;
// begun once the application object is there. Nothing on platforms without that bridge.
std::jthread connectSessionBusAhead();

} // namespace toolkit::detail
