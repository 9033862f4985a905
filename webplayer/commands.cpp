#include "commands.h"

#include "controls.h"
#include "listwindow.h"
#include "stations.h"

namespace webplayer {

Next runCommand(int number) {
    if (number >= control::firstStation && number <= control::lastStation) {
        playStation(number);
        return Next::carryOn;
    }
    switch (number) {
    case control::stop:
        stopPlayer();
        break;
    case control::load:
        playAddressEntry();
        break;
    case control::playlist:
        openListWindow();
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

} // namespace webplayer
