#pragma once
// Hands a web address to the desktop's default handler and returns at once.
#include <functional>
#include <string>

namespace shell {

// The address goes to xdg-open as one argument, never through a command interpreter.
// Returns whether the hand-over could be started; callers may ignore it.
bool openAddress(const std::string& address);

// Tests catch the addresses instead of starting a browser. Empty restores the real handler.
void replaceOpener(std::function<void(const std::string& address)> opener);

} // namespace shell
