/*
 * Sends pointer moves and button events over a connection of its own, each call ending in a round
 * trip; without a connection both do nothing.
 */
#include "x_click.h"

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace streamplayer::bench {

XClick::XClick(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns an object even on failure, and that too must be released; connection_
    // then stays null.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
}

XClick::~XClick() {
    if (connection_) xcb_disconnect(connection_);
}

void XClick::sync() {
    // A round trip: every request before it has been carried out.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void XClick::moveTo(std::uint32_t window, int x, int y) {
    if (!connection_) return;
    // With no source window the move is unconditional; x, y count from the window's origin.
    xcb_warp_pointer(connection_, XCB_NONE, window, 0, 0, 0, 0, std::int16_t(x), std::int16_t(y));
    sync();
}

void XClick::click() {
    if (!connection_) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // XTEST takes the time as a delay: XCB_CURRENT_TIME is 0, so at once.
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    sync();
}

} // namespace streamplayer::bench
