// Files and servers that are not what a player expects: nothing they hold may block an open,
// keep it reading on and on, grow the process without bound or flood a server with requests.
#include "audio/audio.h"
#include "audio/diagnostics.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "url_fixture.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using audiotest::waitUntil;

namespace {

constexpr std::int64_t MB = 1024 * 1024;

// Under AddressSanitizer the process keeps what it frees for a while (the quarantine) and maps
// shadow memory for all it hands out, so its peak says nothing of what the engine held: the
// bound on it is checked in the other builds only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool peakTellsWhatIsHeld = false;
#elif defined(__has_feature)
constexpr bool peakTellsWhatIsHeld = !__has_feature(address_sanitizer);
#else
constexpr bool peakTellsWhatIsHeld = true;
#endif

// The process's peak resident memory so far (each test runs in a process of its own).
std::int64_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// `head`, then zeros up to `size` bytes without taking the disk space (a sparse file).
void writeSparse(const std::string& path, const std::string& head, std::int64_t size) {
    radiotest::writeFile(path, head);
    ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
}

void makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd); // the socket's name stays in the folder
}

// A syncsafe ID3v2.3 size.
std::string syncsafe(std::uint32_t size) {
    return {char((size >> 21) & 0x7f), char((size >> 14) & 0x7f), char((size >> 7) & 0x7f),
            char(size & 0x7f)};
}

// An ID3v2.3 tag holding one picture frame of `pictureBytes`, as album art is kept.
std::string id3v2WithPicture(std::uint32_t pictureBytes) {
    std::string picture = std::string("\0image/jpeg\0\x03\0", 14);
    for (std::uint32_t i = 0; i < pictureBytes; ++i)
        picture += char((i * 131u) & 0xff);
    const auto n = static_cast<std::uint32_t>(picture.size());
    std::string frame = "APIC";
    frame += {char(n >> 24), char(n >> 16), char(n >> 8), char(n), '\0', '\0'};
    frame += picture;
    return std::string("ID3\x03\x00\x00", 6) + syncsafe(std::uint32_t(frame.size())) + frame;
}

class HostileFiles : public ::testing::Test {
  protected:
    void SetUp() override { audio::initialise(); }
    radiotest::TempDir dir_;
};

