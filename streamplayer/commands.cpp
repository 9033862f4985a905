#include "commands.h"

#include "about.h"
#include "catalogue.h"
#include "controls.h"
#include "network_station.h"
#include "numbers.h"
#include "playback.h"
#include "state.h"
#include "station_search.h"
#include "stations.h"
#include "track_list.h"
#include "tray.h"

#include "audio/audio.h"
#include "text/native_files.h"
#include "toolkit/toolkit.h"

namespace streamplayer {
namespace {

constexpr int shownHeight = 600, hiddenHeight = 230;
constexpr int searchSteps = 1001; // the search of "Open mp3" never looks further

void stepVolume(int step) {
    auto& s = state();
    toolkit::setText(control::volumeLabel, decimalText(s.volumeLevel + step));
    s.volumeLevel += step;
    audio::setVolume(static_cast<float>(s.volumeLevel / 100.0));
}

void startEntry(int index) {
    toolkit::listSelect(control::trackList, index);
    startSelectedFile();
}

// Selects the entry whose text is the chosen file's name, if one of the first 1001 is, and
// returns its index; -1 when none is.
int findChosenEntry() {
    const std::string name = fileNamePart(state().chosenFile);
    for (int i = 0; i < searchSteps; ++i) {
        toolkit::listSelect(control::trackList, i);
        if (toolkit::listSelectedText(control::trackList) == name) {
            toolkit::listSelect(control::trackList, i);
            return i;
        }
    }
    return -1;
}

// The chosen path is program text, with "?" for a byte of its name that is no UTF-8. A file of
// exactly that name is the one chosen; otherwise the entry found for it names the real file.
audio::Handle openChosenFile(int entry) {
    const std::string& chosen = state().chosenFile;
    const std::string entryPath = entryNativePath(entry);
    if (entryPath.empty() || text::fileExists(chosen)) return audio::openFile(chosen);
    return audio::openNativeFile(entryPath);
}

int flip(int& flag) {
    return flag = 1 - flag;
}

} // namespace

void volumeDown() {
    if (state().volumeLevel >= 1) stepVolume(-2);
}

void volumeUp() {
    if (state().volumeLevel <= 99) stepVolume(+2);
}

void playQuickStation(int link) {
    const QuickStation* station = quickStation(link);
    if (!station) return;
    startUrlStream(station->address);
    toolkit::setText(control::captionLabel, station->name);
    nameStation(station->name);
}

void showHideTrackList() {
    const int shown = flip(state().trackListShown);
    toolkit::setClientHeight(window::player, shown ? shownHeight : hiddenHeight);
}

void openMp3() {
    auto& s = state();
    std::string chosen = toolkit::openFileDialog("", "", "*.*|*.*");
    // Cancelled: what plays, the list and the stored path stay as they were.
    if (chosen.empty()) return;
    s.chosenFile = std::move(chosen);
    scanPlaylistFolder();
    const int entry = findChosenEntry();
    audio::freeStream(s.currentStream);
    s.currentStream = openChosenFile(entry);
    startFileStream();
}

void pauseOrResume() {
    auto& s = state();
    if (flip(s.pauseFlag)) {
        audio::pause(s.currentStream);
    } else {
        audio::play(s.currentStream, false);
        s.stoppedStream = 0; // played again: a stop no longer
    }
}

void switchLevelColour() {
    auto& s = state();
    s.levelColour = flip(s.levelColourFlag) ? switchedLevelColour : startLevelColour;
}

void switchSpectrumColour() {
    auto& s = state();
    s.spectrumColour = flip(s.spectrumColourFlag) ? switchedSpectrumColour : startSpectrumColour;
}

void previousTrack() {
    auto& s = state();
    s.trackIndex = toolkit::listSelection(control::trackList) - 1;
    if (s.trackIndex >= 0 && s.trackIndex < s.trackCount) startEntry(s.trackIndex);
}

void nextTrack() {
    auto& s = state();
    s.trackIndex = toolkit::listSelection(control::trackList) + 1;
    if (s.trackIndex < s.trackCount) startEntry(s.trackIndex);
}

void loadFm() {
    const std::string address = toolkit::text(control::addressEntry);
    startUrlStream(address);
    toolkit::setText(control::captionLabel, "Bluemars");
    // The caption says "Bluemars" whatever the entry holds; only its own address is that station.
    if (address == defaultStreamAddress()) nameStation("Bluemars");
}

void runOwnCommand(int number) {
    // Play with nothing chosen: the last station, else what "Play" does.
    if (number == command::playLastStation && !playLastStation()) startSelectedFile();
    runTrayCommand(number);
}

Next runCommand(int number, int type) {
    switch (number) {
    case control::catalogueList:
        catalogueRowChosen();
        break;
    case control::searchEntry:
        if (type == toolkit::eventType::click) startStationSearch(); // Enter
        break;
    case control::searchLink:
        startStationSearch();
        break;
    case control::resultsList:
        resultRowChosen();
        break;
    case control::trackList:
        if (type == toolkit::eventType::click) startSelectedFile();
        break;
    case control::siteLink:
        siteLinkCommand();
        break;
    case control::environmentLink:
        environmentLinkCommand();
        break;
    case control::volumeDown:
        volumeDown();
        break;
    case control::volumeUp:
        volumeUp();
        break;
    case control::quickArock:
    case control::quickKissFm:
    case control::quickMakkirus:
    case control::quickRadio13:
    case control::quickLugaRadio:
        playQuickStation(number);
        break;
    case control::showHideTrackList:
        showHideTrackList();
        break;
    case control::openMp3:
        openMp3();
        break;
    case control::playButton:
        startSelectedFile();
        break;
    case control::pauseButton:
        pauseOrResume();
        break;
    case control::aboutLink:
        openAboutWindow();
        break;
    case control::levelColourSwitch:
        switchLevelColour();
        break;
    case control::spectrumColourSwitch:
        switchSpectrumColour();
        break;
    case control::previousTrack:
        previousTrack();
        break;
    case control::nextTrack:
        nextTrack();
        break;
    case control::catalogueLink:
        openCatalogueWindow();
        break;
    case control::loadFm:
        loadFm();
        break;
    default:
        break;
    }
    return Next::carryOn;
}

} // namespace streamplayer
