// The engine's small parts on their own: what it may reach, stream addresses, content types,
// MIDI lengths, metadata text, the spectrum's scale and a stream's activity.
#include "ffmpeg_source.h"
#include "metadata_text.h"
#include "midi_length.h"
#include "network_policy.h"
#include "spectrum.h"
#include "stream.h"
#include "stream_address.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "url_open.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

using namespace audio::detail;

namespace {

TEST(NetworkPolicy, NamesOnlyWhatARadioNeeds) {
    using namespace audio::network;
    const struct {
        std::string_view name;
        bool stream, web, protocol, demuxer;
    } cases[] = {
        {"http", true, true, true, false},
        {"https", true, true, true, false},
        {"mms", true, false, false, false},
        {"mmsh", true, false, true, false},
        {"mmst", true, false, true, false},
        {"tls", false, false, true, false},
        {"tcp", false, false, true, false},
        {"mp3", false, false, false, true},
        {"matroska", false, false, false, true},
        {"file", false, false, false, false},
        {"HTTP", false, false, false, false}, // callers lower the scheme first
        {"http ", false, false, false, false},
        {std::string_view("http\0", 5), false, false, false, false},
        {"http,file", false, false, false, false},
        {"https2", false, false, false, false},
        {"mp", false, false, false, false},
        {",", false, false, false, false},
        {"", false, false, false, false},
        {"concat", false, false, false, false},
        {"subfile", false, false, false, false},
        {"data", false, false, false, false},
        {"pipe", false, false, false, false},
        {"crypto", false, false, false, false},
        {"udp", false, false, false, false},
        {"rtmp", false, false, false, false},
        {"ftp", false, false, false, false},
        {"hls", false, false, false, false},
        {"image2", false, false, false, false},
        {"lavfi", false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isStreamScheme(c.name), c.stream) << c.name;
        EXPECT_EQ(isWebScheme(c.name), c.web) << c.name;
        EXPECT_EQ(listed(protocols, c.name), c.protocol) << c.name;
        EXPECT_EQ(listed(demuxers, c.name), c.demuxer) << c.name;
        EXPECT_EQ(listed(fileProtocols, c.name), c.name == "file") << c.name;
    }
}

TEST(StreamAddress, MmsIsTriedAsMmshThenMmst) {
    using List = std::vector<std::string>;
    const std::pair<std::string, List> cases[] = {
        {"mms://radio.example/live", {"mmsh://radio.example/live", "mmst://radio.example/live"}},
        {"MMS://Radio/x", {"mmsh://Radio/x", "mmst://Radio/x"}},
        {"http://radio.example:8000/x", {"http://radio.example:8000/x"}},
        {"HTTPS://radio.example/x", {"https://radio.example/x"}},
        {"mms://h:80/maximum?MSWMExt=.asf",
         {"mmsh://h:80/maximum?MSWMExt=.asf", "mmst://h:80/maximum?MSWMExt=.asf"}},
        {"mmsh://h/x", {"mmsh://h/x"}},
        {"mmst://h/x", {"mmst://h/x"}},
        {"https://h/a", {"https://h/a"}},
        {"pipe:0", {}},
        {"subfile,,start,0,end,1,,:/etc/passwd", {}},
        {"http:/h", {}},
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
        {" AUDIO/AACP ", "aac"},
        {"application/octet-stream", ""},
        {"text/html", ""},
        {"audio/x-mpegurl", ""},               // a playlist, read as one
        {"application/vnd.apple.mpegurl", ""}, // HLS stays out
        {"audio/mpeg3x", ""},
        {"audio/mpeg,audio/aac", ""},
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

TEST(MetadataText, Utf8StaysAndCp1251BecomesUtf8) {
    const struct {
        std::string sent, shown;
    } cases[] = {
        {"StreamTitle='При';", "StreamTitle='При';"},
        {"StreamTitle='\xcf\xf0\xe8';", "StreamTitle='При';"}, // cp1251
        {"StreamTitle='Beyoncé - Halo';", "StreamTitle='Beyoncé - Halo';"},
        {"StreamTitle='日本の歌 Ελληνικά مرحبا';", "StreamTitle='日本の歌 Ελληνικά مرحبا';"},
        {"StreamTitle='ascii';", "StreamTitle='ascii';"},
        {"StreamTitle='\xe6\x97';", "StreamTitle='\xd0\xb6\xe2\x80\x94';"}, // cut UTF-8: cp1251
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(metadataAsProgramText(c.sent), c.shown) << c.sent;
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

namespace {

// A source that delivers a first packet at once and then waits until the test opens the gate
// (or the stream stops), as a decoder that falls behind the output would.
class LaggingSource : public PcmSource {
  public:
    explicit LaggingSource(const std::atomic<bool>& open) : open_(open) {}
    Result read(std::vector<std::int16_t>& out) override {
        if (reads_++ > 0)
            while (!open_ && !(stop_ && *stop_))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (stop_ && *stop_) return Result::failed;
        out.insert(out.end(), 2 * packetFrames, 0);
        return Result::data;
    }
    PcmFormat format() const override { return {44100, 2}; }
    std::int64_t lengthFrames() const override { return 44100; }
    void watchStop(const std::atomic<bool>* stop) override { stop_ = stop; }

    static constexpr int packetFrames = 1152;

  private:
    const std::atomic<bool>& open_;
    const std::atomic<bool>* stop_ = nullptr;
    int reads_ = 0;
};

} // namespace

// The output asking before the decoder has delivered anything: a live stream is waiting on
// the network, a file is not.
TEST(StreamActivity, OnlyALiveStreamIsStalledWhileItsDecoderIsBehind) {
    const struct {
        const char* name;
        bool live;
        int expected;
    } cases[] = {{"file", false, audio::activity::playing},
                 {"live stream", true, audio::activity::stalled}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> open{false};
        Stream::Setup setup;
        setup.source = std::make_unique<LaggingSource>(open);
        if (c.live) setup.reconnect = [](const NetParams&) { return std::unique_ptr<PcmSource>(); };
        auto stream = std::make_shared<Stream>(std::move(setup));
        stream->start();
        ASSERT_TRUE(stream->play(false));
        // More than the first packet: the output runs dry before the decoder delivers again.
        constexpr int frames = 2 * LaggingSource::packetFrames;
        std::vector<float> mix(2 * frames, 0.0f);
        stream->render(mix.data(), frames, 44100);
        EXPECT_EQ(stream->activity(), c.expected);
        open = true;
        stream->release();
    }
}

namespace {

// The first `frames` frames a source decodes (fewer when it ends before).
std::vector<std::int16_t> firstFrames(PcmSource& source, std::size_t frames) {
    std::vector<std::int16_t> samples, chunk;
    const std::size_t wanted = frames * static_cast<std::size_t>(source.format().channels);
    while (samples.size() < wanted) {
        chunk.clear();
        if (source.read(chunk) != PcmSource::Result::data) break;
        samples.insert(samples.end(), chunk.begin(), chunk.end());
    }
    samples.resize(std::min(samples.size(), wanted));
    return samples;
}

} // namespace

// A station is heard from the first frame it sends, as the same bytes in a file are: the
// demuxer's second look at the stream's start finds it still there, whether the content type
// names the demuxer or the bytes are probed, and behind a leading tag as well.
TEST(StationStart, AStreamDecodesFromItsFirstFrameAsItsFileDoes) {
    const std::string mp3 = radiotest::sineMp3(3.0);
    std::string tag = "ID3";
    tag += std::string{4, 0, 0, 0, 0, 0, 20}; // version 4, no flags, 20 bytes of frames
    tag += std::string(20, '\0');
    const struct {
        const char* name;
        std::string contentType, body;
    } cases[] = {
        {"named demuxer", "audio/mpeg", mp3},
        {"probed", "application/octet-stream", mp3},
        {"behind a tag", "audio/mpeg", tag + mp3},
    };
    radiotest::TempDir dir;
    radiotest::writeFile(dir.file("sine.mp3"), mp3);
    auto file = LocalFile::open(dir.file("sine.mp3"));
    ASSERT_TRUE(file);
    const auto fileSource = openFfmpegFile(std::move(*file), dir.file("sine.mp3"));
    ASSERT_TRUE(fileSource);
    const auto expected = firstFrames(*fileSource, 8192);
    ASSERT_EQ(expected.size(), 8192u * 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        radiotest::StreamServer server;
        radiotest::StreamOptions options;
        options.contentType = c.contentType;
        options.body = c.body;
        server.addStream("/live", options);
        const NetParams params{Clock::now() + std::chrono::seconds(5), std::chrono::seconds(5),
                               nullptr, std::nullopt, nullptr};
        const auto stream = openStationUrl(server.url("/live"), params, nullptr);
        ASSERT_TRUE(stream);
        const auto heard = firstFrames(*stream, 8192);
        ASSERT_EQ(heard.size(), expected.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < heard.size(); ++i)
            differing += heard[i] != expected[i];
        EXPECT_EQ(differing, 0u) << "of " << heard.size() << " samples";
    }
}
