#pragma once
// The audio engine's operations as a table of functions: the engine lives in a module of its
// own (FFmpeg, FluidSynth, SDL and FFTW with their hundred-odd libraries), loaded on a worker
// thread once a program asks for audio, so that its start-up does not wait for them.
#include "audio/audio.h"

#include <cstdint>
#include <optional>
#include <string>

namespace audio::loader {

inline constexpr int tableVersion = 5;
inline constexpr const char* tableSymbol = "radio_audio_engine_table";

struct EngineTable {
    int version;
    bool (*initialise)(int device, int rate);
    void (*setVolume)(float fraction);
    float (*volume)();
    Handle (*openUrl)(const std::string& url, int* failure);
    Handle (*openFile)(const std::string& path);
    Handle (*openNativeFile)(const std::string& nativePath);
    bool (*freeStream)(Handle);
    bool (*play)(Handle, bool restart);
    bool (*pause)(Handle);
    int (*activityOf)(Handle);
    std::int64_t (*lengthBytes)(Handle);
    std::int64_t (*positionBytes)(Handle);
    double (*bytesToSeconds)(Handle, std::int64_t);
    std::optional<std::string> (*tags)(Handle, int kind);
    std::optional<std::string> (*rawMetadata)(Handle);
    bool (*fft2048)(Handle, float* magnitudes1024);
    std::uint32_t (*level)(Handle);
    void (*setConnectTimeout)(int milliseconds);
    void (*setReconnectWindow)(int milliseconds);
    std::optional<double> (*secondsToFirstOutput)(Handle);
    int (*runningWorkers)();
    std::string (*outputKind)();
    void (*setActivityNotice)(ActivityNotice notice);
    std::uint64_t (*outputRenders)();
};

} // namespace audio::loader
