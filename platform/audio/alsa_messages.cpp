/*
 * Silences alsa-lib's error messages while a QuietAlsaSearch exists, but only on a machine without
 * a sound card where neither the environment nor a configuration file chooses the sound. The
 * constructor saves the current handler before setting an empty one, and the destructor puts it
 * back. The handler belongs to the whole process, so nested objects must end in reverse order.
 * Without RADIO_ALSA both do nothing.
 */
#include "alsa_messages.h"

#ifdef RADIO_ALSA
#include <alsa/asoundlib.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

extern char** environ;
#endif

namespace audio::detail {
#ifdef RADIO_ALSA
namespace {

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The sound the listener chose in the environment: SDL's driver or device, or anything of
// ALSA's.
bool listenerSteersByEnvironment() {
    for (char** variable = environ; variable && *variable; ++variable) {
        const std::string_view entry(*variable);
        if (startsWith(entry, "ALSA_") || startsWith(entry, "SDL_AUDIODRIVER=") ||
            startsWith(entry, "SDL_AUDIO_DRIVER=") || startsWith(entry, "AUDIODEV="))
            return true;
    }
    return false;
}

bool readable(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

// An ALSA configuration beyond the one installed: the machine's own or the listener's.
bool alsaConfiguredHere() {
    if (readable("/etc/asound.conf")) return true;
    const char* home = std::getenv("HOME");
    if (home && *home && readable(std::string(home) + "/.asoundrc")) return true;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A set XDG_CONFIG_HOME replaces ~/.config, which is then not looked at.
    if (config && *config) return readable(std::string(config) + "/alsa/asoundrc");
    return home && *home && readable(std::string(home) + "/.config/alsa/asoundrc");
}

void sayNothing(const char*, int, const char*, int, const char*, ...) {}

bool noSoundCard() {
    int card = -1;
    // Starting from -1 asks for the first card; -1 comes back when there is none. A failed query
    // counts as no card.
    return snd_card_next(&card) != 0 || card < 0;
}

} // namespace

QuietAlsaSearch::QuietAlsaSearch() {
    if (listenerSteersByEnvironment() || alsaConfiguredHere() || !noSoundCard()) return;
    previous_ = snd_lib_error;
    snd_lib_error_set_handler(sayNothing);
}

QuietAlsaSearch::~QuietAlsaSearch() {
    if (previous_) snd_lib_error_set_handler(previous_);
}
#else
QuietAlsaSearch::QuietAlsaSearch() = default;
QuietAlsaSearch::~QuietAlsaSearch() = default;
#endif

} // namespace audio::detail
