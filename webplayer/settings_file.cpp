#include "settings_file.h"

namespace webplayer {

std::string settingsFileName() {
    return store::ProgramSettings::fileOf("webplayer");
}

store::ProgramSettings readSettings() {
    return store::ProgramSettings(settingsFileName());
}

} // namespace webplayer
