#pragma once
// The look that the station catalogue window and the directory's results window share.
#include "toolkit/toolkit.h"

#include <cstdint>

namespace streamplayer::catalogueStyle {

inline constexpr int windowWidth = 450, windowHeight = 480;
inline constexpr toolkit::Colour background = toolkit::rgb(13, 13, 13);
inline constexpr std::uint32_t windowOptions =
    toolkit::windowOption::fixedTitle | toolkit::windowOption::centre; // 0xCA0001
// Whole-row selection, grid lines, selection kept visible without the focus.
inline constexpr std::uint32_t listOptions = 0x40010008;
inline constexpr int listX = 5, listY = 100, listWidth = 440, listHeight = 350;

// The band under the list (y 450 to 480): the search entry and its link, or the results
// window's status line. They end above y 470, so the band's lower part stays the window's own.
inline constexpr int bandY = 455, bandHeight = 15;
inline constexpr toolkit::Colour bandText = toolkit::rgb(129, 129, 129);
inline constexpr toolkit::Colour linkText = toolkit::rgb(1, 161, 254);
inline constexpr toolkit::Colour linkHover = toolkit::rgb(255, 0, 0);

} // namespace streamplayer::catalogueStyle
