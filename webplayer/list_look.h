#pragma once
// The look the my-stations and history windows take from the list window: its skin and size,
// and a list with columns where the list editor stands, in the editor's colours.
#include <span>
#include <string>
#include <vector>

namespace webplayer {

struct ListColumn {
    const char* title;
    int width;
};

struct ListLook {
    int window;
    const char* caption;
    int list; // the list with columns
    int note; // the line that stands in for the rows when there are none to show
    std::span<const ListColumn> columns;
};

// Shows the rows (cells separated by line feeds) in the window, opened when it is not, or, when
// `note` is not empty, that line instead of any rows. The window keeps its place where it can.
void showListRows(const ListLook& look, const std::vector<std::string>& rows,
                  const std::string& note);

} // namespace webplayer
