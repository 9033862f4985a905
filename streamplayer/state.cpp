#include "state.h"

namespace streamplayer {

namespace {
ProgramState& instance() {
    static ProgramState s;
    return s;
}
} // namespace

ProgramState& state() {
    return instance();
}

void resetState() {
    auto& s = instance();
    s.currentStream = 0;
    s.levelColour = startLevelColour;
    s.spectrumColour = startSpectrumColour;
    s.volumeLevel = 0;
    s.chosenFile.clear();
    s.trackIndex = s.trackCount = 0;
    s.trackNativeNames.clear();
    s.trackListAhead = {};
    s.lastRowStart = {};
    s.trackListShown = s.pauseFlag = s.levelColourFlag = s.spectrumColourFlag = 0;
    s.settingsFile = SettingsFile{};
    s.stationSearch.reset();
    s.searchResults.clear();
    s.searchServer.clear();
    s.lastReportedStation.clear();
    s.clickReports.clear();
    s.networkStation = {};
    s.myStations = store::MyStations();
    s.myStationsShown.clear();
    s.history = store::History();
    s.historyShown.clear();
    s.lastHeard = {};
    s.ownSettings.reset();
    s.notifier.reset();
    s.trayIcon.reset();
    s.trayStations.clear();
    s.trayShownAt = {};
    s.favicons.reset();
    s.programIconFile.reset();
    s.stoppedStream = 0;
    s.recordedStream = 0;
    s.sleepTimer = {};
}

} // namespace streamplayer
