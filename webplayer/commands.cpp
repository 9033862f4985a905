#include "commands.h"

#include "controls.h"
#include "listwindow.h"
#include "stations.h"

namespace webplayer {

Next runCommand(const WebPlayer& player, int number) {
    if (number >= control::firstStation && number <= control::lastStation) {
        playStation(player, number);
        return Next::carryOn;
    }
    switch (number) {
    case control::stop:
        stopPlayer(player);
        break;
    case control::load:
        playAddressEntry(player);
        break;
    case control::playlist:
        if (!openListWindow()) return Next::end;
        break;
    case control::listLoad:
        loadListFromChosenFile();
        break;
    case control::listSave:
        saveList();
        break;
    default:
        break;
    }
    return Next::carryOn;
}

Next handleEvent(const WebPlayer& player, const toolkit::Event& event) {
    if (event.kind == toolkit::eventKind::control) return runCommand(player, event.control);
    if (event.kind == toolkit::eventKind::close) {
        toolkit::closeWindow(event.window);
        if (event.window == window::player) return Next::end;
    }
    return Next::carryOn;
}

void runEventLoop(const WebPlayer& player) {
    while (handleEvent(player, toolkit::waitEvent(-1)) == Next::carryOn) {
    }
}

} // namespace webplayer
