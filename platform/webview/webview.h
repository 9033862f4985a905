#pragma once
// Embedded web views by control number, backed by Qt WebEngine, with our own stand-in for the
// media-player control that player pages embed (an <object> with the Windows Media Player
// class id): the stand-in plays the page's FileName address through the audio engine.
#include "audio/audio.h"

#include <cstdint>
#include <string>

namespace webview {

// Must run before toolkit::initialise(): sets up the web engine's process environment
// (sandbox only turned off when running as root, no background networking, one renderer) and
// has the views drawn by Qt Quick's software renderer, with no OpenGL on X (unless
// QT_XCB_GL_INTEGRATION says otherwise).
//
// The engine's threads stop only when the application object is destroyed, which the toolkit
// never does. So a process that has created a web view ends, once exit() (or the return from
// main) has run the exit handlers registered after that view was created, at once with its exit
// status: static objects made before the first view are not destroyed, which is harmless for
// files written with text::replaceFile and streams of std::FILE (those are flushed).
void prepareWebEngine();

// A web view control on the window opened last, showing `address` (cp1251). Only the lowest
// bit of `option` is read; both engines are the same here. Its own events never reach the
// program's event loop.
void createWebView(int number, int x, int y, int width, int height, const std::string& address,
                   std::uint32_t option = 7);
void goTo(int number, const std::string& address); // an empty address is ignored
void reload(int number);
void stop(int number); // stops loading and ends what the view's player plays

// Observation, for tests and diagnostics.
std::string currentAddress(int number);
// Serves events (no user input) until the view's newest load has ended, successfully or not;
// false after timeoutMs or for an unknown control.
bool waitUntilLoaded(int number, int timeoutMs);
// Serves events until the view's page is loaded and its player, if it has one, has either
// started playing or given up; false after timeoutMs.
bool waitForPlayer(int number, int timeoutMs);
audio::Handle playingStream(int number); // the stand-in's stream, 0 when none
// The stand-in's status as its strip shows it (cp1251): the state ("Подключение...",
// "Воспроизведение", "Остановлено", "Ошибка"), then ": " and the station's announced title when
// there is one, then two blanks and the elapsed time while playing. A page without the player
// object, or one that did not load, plays nothing and reads "Ошибка" (it has no strip to show
// it in); "" while a page is loading or being looked at.
std::string playerStatus(int number);

} // namespace webview
