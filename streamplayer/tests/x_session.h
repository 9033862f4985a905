#pragma once
// The real program on a virtual X display: Xvfb, and a watcher that sees windows being mapped
// and asks them to close as a window manager would.
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct xcb_connection_t;

namespace streamplayer::testing {

// An Xvfb server on a free display number; stopped by the destructor.
class VirtualDisplay {
  public:
    // screen: Xvfb's width x height x depth
    explicit VirtualDisplay(const std::string& screen = "1280x1024x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& name() const { return name_; } // ":N"; "" when Xvfb did not start

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// A client of the display that watches the root window.
class WindowWatcher {
  public:
    explicit WindowWatcher(const std::string& display);
    ~WindowWatcher();
    WindowWatcher(const WindowWatcher&) = delete;
    WindowWatcher& operator=(const WindowWatcher&) = delete;
    bool connected() const { return connection_ != nullptr; }

    // The next top-level window that is mapped; 0 when none is within timeoutMs.
    std::uint32_t waitForMap(int timeoutMs);
    // The next window that is mapped without the window manager (a menu, a tooltip); 0 when none
    // is within timeoutMs. Top-level windows mapped meanwhile are passed over.
    std::uint32_t waitForPopup(int timeoutMs);
    // The title bar's close button: WM_DELETE_WINDOW, as a window manager sends it.
    void requestClose(std::uint32_t window);
    // A window manager's "are you responding?" (_NET_WM_PING): the program answers it from the
    // same event handling that answers input. False when no answer came within timeoutMs.
    bool pingAnswered(std::uint32_t window, int timeoutMs);
    // Whether the window is mapped (on the screen, not hidden or withdrawn).
    bool mapped(std::uint32_t window);
    // Minimises the window as a window manager does when asked to: the window's WM_STATE
    // becomes iconic, which is how a program learns of it.
    void iconify(std::uint32_t window);
    // The keyboard focus to the root window: no program's window is the active one, as when the
    // listener works in another program.
    void focusElsewhere();
    // Where the window is on the root window and its size; all 0 when it is gone.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry geometry(std::uint32_t window);
    // What the window shows, 0xRRGGBB row after row (24-bit screens); empty when it is gone.
    std::vector<std::uint32_t> pixels(std::uint32_t window, int& width, int& height);

  private:
    std::uint32_t waitForMapped(int timeoutMs, bool overrideRedirect);
    ::xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
};

// The program started with the working directory and DISPLAY given, the real X platform.
class ProgramRun {
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;
    ProgramRun(const std::string& program, const std::string& folder, const std::string& display);
    // Any command (the first word a program, found along PATH when it has no slash), with
    // variables set on top of the ones above; its output goes to outputFile ("" = nowhere).
    ProgramRun(const std::vector<std::string>& command, const std::string& folder,
               const std::string& display, const Environment& extra,
               const std::string& outputFile = {});
    ~ProgramRun(); // kills it when it is still running
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    // Its exit code; -1 when it did not end within timeoutMs or ended by a signal.
    int wait(int timeoutMs);
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

} // namespace streamplayer::testing
