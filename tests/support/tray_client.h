#pragma once
// The desktop's tray as the tests play it against a program's StatusNotifierItem: the item the
// program registered (a line of BusPeers' log), its menu read and chosen from over
// com.canonical.dbusmenu, and a click on the icon, each a gdbus call on the test's session bus.
#include "support/bus_peers.h"
#include "support/mpris_client.h"

#include <regex>
#include <string>

namespace radiotest {

// The fields of an "item" line of BusPeers' log.
enum TrayItemField { trayItemService = 1, trayItemPath = 2, trayItemMenu = 3 };

// The tray's number of the menu item labelled `label` in a GetLayout answer, -1 when none is.
inline int itemNumber(const std::string& layout, const std::string& label) {
    static const std::regex item(R"(\((\d+), \{([^{}]*)\})");
    for (auto it = std::sregex_iterator(layout.begin(), layout.end(), item);
         it != std::sregex_iterator(); ++it)
        if ((*it)[2].str().find("'label': <'" + label + "'>") != std::string::npos)
            return std::stoi((*it)[1].str());
    return -1;
}

inline std::string onTrayItem(const PeerLine& item, const std::string& objectPath,
                              const std::string& method) {
    return gdbus("call --session --dest " + item[trayItemService] + " --object-path " + objectPath +
                 " --method " + method);
}

// The whole menu, as GetLayout answers it.
inline std::string trayMenu(const PeerLine& item) {
    return onTrayItem(item, item[trayItemMenu],
                      "com.canonical.dbusmenu.GetLayout 0 '@i -1' '@as []'");
}

// Chooses the menu item labelled `label`; false when the menu has none.
inline bool chooseFromTray(const PeerLine& item, const std::string& label) {
    const int number = itemNumber(trayMenu(item), label);
    if (number < 0) return false;
    onTrayItem(item, item[trayItemMenu],
               "com.canonical.dbusmenu.Event " + std::to_string(number) + " clicked '<0>' 0");
    return true;
}

// A click on the icon.
inline void clickTray(const PeerLine& item) {
    onTrayItem(item, item[trayItemPath], "org.kde.StatusNotifierItem.Activate 0 0");
}

} // namespace radiotest
