#pragma once
// "Запись" and "Делить по названиям" of the player window's menu (player/recording.h): the
// network station the player view plays, recorded until unchecked, another station, "Стоп", a
// stream that fails or the program's end.
namespace webplayer {

bool recordingNow();    // the station playing now is being recorded ("Запись" checked)
bool canRecord();       // a network station plays and there is a folder for it
void switchRecording(); // "Запись"

// "Делить по названиям": a new file at each new title; on unless the listener turned it off,
// kept in webplayer.conf. It holds from the next recording on.
bool splitAtTitles();
bool canSwitchSplitting(); // not while the player view plays what is no network station
void switchSplitAtTitles();

// At each turn of the loop: a recording whose stream stopped or failed ends, and one that
// ended by itself is told once.
void watchRecording();
// At the program's end: the recording's file closed whole (waited for a few seconds at most).
void finishRecording();

} // namespace webplayer