TEST_F(HostileFiles, OnlyRegularFilesOfABoundedSizeOpen) {
    using Make = std::function<void(const std::string& path)>;
    const std::string midi = radiotest::smallMidi(4, 120);
    struct Case {
        std::string name;
        Make make;
    };
    const Case cases[] = {
        {"folder.mp3", [](auto& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }},
        {"socket.mp3", [](auto& p) { makeSocket(p); }},
        // A valid MIDI header and track, then zeros: too large to be read at all.
        {"sparse.mid", [&](auto& p) { writeSparse(p, midi, 1024 * MB); }},
        {"over16mb.mid", [&](auto& p) { writeSparse(p, midi, 16 * MB + 1); }},
        // Nothing but zeros: no audio within the first megabytes, so nothing further is read.
        {"zeros.mp3", [](auto& p) { writeSparse(p, "", 2048 * MB); }},
        // Devices that never end, and pipes that block whoever opens them for reading.
        {"zero.mp3", [](auto& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
        {"zero.mid", [](auto& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
        {"urandom.wav", [](auto& p) { ASSERT_EQ(::symlink("/dev/urandom", p.c_str()), 0); }},
        {"fifo.mp3", [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"fifo.mid", [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"fifo.wav", [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    const std::int64_t peakBefore = peakResidentBytes();
    for (const Case& c : cases) {
        const std::string path = dir_.file(c.name);
        c.make(path);
        EXPECT_EQ(audio::openFile(path), 0u) << c.name;
        EXPECT_EQ(audio::openNativeFile(path), 0u) << c.name;
    }
    if (peakTellsWhatIsHeld) {
        EXPECT_LT(peakResidentBytes() - peakBefore, 64 * MB);
    }
    EXPECT_EQ(audio::diagnostics::runningWorkers(), 0);
}

TEST_F(HostileFiles, LinksToFilesLargeTagsAndMidiUpToTheBoundStillOpen) {
    struct Case {
        std::string name;
        std::function<void(const std::string& path)> make;
        double seconds;
    };
    const std::string mp3 = radiotest::sineMp3(2.0, 440);
    const std::string midi = radiotest::smallMidi(4, 120); // 2 s
    const Case cases[] = {
        {"art.mp3", [&](auto& p) { radiotest::writeFile(p, id3v2WithPicture(3 * MB) + mp3); }, 2.0},
        {"linked.mp3",
         [&](auto& p) {
             radiotest::writeFile(p + ".target", mp3);
             ASSERT_EQ(::symlink((p + ".target").c_str(), p.c_str()), 0);
         },
         2.0},
        {"limit.mid", [&](auto& p) { writeSparse(p, midi, 16 * MB); }, 2.0},
    };
    for (const Case& c : cases) {
        const std::string path = dir_.file(c.name);
        c.make(path);
        const audio::Handle h = audio::openFile(path);
        ASSERT_NE(h, 0u) << c.name;
        EXPECT_NEAR(audio::bytesToSeconds(h, audio::lengthBytes(h)), c.seconds, 0.1) << c.name;
        audio::freeStream(h);
    }
}

TEST_F(HostileFiles, AFileThatTurnsToZerosEndsWhereItsAudioEnds) {
    const std::string path = dir_.file("tail.mp3");
    writeSparse(path, radiotest::sineMp3(1.0, 440), 2048 * MB);
    const std::int64_t peakBefore = peakResidentBytes();
    const audio::Handle h = audio::openFile(path);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    // Not the hours its size would last: the stretch of zeros is given up on.
    EXPECT_TRUE(waitUntil([&] { return audio::activityOf(h) == audio::activity::stopped; }, 8000));
    EXPECT_NEAR(audio::bytesToSeconds(h, audio::positionBytes(h)), 1.0, 0.2);
    if (peakTellsWhatIsHeld) {
        EXPECT_LT(peakResidentBytes() - peakBefore, 64 * MB);
    }
    audio::freeStream(h);
}

using HostileServers = audiotest::UrlStreamTest;

TEST_F(HostileServers, PlaylistBodiesAreNotFollowedAsStreams) {
    struct Case {
        std::string path;
        std::function<std::string(const std::string& self)> body;
    };
    const Case cases[] = {
        {"/variant",
         [](auto& self) { return "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=128000\n" + self + "\n"; }},
        {"/media",
         [](auto& self) {
             return "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:1\n#EXTINF:1,\n" +
                    self + "\n";
         }},
        {"/concat", [](auto& self) { return "ffconcat version 1.0\nfile '" + self + "'\n"; }},
    };
    for (const std::string type : {"application/octet-stream", "application/vnd.apple.mpegurl"})
        for (const Case& c : cases) {
            const std::string path = c.path + "-" + std::to_string(type.size());
            server_.addResponse(path, type, c.body(server_.url(path)));
            EXPECT_EQ(open(server_.url(path)), 0u) << path;
            EXPECT_LE(server_.requestCount(path), 2) << path << " " << type;
        }
}

TEST_F(HostileServers, ReconnectsAfterQuickDropsComeAtAFewASecond) {
    struct Case {
        std::string path;
        std::function<void(radiotest::StreamServer&, const std::string& path)> turn;
    };
    radiotest::StreamOptions hangsUp;
    hangsUp.closeAfter = 3000; // a few frames, then the server hangs up every time
    hangsUp.burstBytes = 3000;
    const Case cases[] = {
        {"/hangs-up", [](auto&, auto&) {}},
        {"/turns-unplayable",
         [](auto& server, auto& path) {
             server.addResponse(path, "text/html", "<html><body>maintenance</body></html>");
             server.dropConnections();
         }},
    };
    for (const Case& c : cases) {
        server_.addStream(c.path, c.path == "/hangs-up" ? hangsUp : radiotest::StreamOptions{});
        const audio::Handle h = open(server_.url(c.path));
        ASSERT_NE(h, 0u) << c.path;
        ASSERT_TRUE(audio::play(h));
        c.turn(server_, c.path);
        const int before = server_.requestCount(c.path);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        // Backing off from 250 ms: a handful of attempts, not one for every frame sent.
        EXPECT_LE(server_.requestCount(c.path) - before, 8) << c.path;
        EXPECT_GE(server_.requestCount(c.path) - before, 1) << c.path; // it does try again
        audio::freeStream(h);
    }
}

TEST_F(HostileServers, AHugeLeadingTagIsNotKept) {
    // A tag that claims 256 MB, holding a picture that claims nearly as much, then audio.
    const std::uint32_t pictureBytes = 0x0FFFFF00;
    std::string frame = "APIC";
    frame += {char(pictureBytes >> 24),
              char(pictureBytes >> 16),
              char(pictureBytes >> 8),
              char(pictureBytes),
              '\0',
              '\0'};
    frame += std::string("\0image/jpeg\0\x03\0", 14);
    radiotest::StreamOptions fast;
    fast.metaint = 0;
    fast.bytesPerSecond = 200 * MB;
    fast.burstBytes = 1 * MB;
    fast.body = std::string("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) + frame +
                radiotest::sineMp3(2.0, 440); // looped: the server repeats its body
    for (const std::string type : {"audio/mpeg", "application/octet-stream"}) {
        const std::string path = "/tagged-" + std::to_string(type.size());
        fast.contentType = type;
        server_.addStream(path, fast);
        const std::int64_t peakBefore = peakResidentBytes();
        // Skipping or refusing the tag are both fine; keeping it is not.
        if (const audio::Handle h = audio::openUrl(server_.url(path))) audio::freeStream(h);
        if (peakTellsWhatIsHeld) {
            EXPECT_LT(peakResidentBytes() - peakBefore, 64 * MB) << type;
        }
    }
}

TEST_F(HostileServers, AFileOverHttpWithAlbumArtPlaysWhole) {
    server_.addResponse("/song.mp3", "audio/mpeg",
                        id3v2WithPicture(300 * 1024) + radiotest::sineMp3(0.6, 440));
    const audio::Handle h = open(server_.url("/song.mp3"));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    ASSERT_TRUE(waitUntil([&] { return audio::activityOf(h) == audio::activity::stopped; }, 4000));
    EXPECT_NEAR(audio::bytesToSeconds(h, audio::positionBytes(h)), 0.6, 0.1);
}

} // namespace
