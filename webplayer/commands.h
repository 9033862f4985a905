#pragma once
// The commands of the web player's controls, dispatched by control number.
namespace webplayer {

enum class Next { carryOn, end };

// Runs the command of a control for an event of that type; controls without one are ignored.
Next runCommand(int control, int type = 0);

} // namespace webplayer
