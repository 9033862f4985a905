/*
 * Translates key and wheel events of the player window into lists of control numbers, which the
 * event loop then runs as clicks. Nothing is clicked here.
 */
#include "keys_and_wheel.h"

#include "controls.h"

#include <algorithm>
#include <cstdlib>

namespace streamplayer {
namespace {

// One sweep of the volume from 0 to 100 in steps of 2; more notches change nothing more.
constexpr int mostVolumeClicks = 51;

std::vector<int> clicksForKey(int key) {
    switch (key) {
    case ' ':
        return {control::pauseButton};
    case '+':
        return {control::volumeUp};
    case '-':
        return {control::volumeDown};
    default:
        return {};
    }
}

std::vector<int> clicksForWheel(int notches) {
    // A burst of 60 notches gives 51 clicks; 0 notches gives an empty list.
    const int clicks = std::min(std::abs(notches), mostVolumeClicks);
    return std::vector<int>(clicks, notches > 0 ? control::volumeUp : control::volumeDown);
}

} // namespace

std::vector<int> clicksForKeyOrWheel(const toolkit::Event& event) {
    if (event.window != window::player) return {};
    // The event's type field carries the key here and the signed notch count for the wheel.
    if (event.kind == toolkit::eventKind::key) return clicksForKey(event.type);
    if (event.kind == toolkit::eventKind::wheel) return clicksForWheel(event.type);
    return {};
}

} // namespace streamplayer
