#pragma once
// Geometry of the display panel; set once, never changed.
namespace streamplayer {

inline constexpr int levelStripX = 15;
inline constexpr int levelStripY = 96;
inline constexpr int levelFullLength = 380;
inline constexpr int levelBarHeight = 3;
inline constexpr int levelBarGap = 3;
inline constexpr int barFirstX = 10;
inline constexpr int barTop = 22;
inline constexpr int barLastIndex = 42;
inline constexpr int barWidth = 8;
inline constexpr int barHeight = 70;
inline constexpr int barGap = 1;

inline constexpr int levelImageWidth = 385;
inline constexpr int levelImageHeight = 9;

} // namespace streamplayer
