/*
 * Keeps one settings object in the shared state, created at first use, so all callers see the same
 * values, and saves a changed flag at once.
 */
#include "own_settings.h"

#include "state.h"

namespace streamplayer {

store::ProgramSettings& ownSettings() {
    auto& s = state();
    if (!s.ownSettings) s.ownSettings.emplace(store::ProgramSettings::fileOf("streamplayer"));
    return *s.ownSettings;
}

bool ownFlag(std::string_view key, bool fallback) {
    return ownSettings().flag(key, fallback);
}

void setOwnFlag(std::string_view key, bool on) {
    ownSettings().setFlag(key, on);
    ownSettings().save();
}

} // namespace streamplayer
