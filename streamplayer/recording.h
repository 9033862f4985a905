#pragma once
// "Запись" and "Делить по названиям" of the player window's menu (player/recording.h): the
// network station playing now, recorded until unchecked, a new station or file, "Pause", a
// stream that fails or the program's end.
namespace streamplayer {

bool recordingNow();    // the stream playing now is being recorded ("Запись" checked)
bool canRecord();       // a network station plays and there is a folder for it
void switchRecording(); // "Запись"

// "Делить по названиям": a new file at each new title; on unless the listener turned it off,
// kept in streamplayer.conf. It holds from the next recording on.
bool splitAtTitles();
bool canSwitchSplitting(); // not while a local file is the stream
void switchSplitAtTitles();

// At each turn of the loop: a recording whose stream was paused, stopped, failed or replaced
// ends, and one that ended by itself is told once.
void watchRecording();
// At the program's end: the recording's file closed whole (waited for a few seconds at most).
void finishRecording();

} // namespace streamplayer
