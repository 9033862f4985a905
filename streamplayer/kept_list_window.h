#pragma once
// The look of the windows that list what the listener keeps (my stations, the titles heard): the
// catalogue window's, with a column list and a line of text in the band under it.
#include <span>
#include <string>

namespace streamplayer {

struct KeptColumn {
    const char* title; // UTF-8
    int width;
};
struct KeptListWindow {
    int window, header, list, status;
    const char* caption; // UTF-8
    std::span<const KeptColumn> columns;
};

// Opens the window (beside the player window, whose catalogue it does not cover) with its
// header, an empty list and an empty status line; the list has the focus.
void openKeptListWindow(const KeptListWindow& look);

} // namespace streamplayer
