#pragma once
// A click as the X server's own input: the pointer moved into a window, then a button pressed
// and released through the XTEST extension, in this process. A click is timed from the moment
// it is sent rather than from a helper program's start, which costs some 100 ms by itself.
#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace streamplayer::bench {

class XClick {
  public:
    explicit XClick(const std::string& display);
    ~XClick();
    XClick(const XClick&) = delete;
    XClick& operator=(const XClick&) = delete;
    bool connected() const { return connection_ != nullptr; }

    // Puts the pointer at x, y inside the window; returns when the server has done it.
    void moveTo(std::uint32_t window, int x, int y);
    // Presses and releases the first button where the pointer is; returns when the server has
    // taken both.
    void click();

  private:
    void sync();
    ::xcb_connection_t* connection_ = nullptr;
};

} // namespace streamplayer::bench
