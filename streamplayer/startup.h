#pragma once
// Start-up of the player: images, the hidden skinned window and its controls, the settings,
// the audio output, the first folder scan, the monitor thread, then the window shown.
namespace streamplayer {

struct StartOptions {
    bool startMonitor = true; // tests that look at the controls alone leave it out
};

// Starts decoding the skin on a worker thread, before the toolkit is initialised: the window
// takes it when it is made, and the application object is made meanwhile.
void decodeSkinAhead();

// Reads the stored folder of the track list and starts listing it on worker threads, before
// the toolkit is initialised: reading a folder of many thousand files takes the system about as
// long as the window takes to be made. The window then shows first, and the list (not on its
// first face) is filled at once after, before any input is taken.
void listTrackFolderAhead();

// Every step after the toolkit has been initialised, up to and including showing the window.
void startPlayer(const StartOptions& options = {});

} // namespace streamplayer
