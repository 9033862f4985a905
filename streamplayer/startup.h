#pragma once
// Start-up of the player: images, the hidden skinned window and its controls, the settings,
// the audio output, the first folder scan, the monitor thread, then the window shown.
namespace streamplayer {

struct StartOptions {
    bool startMonitor = true; // tests that look at the controls alone leave it out
};

// The platform facilities, once per process, before anything else: the program's name, then the
// toolkit and the desktop's view of the program. The window icon, the skin and the stored folder
// are read on worker threads meanwhile (the toolkit's start mostly waits for the window system).
void initialisePlatform();

// Starts decoding the skin on a worker thread, before the toolkit is initialised: the window
// takes it when it is made, and the application object is made meanwhile.
void decodeSkinAhead();

// Reads the stored folder of the track list and starts listing it on worker threads, before
// the toolkit is initialised: reading a folder of many thousand files takes the system about as
// long as the window takes to be made. The window then shows first, and the list (not on its
// first face) is filled at once after, before any input is taken.
void listTrackFolderAhead();

// Every step after the toolkit has been initialised, up to and including showing the window; the
// window icon made by initialisePlatform goes to the windows after the first paint.
void startPlayer(const StartOptions& options = {});

} // namespace streamplayer
