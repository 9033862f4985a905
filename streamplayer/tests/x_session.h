#pragma once
// The real program on a virtual X display: Xvfb, and a watcher that sees windows being mapped
// and asks them to close as a window manager would.
#include <cstdint>
#include <string>
#include <sys/types.h>

struct xcb_connection_t;

namespace streamplayer::testing {

// An Xvfb server on a free display number; stopped by the destructor.
class VirtualDisplay {
  public:
    VirtualDisplay();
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
    // The title bar's close button: WM_DELETE_WINDOW, as a window manager sends it.
    void requestClose(std::uint32_t window);

  private:
    ::xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
};

// The program started with the working directory and DISPLAY given, the real X platform.
class ProgramRun {
  public:
    ProgramRun(const std::string& program, const std::string& folder, const std::string& display);
    ~ProgramRun(); // kills it when it is still running
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    // Its exit code; -1 when it did not end within timeoutMs or ended by a signal.
    int wait(int timeoutMs);

  private:
    pid_t pid_ = -1;
};

} // namespace streamplayer::testing
