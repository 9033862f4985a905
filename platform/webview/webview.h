#pragma once
// Embedded web views by control number, backed by Qt WebEngine, with our own stand-in for the
// media-player control that player pages embed (an <object> with the Windows Media Player
// class id): the stand-in plays the page's FileName address through the audio engine.
#include "audio/audio.h"

#include <cstdint>
#include <functional>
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

// Whether the scripts of the pages a view shows may run. Only for pages that come with the
// program; a page holding text from outside (an address typed by the user) runs none. The
// stand-in's own script runs in its own world either way, and only in local pages.
//
// A view whose pages' scripts run is a display view: the local pages in the folder of its first
// address are the program's own, and those that define radioDisplay(left, right, bars) get the
// levels and spectrum of the stream a view's player plays, about 20 times a second while it is
// heard and the window can be seen, and radioDisplay(null) when that ends (display_feed.h).
// No other page gets anything, nor any object to reach the program by.
enum class PageScripts { blocked, allowed };

// A web view control on the window opened last, showing `address` (UTF-8). Only the lowest
// bit of `option` is read; both engines are the same here. Its own events never reach the
// program's event loop.
//
// Whatever its pages hold, a view goes only to the addresses the program gives it (goTo,
// reload): a page cannot navigate by itself (links, scripts, refreshes, forms), open windows,
// load frames, images or anything else, read other files or reach the network.
void createWebView(int number, int x, int y, int width, int height, const std::string& address,
                   std::uint32_t option = 7, PageScripts scripts = PageScripts::blocked);
void goTo(int number, const std::string& address); // an empty address is ignored
void reload(int number);
void stop(int number); // stops loading and ends what the view's player plays
// Like stop, and the view's player then shows "Ошибка: " and `reason` (UTF-8, a few words)
// in its strip until the next load, goTo, reload or stop: the page the view was to play could
// not be had. Needs no script of the page.
void showFailure(int number, const std::string& reason);

// Tells the program the title the view's player announces, each time it changes: the stream's
// new title, or "" when it has none any more (a stream without titles, the stream's end, a stop,
// another page). Called on the UI thread, from the player's own follow-up of the stream, or from
// within goTo, reload, stop or showFailure of this view, when those end a stream that had a title.
// One notice a view; an empty function ends the notices. Nothing for an unknown control.
using TitleNotice = std::function<void(const std::string& title)>; // UTF-8
void setTitleNotice(int number, TitleNotice notice);

// Observation, for tests and diagnostics.
std::string currentAddress(int number);
// Serves events (no user input) until the view's newest load has ended, successfully or not;
// false after timeoutMs or for an unknown control.
bool waitUntilLoaded(int number, int timeoutMs);
// Serves events until the view's page is loaded and its player, if it has one, has either
// started playing or given up; false after timeoutMs.
bool waitForPlayer(int number, int timeoutMs);
audio::Handle playingStream(int number); // the stand-in's stream, 0 when none
// Frames of levels and spectrum handed to the view's pages since it was made.
int displayFrames(int number);
// The stand-in's status as its strip shows it (UTF-8): the state ("Подключение...",
// "Воспроизведение", "Остановлено", "Ошибка"), then ": " and the station's announced title when
// there is one (or the reason given to showFailure, or a few words on why the station could not
// be played where that is known: no answer, refused, not found, not audio), then two blanks
// and the elapsed time while playing. A page without the player object, or one that did not load,
// plays nothing and reads "Ошибка" (it has no strip to show it in); "" while a page is loading or
// being looked at.
std::string playerStatus(int number);

} // namespace webview
