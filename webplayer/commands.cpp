#include "commands.h"

#include "controls.h"
#include "history_window.h"
#include "listwindow.h"
#include "my_stations_window.h"
#include "stations.h"

namespace webplayer {

Next runCommand(int number, int type) {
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
    case control::myStationsList:
        myStationsListEvent(type);
        break;
    case control::historyList:
        historyListEvent(type);
        break;
    default:
        break;
    }
    return Next::carryOn;
}

} // namespace webplayer
