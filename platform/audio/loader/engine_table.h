#pragma once
// The audio engine's operations as a table of functions: the engine lives in a module of its
// own (FFmpeg, FluidSynth, SDL and FFTW with their hundred-odd libraries), loaded on a worker
// thread, so that a program's start-up does not wait for them.
#include "audio/audio.h"

#include <cstdint>
#include <optional>
#include <string>

// Every operation that crosses into the module, once; the table, the module's entry and the
// programs' side (lazy_engine.cpp) are all made from this list. Only what the programs call
// crosses: the engine's diagnostics (diagnostics.h) stay out, for tests that link the engine.
//   X(how, result, namespace, name, (parameters), (arguments), failure)
// how the programs' side carries a call out while the module is not there yet:
//   opens  waits for the module, since a stream needs it; 0 when it could not be loaded
//   asks   answers `failure` at once: no handle can exist before the module, and a
//          measurement of nothing is the failure value the contract gives
//   keeps  a setting: kept, and handed over in the order given once the module is there
//   own    written out by hand in lazy_engine.cpp
#define RADIO_AUDIO_ENGINE_OPERATIONS(X)                                                           \
    X(own, bool, audio, initialise, (int device, int rate), (device, rate), false)                 \
    X(own, void, audio, setVolume, (float fraction), (fraction), )                                 \
    X(own, float, audio, volume, (), (), 1.0f)                                                     \
    X(own, audio::Handle, audio, openUrl, (const std::string& url, int* failure), (url, failure),  \
      0)                                                                                           \
    X(opens, audio::Handle, audio, openFile, (const std::string& path), (path), 0)                 \
    X(opens, audio::Handle, audio, openNativeFile, (const std::string& nativePath), (nativePath),  \
      0)                                                                                           \
    X(asks, bool, audio, freeStream, (Handle handle), (handle), false)                             \
    X(asks, bool, audio, play, (Handle handle, bool restart), (handle, restart), false)            \
    X(asks, bool, audio, pause, (Handle handle), (handle), false)                                  \
    X(asks, int, audio, activityOf, (Handle handle), (handle), audio::activity::stopped)           \
    X(asks, std::int64_t, audio, lengthBytes, (Handle handle), (handle), -1)                       \
    X(asks, std::int64_t, audio, positionBytes, (Handle handle), (handle), -1)                     \
    X(asks, double, audio, bytesToSeconds, (Handle handle, std::int64_t bytes), (handle, bytes),   \
      -1.0)                                                                                        \
    X(asks, std::optional<std::string>, audio, tags, (Handle handle, int kind), (handle, kind),    \
      std::nullopt)                                                                                \
    X(asks, std::optional<std::string>, audio, rawMetadata, (Handle handle), (handle),             \
      std::nullopt)                                                                                \
    X(asks, bool, audio, fft2048, (Handle handle, float* magnitudes1024),                          \
      (handle, magnitudes1024), false)                                                             \
    X(asks, std::uint32_t, audio, level, (Handle handle), (handle), 0xFFFFFFFFu)                   \
    X(asks, bool, audio, startRecording, (Handle handle, const RecordingSetup& setup),             \
      (handle, setup), false)                                                                      \
    X(asks, bool, audio, stopRecording, (Handle handle), (handle), false)                          \
    X(asks, audio::RecordingState, audio, recordingOf, (Handle handle), (handle),                  \
      audio::RecordingState::off)                                                                  \
    X(asks, bool, audio, waitForRecordingFiles, (int timeoutMs), (timeoutMs), true)                \
    X(own, bool, audio, waitForSound, (int milliseconds), (milliseconds), false)                   \
    X(keeps, void, audio, setConnectTimeout, (int milliseconds), (milliseconds), )                 \
    X(keeps, void, audio, setReconnectWindow, (int milliseconds), (milliseconds), )                \
    X(keeps, void, audio, setActivityNotice, (ActivityNotice notice), (notice), )

namespace audio::loader {

// Names the table's layout: a program and a module of different builds do not mix.
inline constexpr int tableVersion = 9;
inline constexpr const char* tableSymbol = "radio_audio_engine_table";

struct EngineTable {
    int version;
#define RADIO_AUDIO_TABLE_ENTRY(how, result, space, name, parameters, arguments, failure)          \
    result(*name) parameters;
    RADIO_AUDIO_ENGINE_OPERATIONS(RADIO_AUDIO_TABLE_ENTRY)
#undef RADIO_AUDIO_TABLE_ENTRY
};

} // namespace audio::loader
