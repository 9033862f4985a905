#pragma once
// Start-up of the player: images, the hidden skinned window and its controls, the settings,
// the audio output, the first folder scan, the monitor thread, then the window shown.
namespace streamplayer {

struct StartOptions {
    bool startMonitor = true; // tests that look at the controls alone leave it out
};

// Every step after the toolkit has been initialised, up to and including showing the window.
void startPlayer(const StartOptions& options = {});

} // namespace streamplayer
