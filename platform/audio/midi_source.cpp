#include "midi_source.h"

#include "midi_length.h"

#include <cmath>
#include <fluidsynth.h>
#include <mutex>

namespace audio::detail {
namespace {

struct SettingsFreer {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthFreer {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
struct PlayerFreer {
    void operator()(fluid_player_t* p) const { delete_fluid_player(p); }
};

void silenceFluidSynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

// The whole file, or nothing when it is (or has grown) larger than a MIDI file can be.
std::optional<std::string> readBounded(const LocalFile& file) {
    if (file.size() > largestMidiFile) return std::nullopt;
    // One byte more than it had, to see whether it grew since.
    auto bytes = file.bytesAt(0, std::size_t(file.size()) + 1);
    if (!bytes || std::int64_t(bytes->size()) > largestMidiFile) return std::nullopt;
    return bytes;
}

constexpr int blockFrames = 1024;

class MidiSource final : public PcmSource {
  public:
    bool open(const std::string& file, double seconds, int rate) {
        rate_ = rate;
        lengthFrames_ = std::llround(seconds * rate);
        settings_.reset(new_fluid_settings());
        if (!settings_) return false;
        fluid_settings_setnum(settings_.get(), "synth.sample-rate", rate);
        // Pulled by our worker: the player must advance with the samples rendered, not the
        // wall clock.
        fluid_settings_setstr(settings_.get(), "player.timing-source", "sample");
        fluid_settings_setint(settings_.get(), "synth.threadsafe-api", 0);
        fluid_settings_setint(settings_.get(), "synth.lock-memory", 0);
        synth_.reset(new_fluid_synth(settings_.get()));
        if (!synth_) return false;
        if (fluid_synth_sfload(synth_.get(), RADIO_SOUNDFONT, 1) == FLUID_FAILED) return false;
        player_.reset(new_fluid_player(synth_.get()));
        if (!player_) return false;
        if (fluid_player_add_mem(player_.get(), file.data(), file.size()) != FLUID_OK) return false;
        return fluid_player_play(player_.get()) == FLUID_OK;
    }

    Result read(std::vector<std::int16_t>& out) override {
        if (finished()) return Result::end;
        const std::size_t start = out.size();
        out.resize(start + blockFrames * 2);
        std::int16_t* block = out.data() + start;
        if (fluid_synth_write_s16(synth_.get(), blockFrames, block, 0, 2, block, 1, 2) !=
            FLUID_OK) {
            out.resize(start);
            return Result::end;
        }
        rendered_ += blockFrames;
        return Result::data;
    }

    PcmFormat format() const override { return {rate_, 2}; }
    std::int64_t lengthFrames() const override { return lengthFrames_; }

    bool rewind() override {
        fluid_synth_all_notes_off(synth_.get(), -1);
        if (fluid_player_seek(player_.get(), 0) != FLUID_OK) return false;
        if (fluid_player_get_status(player_.get()) != FLUID_PLAYER_PLAYING)
            fluid_player_play(player_.get());
        rendered_ = 0;
        return true;
    }

  private:
    // The player reports "playing" for seconds after the last event, so the end is taken
    // from its ticks; the frame count is a backstop for files whose ticks never get there.
    bool finished() {
        if (rendered_ == 0) return false; // the file is loaded on the first block
        const int total = fluid_player_get_total_ticks(player_.get());
        if (total >= 0 && fluid_player_get_current_tick(player_.get()) >= total) return true;
        if (fluid_player_get_status(player_.get()) == FLUID_PLAYER_DONE) return true;
        return rendered_ > lengthFrames_ + 2 * rate_;
    }

    int rate_ = 44100;
    std::int64_t lengthFrames_ = 0;
    std::int64_t rendered_ = 0;
    std::unique_ptr<fluid_settings_t, SettingsFreer> settings_;
    // Freed in reverse: the player before the synthesiser before the settings.
    std::unique_ptr<fluid_synth_t, SynthFreer> synth_;
    std::unique_ptr<fluid_player_t, PlayerFreer> player_;
};

} // namespace

bool looksLikeMidi(const LocalFile& file) {
    return file.bytesAt(0, 4) == "MThd";
}

std::unique_ptr<PcmSource> openMidi(const LocalFile& file, int rate) {
    silenceFluidSynth();
    const auto bytes = readBounded(file);
    if (!bytes) return nullptr;
    const auto length = midiLength(*bytes);
    if (!length) return nullptr;
    auto source = std::make_unique<MidiSource>();
    if (!source->open(*bytes, length->seconds, rate)) return nullptr;
    return source;
}

} // namespace audio::detail
