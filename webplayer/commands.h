#pragma once
// The commands of the web player's controls, dispatched by control number.
namespace webplayer {

// What the loop does after an event: turn again soon, sleep until there is work (a turn with the
// same input would do nothing again), or end (the web player window has been closed). The web
// player's loop always sleeps until there is work: every change it must see wakes it.
enum class Next { carryOn, settled, end };

// Runs the command of a control for an event of that type; controls without one are ignored.
Next runCommand(int control, int type = 0);

} // namespace webplayer
