// The engine's small parts on their own: stream addresses, content types, MIDI lengths,
// metadata text and the spectrum's scale.
#include "ffmpeg_source.h"
#include "metadata_text.h"
#include "midi_length.h"
#include "spectrum.h"
#include "stream_address.h"
#include "support/test_media.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace audio::detail;

namespace {

TEST(StreamAddress, MmsIsTriedAsMmshThenMmst) {
    using List = std::vector<std::string>;
    const std::pair<std::string, List> cases[] = {
        {"mms://radio.example/live", {"mmsh://radio.example/live", "mmst://radio.example/live"}},
        {"MMS://Radio/x", {"mmsh://Radio/x", "mmst://Radio/x"}},
        {"http://radio.example:8000/x", {"http://radio.example:8000/x"}},
        {"HTTPS://radio.example/x", {"https://radio.example/x"}},
        {"mmsh://h/x", {"mmsh://h/x"}},
        {"file:///etc/passwd", {}},
        {"/etc/passwd", {}},
        {"concat:http://a|http://b", {}},
        {"rtmp://h/x", {}},
        {"", {}},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(streamAddressCandidates(address), expected) << address;
}

TEST(ContentType, NamesTheDemuxer) {
    const std::pair<const char*, const char*> cases[] = {
        {"audio/mpeg", "mp3"},
        {"Audio/MPEG; charset=x", "mp3"},
        {"audio/aacp", "aac"},
        {"application/ogg", "ogg"},
        {"video/x-ms-asf", "asf"},
        {"audio/x-wav", "wav"},
        {"application/octet-stream", ""},
        {"text/html", ""},
        {"", ""},
    };
    for (const auto& [type, demuxer] : cases)
        EXPECT_EQ(demuxerForContentType(type), demuxer) << type;
}

TEST(MidiLength, FollowsTheTempoMap) {
    // 4 quarter notes at 120 bpm = 2 s; at 60 bpm = 4 s.
    auto two = midiLength(radiotest::smallMidi(4, 120));
    ASSERT_TRUE(two);
    EXPECT_NEAR(two->seconds, 2.0, 1e-9);
    EXPECT_EQ(two->lastTick, 4 * 480);
    auto four = midiLength(radiotest::smallMidi(4, 60));
    ASSERT_TRUE(four);
    EXPECT_NEAR(four->seconds, 4.0, 1e-9);
}

TEST(MidiLength, RejectsWhatIsNoMidiFile) {
    const std::string good = radiotest::smallMidi(2, 120);
    const std::string cases[] = {
        "",
        "MThd",
        "RIFF0000WAVE",
        good.substr(0, 14),                                              // header only, no track
        good.substr(0, good.size() - 6),                                 // track cut short
        std::string("MThd\0\0\0\6\0\3\0\1\1\xe0", 14) + good.substr(14), // format 3
    };
    for (const auto& bytes : cases)
        EXPECT_FALSE(midiLength(bytes)) << bytes.size();
}

TEST(MetadataText, Utf8WithNonAsciiBecomesCp1251) {
    EXPECT_EQ(metadataAsProgramText("StreamTitle='\xd0\x9f\xd1\x80\xd0\xb8';"),
              "StreamTitle='\xcf\xf0\xe8';");
    EXPECT_EQ(metadataAsProgramText("StreamTitle='\xcf\xf0\xe8';"), "StreamTitle='\xcf\xf0\xe8';");
    EXPECT_EQ(metadataAsProgramText("StreamTitle='ascii';"), "StreamTitle='ascii';");
    EXPECT_EQ(metadataAsProgramText(""), "");
}

TEST(Spectrum, ScaleAndSilence) {
    std::array<float, fftSize> samples{};
    float m[1024];
    spectrum2048(samples, m);
    for (float v : m)
        EXPECT_EQ(v, 0.0f);
    for (double amplitude : {1.0, 0.25}) {
        for (int n = 0; n < fftSize; ++n)
            samples[n] =
                static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 100 * n / fftSize));
        spectrum2048(samples, m);
        EXPECT_NEAR(m[100], amplitude, 1e-3);
        EXPECT_NEAR(m[99], amplitude / 2, 1e-3);
        EXPECT_LT(m[50], 1e-4);
    }
}

} // namespace
