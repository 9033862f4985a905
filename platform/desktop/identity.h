#pragma once
// How the desktop and the sound server know a program: by its name, which is its file name,
// its launcher entry (<name>.desktop), its window class and its icon's name.
#include "image/decode.h"

#include <cstdint>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace desktop {

// Before toolkit::initialise, while the process has a single thread: the application name and
// the Wayland app id become `name`; the sound server lists the program's stream under
// `shownName`, the name its launcher entry shows, as music, with the icon of `name`.
void nameProgram(const std::string& name, const std::string& shownName);

// A program's window icon (one PNG per size), decoded on a worker thread from the moment it is
// made: made after nameProgram and before toolkit::initialise, it is decoded while the
// application object is made, which mostly waits for the window system, and never on the way
// to the first paint or after it.
class WindowIcon {
  public:
    explicit WindowIcon(std::vector<std::span<const std::uint8_t>> pngs);
    // Each size's pixels (alpha kept); waits for the worker the first time.
    const std::vector<std::optional<image::Pixels>>& sizes() const;

  private:
    mutable std::future<std::vector<std::optional<image::Pixels>>> decoding_;
    mutable std::vector<std::optional<image::Pixels>> sizes_;
};

// After toolkit::initialise: every window the program opens carries `name` as both parts of
// its X11 window class, and the stock dialogs speak the desktop's language. Nothing a window
// draws changes.
void presentProgram(const std::string& name);

// Every window of the program, open or opened later, carries `icon` as its icon. A window made
// with an icon sends all its sizes to the window system before it can show; given once the
// first window has painted, the icon reaches the window manager a moment later instead, which
// takes it as it comes.
void giveWindowsIcon(const WindowIcon& icon);

// The program's icon as a picture file, for those that take a file rather than an icon's name
// (the media controls' art): the largest size of the icon installed beside the program (its
// share/icons, also in the build tree), else in the listener's or the system's data folders; ""
// when there is none.
std::string programIconFile(const std::string& name);

// Both at once, the icon decoded from one PNG per size.
void presentProgram(const std::string& name,
                    const std::vector<std::span<const std::uint8_t>>& iconPngs);

} // namespace desktop
