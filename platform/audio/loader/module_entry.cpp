// The entry of the engine module: the table of the engine's operations.
#include "engine_table.h"

extern "C" __attribute__((visibility("default"))) const audio::loader::EngineTable*
radio_audio_engine_table() {
    static const audio::loader::EngineTable table{
        audio::loader::tableVersion,
#define RADIO_AUDIO_MODULE_ENTRY(how, result, space, name, parameters, arguments, failure)         \
    &space::name,
        RADIO_AUDIO_ENGINE_OPERATIONS(RADIO_AUDIO_MODULE_ENTRY)
#undef RADIO_AUDIO_MODULE_ENTRY
    };
    return &table;
}
