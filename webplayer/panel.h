#pragma once
// The panel image behind the two web views: a grey rounded frame and one grey line.
namespace webplayer {

void drawPanel(); // creates and draws image 0

} // namespace webplayer
