#pragma once
// Hyperlink labels as assistive technology sees them (AT-SPI on the Linux desktop): a screen
// reader names each one a link with its text, and its one action, "Press", is the left click
// the label takes from the mouse. Qt on its own takes them for static text, which nobody can
// press without a mouse.

namespace toolkit::detail {

// Once, before the first window is made.
void makeLinksAccessible();

} // namespace toolkit::detail
