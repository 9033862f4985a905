#pragma once
// A context menu in a program's own process, opened and answered as a listener would; for the
// suites that link the toolkit's test seams (platform_toolkit_testing).
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <functional>
#include <optional>
#include <vector>

namespace radiotest {

// Right-clicks `control` of `window` (-1: the window's own area) and answers the menu that
// opens with item `choose` (-1: dismissed), while `serveUntil` serves the program's loop until
// the given condition holds (the menu has shown). The items it offered; none when it never
// showed.
inline std::vector<toolkit::MenuItem>
answeredMenu(int window, int control, int choose,
             const std::function<bool(const std::function<bool()>&)>& serveUntil) {
    std::optional<std::vector<toolkit::MenuItem>> shown;
    toolkit::replaceMenu([&](int, const std::vector<toolkit::MenuItem>& items) {
        shown = items;
        return choose;
    });
    toolkit::rightClickControl(window, control);
    serveUntil([&] { return shown.has_value(); });
    toolkit::replaceMenu({});
    return shown.value_or(std::vector<toolkit::MenuItem>{});
}

} // namespace radiotest
