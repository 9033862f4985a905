// The entry of the engine module: the table of the engine's operations.
#include "audio/diagnostics.h"
#include "engine_table.h"

extern "C" __attribute__((visibility("default"))) const audio::loader::EngineTable*
radio_audio_engine_table() {
    static const audio::loader::EngineTable table{
        audio::loader::tableVersion,
        &audio::initialise,
        &audio::setVolume,
        &audio::volume,
        &audio::openUrl,
        &audio::openFile,
        &audio::openNativeFile,
        &audio::freeStream,
        &audio::play,
        &audio::pause,
        &audio::activityOf,
        &audio::lengthBytes,
        &audio::positionBytes,
        &audio::bytesToSeconds,
        &audio::tags,
        &audio::rawMetadata,
        &audio::fft2048,
        &audio::level,
        &audio::setConnectTimeout,
        &audio::setReconnectWindow,
        &audio::diagnostics::secondsToFirstOutput,
        &audio::diagnostics::runningWorkers,
        &audio::diagnostics::outputKind,
        &audio::setActivityNotice,
        &audio::diagnostics::outputRenders,
    };
    return &table;
}
