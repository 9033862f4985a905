#pragma once
// The web player's look in one place: the main window's geometry and colours, and the frame
// and text of the list windows ("Плейлист", "Мои станции", the history).
#include "toolkit/toolkit.h"

#include <cstdint>

namespace webplayer::style {

inline constexpr toolkit::Colour black = toolkit::rgb(0, 0, 0);
inline constexpr toolkit::Colour white = toolkit::rgb(255, 255, 255);
// Two greys: the darker one draws the panel's outline and line, the address entry's text and
// the lists' text; the lighter one is the hover colour of six station links.
inline constexpr toolkit::Colour frameGrey = toolkit::rgb(108, 108, 108);
inline constexpr toolkit::Colour linkGrey = toolkit::rgb(128, 128, 128);

// The main window, opened hidden and shown once everything stands in it.
inline constexpr int windowX = 0, windowY = 0, windowWidth = 360, windowHeight = 400;
inline constexpr std::uint32_t windowOptions = toolkit::windowOption::centre |
                                               toolkit::windowOption::fixedTitle |
                                               toolkit::windowOption::hidden; // 0x10CA0001

// The panel picture behind the two web views, and the views inside its outline.
inline constexpr int panelX = 20, panelY = 20, panelWidth = 320, panelHeight = 120;
inline constexpr int panelLineY = 112, panelLineFrom = 15, panelLineTo = 302;
inline constexpr int panelCorner = 5;
inline constexpr int indicatorX = 24, indicatorY = 23, indicatorWidth = 312, indicatorHeight = 80;
inline constexpr int playerX = 35, playerY = 108, playerWidth = 282, playerHeight = 21;
// Both views ask for the embedded engine rather than the system's own (only bit 0 is read).
inline constexpr std::uint32_t webViewEngine = 7;

inline constexpr int entryX = 18, entryY = 368, entryWidth = 325, entryHeight = 15;
inline constexpr int linkHeight = 15;

// The list windows: the list skin, a list or editor in the same frame, dark grey on near black.
inline constexpr int listWindowX = 100, listWindowY = 100;
inline constexpr int listWindowWidth = 450, listWindowHeight = 560;
inline constexpr std::uint32_t listWindowOptions =
    toolkit::windowOption::centre | toolkit::windowOption::fixedTitle; // 0xCA0001, shown
inline constexpr int listX = 25, listY = 108, listWidth = 398, listHeight = 381;
inline constexpr toolkit::Colour listBackground = toolkit::rgb(17, 17, 17);
// The links under the "Плейлист" editor.
inline constexpr int listLinkY = 520, listLinkWidth = 80;

} // namespace webplayer::style
