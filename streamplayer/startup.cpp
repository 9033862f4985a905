#include "startup.h"

#include "controls.h"
#include "monitor.h"
#include "network_station.h"
#include "numbers.h"
#include "settings.h"
#include "skin/skin_data.h"
#include "state.h"
#include "stations.h"
#include "track_list.h"
#include "visual_constants.h"

#include "audio/audio.h"
#include "desktop/identity.h"
#include "program_icons.h"
#include "text/cp1251.h"
#include "toolkit/remote_control.h"
#include "toolkit/toolkit.h"

#include <optional>
#include <span>
#include <thread>

namespace streamplayer {
namespace {

using toolkit::Colour;
using toolkit::rgb;

constexpr Colour blueText = rgb(1, 161, 254);
constexpr Colour greyText = rgb(129, 129, 129);
constexpr Colour skinDark = rgb(29, 26, 26);
constexpr Colour panelBlack = rgb(0, 0, 0);
constexpr Colour hoverRed = rgb(255, 0, 0);
constexpr std::optional<Colour> transparent = std::nullopt;

constexpr int windowWidth = 410, windowHeight = 230;

enum class Kind { link, label, centredLabel };

struct ControlSpec {
    Kind kind;
    int number;
    int x, y, width, height;
    const char* text; // UTF-8 in the source
    Colour textColour;
    std::optional<Colour> background; // nullopt: the skin shows through
};

// Orders 46 to 57 of the window, created before the volume is read.
constexpr ControlSpec lowerControls[] = {
    {Kind::link, control::volumeDown, 24, 190, 30, 15, "Vol -", blueText, transparent},
    {Kind::link, control::volumeUp, 59, 190, 30, 15, "Vol +", blueText, transparent},
    {Kind::link, control::quickArock, 20, 138, 70, 15, "A-ROCK", greyText, skinDark},
    {Kind::link, control::quickKissFm, 100, 138, 70, 15, "Kiss FM", greyText, skinDark},
    {Kind::link, control::quickMakkirus, 180, 138, 70, 15, "Makkirus", greyText, skinDark},
    {Kind::link, control::quickRadio13, 260, 138, 70, 15, "Радио 13", greyText, skinDark},
    {Kind::link, control::quickLugaRadio, 330, 138, 70, 15, "Luga Radio", greyText, skinDark},
    {Kind::link, control::showHideTrackList, 20, 210, 180, 15, "Show / Hide playlist mp3", greyText,
     skinDark},
    {Kind::link, control::catalogueLink, 270, 163, 55, 15, "Playlist FM", blueText, skinDark},
    {Kind::link, control::loadFm, 340, 163, 55, 15, "Load FM", blueText, skinDark},
    {Kind::label, control::volumeLabel, 100, 190, 20, 15, "50", blueText, skinDark},
    {Kind::centredLabel, control::folderLine, 20, 236, 370, 15, "", blueText, skinDark},
};

// Orders 58 to 69, the display panel's buttons and texts.
constexpr ControlSpec panelControls[] = {
    {Kind::link, control::openMp3, 110, 111, 55, 15, "Open mp3", blueText, transparent},
    {Kind::link, control::playButton, 45, 111, 25, 15, "Play", blueText, transparent},
    {Kind::link, control::pauseButton, 180, 111, 33, 15, "Pause", blueText, transparent},
    {Kind::label, control::titleLabel, 120, 8, 270, 15, "", blueText, panelBlack},
    {Kind::link, control::aboutLink, 388, 8, 10, 15, "?", blueText, panelBlack},
    {Kind::link, control::levelColourSwitch, 388, 111, 10, 12, "#", blueText, panelBlack},
    {Kind::label, control::elapsedLabel, 318, 111, 45, 15, "00:00", blueText, panelBlack},
    {Kind::link, control::spectrumColourSwitch, 375, 111, 10, 12, "#", blueText, panelBlack},
    {Kind::label, control::totalLabel, 240, 111, 60, 15, "0:00  minute", blueText, panelBlack},
    {Kind::link, control::previousTrack, 10, 111, 25, 15, "<<<<", blueText, transparent},
    {Kind::link, control::nextTrack, 75, 111, 25, 15, ">>>>", blueText, transparent},
    {Kind::centredLabel, control::captionLabel, 10, 8, 110, 15, "Information", blueText,
     panelBlack},
};

void createControl(const ControlSpec& c) {
    const std::string text = c.text;
    if (c.kind == Kind::link) {
        toolkit::createHyperlink(c.number, c.x, c.y, c.width, c.height, text, hoverRed);
    } else {
        const auto align =
            c.kind == Kind::centredLabel ? toolkit::Align::centre : toolkit::Align::left;
        toolkit::createLabel(c.number, c.x, c.y, c.width, c.height, text, align);
    }
    if (c.background) {
        toolkit::setTextColour(c.number, c.textColour);
        toolkit::setBackgroundColour(c.number, *c.background);
    } else {
        // Through the colouring layer: the skin shows behind it, the link's own normal and
        // hover colours decide how its text is drawn.
        toolkit::colourControl(c.number, std::nullopt, std::nullopt);
        toolkit::setTextColour(c.number, c.textColour);
    }
}

void createControls(std::span<const ControlSpec> controls) {
    for (const auto& c : controls)
        createControl(c);
}

void createImages() {
    toolkit::createImage(image::bar, barWidth, barHeight);
    toolkit::createImage(image::level, levelImageWidth, levelImageHeight);
    toolkit::decodeImage(image::skin, skin::playerSkinPng());
}

void openPlayerWindow() {
    using namespace toolkit::windowOption;
    toolkit::openWindow(window::player, 0, 0, windowWidth, windowHeight, "Velunara",
                        centre | fixedTitle | hidden);
    toolkit::setWindowBackgroundImage(window::player, image::skin);
}

void createDisplay() {
    toolkit::createImageControl(control::levelStrip, levelStripX, levelStripY, image::level);
    toolkit::createLabel(control::folderLabel, 0, 0, 0, 0, "Путь");
    int x = barFirstX;
    for (int k = 0; k <= barLastIndex; ++k) {
        toolkit::createImageControl(control::firstBar + k, x, barTop, image::bar);
        x += barWidth + barGap;
    }
}

void readStoredVolume() {
    if (openSettings(settingsFileName)) {
        toolkit::setText(control::volumeLabel,
                         text::textOfStored(readSetting(volumeKey(), missingValue())));
        closeSettings();
    }
    state().volumeLevel = numberFromText(toolkit::text(control::volumeLabel));
}

void createEntryAndList() {
    toolkit::createTextEntry(control::addressEntry, 132, 189, 270, 15, defaultStreamAddress(),
                             toolkit::entryOption::noBorder);
    toolkit::colourControl(control::addressEntry, greyText, skinDark);
    toolkit::createList(control::trackList, 15, 253, 380, 330);
}

void startAudio() {
    audio::setVolume(static_cast<float>(state().volumeLevel / 100.0));
}

// The engine brings a hundred-odd decoder libraries; they load on a worker thread once the
// window is on the screen, since the UI thread would wait for the dynamic loader while they
// load (to start a thread, for one). A stream opened before that waits for them, and opens the
// same default device. After a folder listed ahead is in the list: the memory its listing used
// is given back before theirs is taken.
void loadAudioAfterFirstPaint() {
    toolkit::afterFirstPaint(window::player, [] { audio::initialise(-1, 44100); });
}

// The listener's choice, off by default: the window shows first, the loop then connects.
void playLastStationAfterFirstPaint() {
    if (!lastStationAtStart() || !lastStation()) return;
    toolkit::afterFirstPaint(
        window::player, [] { toolkit::postCommand(window::player, command::playLastStation); });
}

// Made with its icon, the window would first send the icon's six sizes to the window system
// and convert them; the window manager takes them as well once the window has painted.
void giveWindowIconAfterFirstPaint() {
    if (!state().windowIcon) return;
    toolkit::afterFirstPaint(window::player, [] { desktop::giveWindowsIcon(*state().windowIcon); });
}

void readStoredTrackList() {
    std::string position;
    if (openSettings(settingsFileName)) {
        state().chosenFile = text::textOfStored(readSetting(pathKey(), missingValue()));
        position = readSetting(positionKey(), missingValue());
        closeSettings();
    }
    state().trackIndex = numberFromText(position);
}

} // namespace

void initialisePlatform() {
    desktop::nameProgram("streamplayer", "Velunara");
    state().windowIcon = std::make_unique<desktop::WindowIcon>(icons::streamplayer());
    decodeSkinAhead();
    listTrackFolderAhead();
    toolkit::initialise();
    desktop::presentProgram("streamplayer");
}

void decodeSkinAhead() {
    toolkit::decodeImageAhead(image::skin, skin::playerSkinPng());
}

void listTrackFolderAhead() {
    readStoredTrackList();
    listPlaylistFolderAhead();
}

void startPlayer(const StartOptions& options) {
    createImages();
    openPlayerWindow();
    createDisplay();
    createControls(lowerControls);
    readStoredVolume();
    createControls(panelControls);
    createEntryAndList();
    startAudio();
    toolkit::createCheckBox(control::autoAdvanceBox, 0, 0, 0, 0, "");
    toolkit::setChecked(control::autoAdvanceBox, false);
    readStoredTrackList();
    const bool listedAhead = playlistFolderListedAhead();
    if (!listedAhead) scanPlaylistFolder();
    // Never stopped or awaited: the end of the process ends it.
    if (options.startMonitor) std::thread(monitorThread, 0).detach();
    toolkit::showWindow(window::player);
    if (listedAhead) scanPlaylistFolder();
    loadAudioAfterFirstPaint();
    playLastStationAfterFirstPaint();
    giveWindowIconAfterFirstPaint();
}

} // namespace streamplayer
