#pragma once
// ALSA's own lines on standard error while SDL looks for a sound device.
namespace audio::detail {

// While it lives, on a machine without any sound card, ALSA prints nothing: SDL tries ALSA's
// default device when no sound server answers, and ALSA then reports every step of its
// configuration that names a card (some ten lines) before the output falls back to the silent
// clock, which is just what such a machine is for. Wherever there is a card ALSA speaks as ever,
// so a card that fails is heard of, and so it does when the listener steers the sound
// themselves (SDL_AUDIODRIVER, AUDIODEV, any ALSA_* variable, an ALSA configuration file).
// Nothing without ALSA in the build.
class QuietAlsaSearch {
  public:
    QuietAlsaSearch();
    ~QuietAlsaSearch(); // ALSA's handler as it was
    QuietAlsaSearch(const QuietAlsaSearch&) = delete;
    QuietAlsaSearch& operator=(const QuietAlsaSearch&) = delete;

    using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);

  private:
    ErrorHandler previous_ = nullptr; // set while ALSA is kept quiet
};

} // namespace audio::detail
