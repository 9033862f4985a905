// Recording what plays, as it is sent, against the in-test ICY server on 127.0.0.1: the bytes
// the station sent without its metadata, files cut at titles, stations in a container, and a
// recording that ends (stop, free, a full disk, a killed program) leaving files FFmpeg plays to
// their end. FFmpeg's own tools judge the files.
#include "audio/audio.h"
#include "support/process.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "text/characters.h"
#include "text/native_files.h"
#include "url_fixture.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using audiotest::secondsSince;
using audiotest::waitUntil;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t longestMp3Frame = 1441; // 320 kbps at 32 kHz, padded

using radiotest::readFile;

// What a station sends: `seconds` of pink noise (every frame its own, so a stretch of it is
// found in one place only), encoded by ffmpeg as `codec` into `format`. Made once per kind.
std::string stationAudio(const std::vector<std::string>& codec, const std::string& format,
                         double seconds = 30) {
    static std::map<std::string, std::string> made;
    std::string key = format + std::to_string(seconds);
    for (const auto& c : codec)
        key += " " + c;
    if (auto it = made.find(key); it != made.end()) return it->second;
    radiotest::TempDir dir;
    std::vector<std::string> args = {
        "ffmpeg", "-nostdin", "-v",
        "error",  "-y",       "-f",
        "lavfi",  "-i",       "anoisesrc=c=pink:r=44100:a=0.3:d=" + std::to_string(seconds),
        "-ac",    "2"};
    args.insert(args.end(), codec.begin(), codec.end());
    args.insert(args.end(), {"-f", format, dir.file("audio")});
    if (radiotest::runProgram(args) != 0) return {};
    return made[key] = readFile(dir.file("audio"));
}

std::string noiseMp3(int kbps = 128) {
    return stationAudio({"-c:a", "libmp3lame", "-b:a", std::to_string(kbps) + "k", "-write_xing",
                         "0", "-id3v2_version", "0"},
                        "mp3");
}

// What ffprobe tells of a file.
struct Probe {
    bool ran = false;
    double duration = -1;
    std::map<std::string, std::string> tags; // of the file and its stream, keys in lower case
    std::int64_t packetsEnd = -1;            // where the last packet ends
    std::string tag(const std::string& key) const {
        const auto it = tags.find(key);
        return it == tags.end() ? std::string() : it->second;
    }
};

Probe probe(const std::string& path) {
    radiotest::TempDir dir;
    const std::string out = dir.file("probe.txt");
    Probe p;
    p.ran = radiotest::runProgram({"ffprobe", "-v", "error", "-o", out, "-show_entries",
                                   "format=duration:format_tags:stream_tags:packet=pos,size", "-of",
                                   "default=nw=1", path}) == 0;
    std::istringstream lines(readFile(out));
    std::int64_t pos = -1, size = -1; // of a packet, in whichever order ffprobe gives them
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "duration") p.duration = std::atof(value.c_str());
        if (key == "pos") pos = std::atoll(value.c_str());
        if (key == "size") size = std::atoll(value.c_str());
        if (pos >= 0 && size >= 0) {
            p.packetsEnd = pos + size;
            pos = size = -1;
        }
        if (key.rfind("TAG:", 0) == 0) {
            key = key.substr(4);
            key = text::asciiLowered(key);
            p.tags[key] = value;
        }
    }
    return p;
}

// Whether FFmpeg decodes the whole file without an error.
bool decodesToTheEnd(const std::string& path) {
    return radiotest::runProgram({"ffmpeg", "-nostdin", "-v", "error", "-xerror", "-i", path, "-f",
                                  "null", "-"}) == 0;
}

std::size_t id3v2Length(const std::string& bytes) {
    if (bytes.compare(0, 3, "ID3") != 0 || bytes.size() < 10) return 0;
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (static_cast<unsigned char>(bytes[i]) & 0x7f);
    return 10 + size;
}

// Where `part` stands in the station's audio looped without end; npos when nowhere.
std::size_t placeIn(const std::string& looped, const std::string& part) {
    const std::string twice = looped + looped;
    const std::size_t at = twice.find(part.substr(0, 4096));
    if (at == std::string::npos || at >= looped.size()) return std::string::npos;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (part[i] != looped[(at + i) % looped.size()]) return std::string::npos;
    return at;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    text::listFolder(folder, [&](const std::string& name) {
        if (name != "." && name != "..") names.push_back(name);
    });
    std::sort(names.begin(), names.end());
    return names;
}

const std::regex stampedName(R"(\d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2}( .*)?\.\w+)");

// A station of each kind a recording takes: raw frames copied as sent, and a container remuxed.
struct StationKind {
    const char* name;
    std::string contentType;
    std::vector<std::string> codec;
    std::string format;
};
const StationKind rawAndContainerStations[] = {
    {"MP3", "audio/mpeg", {"-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0"}, "mp3"},
    {"Ogg Vorbis", "application/ogg", {"-c:a", "libvorbis", "-b:a", "128k"}, "ogg"},
};

class Recording : public audiotest::UrlStreamTest {
  protected:
    void SetUp() override {
        UrlStreamTest::SetUp();
        if (radiotest::runProgram({"ffprobe", "-version"}) != 0)
            GTEST_SKIP() << "ffprobe is not installed: recordings cannot be judged";
    }

    // Opens the station and waits until it plays and, when it names titles, has named one (a
    // recording begun before that has a first file without a title).
    audio::Handle playing(const std::string& path, bool titled = true) {
        const audio::Handle h = open(server_.url(path));
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(audio::play(h));
        EXPECT_TRUE(waitUntil([&] { return audio::positionBytes(h) > 0; }, 5000));
        if (titled) {
            EXPECT_TRUE(
                waitUntil([&] { return audio::tags(h, audio::tagKind::meta).has_value(); }, 5000));
        }
        return h;
    }

    audio::RecordingSetup setup(const std::string& station = "Station") const {
        return {music_.path(), station, true};
    }

    std::string stationFolder(const std::string& station = "Station") const {
        return music_.file(station);
    }

    // Records for `seconds`; the wall time from start to stop.
    double record(audio::Handle h, double seconds, const audio::RecordingSetup& how) {
        const auto started = Clock::now();
        EXPECT_TRUE(audio::startRecording(h, how));
        EXPECT_EQ(audio::recordingOf(h), audio::RecordingState::recording);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double wall = secondsSince(started);
        EXPECT_TRUE(audio::stopRecording(h));
        EXPECT_EQ(audio::recordingOf(h), audio::RecordingState::off);
        EXPECT_TRUE(audio::waitForRecordingFiles(5000));
        return wall;
    }

    // Serves a station of that kind, naming a title, at "/<format>"; returns the path.
    std::string addTitledStation(const StationKind& kind) {
        radiotest::StreamOptions options;
        options.body = stationAudio(kind.codec, kind.format);
        options.contentType = kind.contentType;
        options.title = "Artist - Song";
        options.bytesPerSecond = 24000;
        const std::string path = "/" + kind.format;
        server_.addStream(path, options);
        return path;
    }

    radiotest::TempDir music_;
};

TEST_F(Recording, AnMp3StationIsWrittenByteForByteWithoutItsMetadata) {
    const std::string audio = noiseMp3();
    ASSERT_FALSE(audio.empty());
    radiotest::StreamOptions options;
    options.body = audio;
    options.title = "Artist - Song";
    server_.addStream("/live", options); // a metadata block every 16000 bytes
    const audio::Handle h = playing("/live");
    const double wall = record(h, 5, setup("Станция №1"));
    EXPECT_EQ(audio::activityOf(h), audio::activity::playing);

    const auto names = filesIn(stationFolder("Станция №1"));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], stampedName)) << names[0];
    EXPECT_TRUE(names[0].ends_with(" Artist - Song.mp3")) << names[0];
    const std::string path = stationFolder("Станция №1") + "/" + names[0];
    const std::string file = readFile(path);
    const std::string sent = file.substr(id3v2Length(file));
    ASSERT_GT(sent.size(), 16000u * 3);
    // What the station sent in that time, its metadata blocks taken out, and nothing else.
    EXPECT_NE(placeIn(audio, sent), std::string::npos);

    const Probe p = probe(path);
    ASSERT_TRUE(p.ran);
    EXPECT_NEAR(p.duration, wall, 1.0);
    EXPECT_EQ(p.tag("artist"), "Artist");
    EXPECT_EQ(p.tag("title"), "Song");
    EXPECT_EQ(p.packetsEnd, std::int64_t(file.size())); // it ends with a whole frame
    EXPECT_TRUE(decodesToTheEnd(path));
}

TEST_F(Recording, EachTitleGetsAFileOfItsOwnFromTheFirstFrameOfIt) {
    const std::string audio = noiseMp3();
    ASSERT_FALSE(audio.empty());
    radiotest::StreamOptions options;
    options.body = audio;
    options.title = "First Artist - One";
    options.burstBytes = 8192; // what is read follows what is sent closely
    server_.addStream("/live", options);
    const audio::Handle h = playing("/live");
    ASSERT_TRUE(audio::startRecording(h, setup()));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    server_.setTitle("/live", "Second Artist - Two/Too");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    server_.setTitle("/live", "Кино - Группа крови");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    audio::stopRecording(h);
    ASSERT_TRUE(audio::waitForRecordingFiles(5000));

    const auto names = filesIn(stationFolder());
    ASSERT_EQ(names.size(), 3u);
    struct Expected {
        std::string nameEnd, artist, title;
    };
    const Expected expected[] = {{" First Artist - One.mp3", "First Artist", "One"},
                                 {" Second Artist - Two_Too.mp3", "Second Artist", "Two/Too"},
                                 {" Кино - Группа крови.mp3", "Кино", "Группа крови"}};
    std::string together;
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = stationFolder() + "/" + names[i];
        EXPECT_TRUE(names[i].ends_with(expected[i].nameEnd)) << names[i];
        const Probe p = probe(path);
        EXPECT_EQ(p.tag("artist"), expected[i].artist) << names[i];
        EXPECT_EQ(p.tag("title"), expected[i].title) << names[i];
        EXPECT_TRUE(decodesToTheEnd(path)) << names[i];
        const std::string file = readFile(path);
        EXPECT_EQ(p.packetsEnd, std::int64_t(file.size())) << names[i];
        if (i > 0) cuts.push_back(together.size());
        together += file.substr(id3v2Length(file));
    }
    // Together every byte, in order; each cut at the first frame after the metadata point that
    // brought its title (one every 16000 bytes of audio, from the start of the connection).
    const std::size_t start = placeIn(audio, together);
    ASSERT_NE(start, std::string::npos);
    for (std::size_t cut : cuts)
        EXPECT_LT((start + cut) % 16000, longestMp3Frame) << "cut at " << start + cut;
}

TEST_F(Recording, WithoutSplittingOneFileHoldsEveryTitle) {
    radiotest::StreamOptions options;
    options.body = noiseMp3();
    options.title = "Artist - One";
    server_.addStream("/live", options);
    const audio::Handle h = playing("/live");
    ASSERT_TRUE(audio::startRecording(h, {music_.path(), "Station", false}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    server_.setTitle("/live", "Artist - Two");
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    audio::stopRecording(h);
    ASSERT_TRUE(audio::waitForRecordingFiles(5000));
    const auto names = filesIn(stationFolder());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].ends_with(" Artist - One.mp3")) << names[0];
}

TEST_F(Recording, StationsInOtherFormatsPlayWithTheirDuration) {
    struct Case {
        const char* name;
        std::string contentType;
        std::vector<std::string> codec;
        std::string format, extension;
    };
    const Case cases[] = {
        {"AAC (ADTS)", "audio/aac", {"-c:a", "aac", "-b:a", "128k"}, "adts", "aac"},
        {"Ogg Vorbis", "application/ogg", {"-c:a", "libvorbis", "-b:a", "128k"}, "ogg", "ogg"},
        {"Ogg Opus", "audio/ogg", {"-c:a", "libopus", "-b:a", "96k"}, "ogg", "opus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string audio = stationAudio(c.codec, c.format);
        ASSERT_FALSE(audio.empty());
        radiotest::StreamOptions options;
        options.body = audio;
        options.contentType = c.contentType;
        options.title = "Band - Tune";
        options.bytesPerSecond = 24000; // ahead of the sound: the player takes it as it plays
        const std::string path = std::string("/") + c.extension;
        server_.addStream(path, options);
        const audio::Handle h = playing(path);
        const std::string station = std::string("Station ") + c.extension;
        const double wall = record(h, 5, setup(station));
        const auto names = filesIn(stationFolder(station));
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(names[0].ends_with(" Band - Tune." + c.extension)) << names[0];
        const std::string file = stationFolder(station) + "/" + names[0];
        const Probe p = probe(file);
        ASSERT_TRUE(p.ran);
        EXPECT_NEAR(p.duration, wall, 1.0);
        EXPECT_EQ(p.tag("artist"), "Band");
        EXPECT_EQ(p.tag("title"), "Tune");
        EXPECT_TRUE(decodesToTheEnd(file));
        audio::freeStream(h);
    }
}

TEST_F(Recording, AReconnectGoesOnInTheSameFile) {
    for (const auto& c : rawAndContainerStations) {
        SCOPED_TRACE(c.name);
        const std::string path = addTitledStation(c);
        const audio::Handle h = playing(path);
        const std::string station = "Station " + c.format;
        ASSERT_TRUE(audio::startRecording(h, setup(station)));
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        server_.dropConnections();
        // What was sent before the drop plays first: the player notices it after that.
        ASSERT_TRUE(waitUntil([&] { return server_.requestCount(path) >= 2; }, 15000));
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_EQ(audio::recordingOf(h), audio::RecordingState::recording);
        audio::stopRecording(h);
        ASSERT_TRUE(audio::waitForRecordingFiles(5000));
        const auto names = filesIn(stationFolder(station));
        ASSERT_EQ(names.size(), 1u);
        const std::string file = stationFolder(station) + "/" + names[0];
        const Probe p = probe(file);
        EXPECT_GT(p.duration, 3.5);
        if (c.format == "mp3") {
            EXPECT_EQ(p.packetsEnd, std::int64_t(readFile(file).size()));
        }
        EXPECT_TRUE(decodesToTheEnd(file));
        audio::freeStream(h);
    }
}

TEST_F(Recording, FreeingTheStreamClosesTheFileWhole) {
    radiotest::StreamOptions options;
    options.body = noiseMp3();
    options.metaint = 0; // no titles at all
    server_.addStream("/live", options);
    const audio::Handle h = playing("/live", false);
    ASSERT_TRUE(audio::startRecording(h, setup()));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    audio::freeStream(h);
    EXPECT_EQ(audio::recordingOf(h), audio::RecordingState::off);
    ASSERT_TRUE(audio::waitForRecordingFiles(5000));
    const auto names = filesIn(stationFolder());
    ASSERT_EQ(names.size(), 1u);
    // No title: the time alone names it, and it has no tag.
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"([0-9 -]{19}\.mp3)"))) << names[0];
    const std::string path = stationFolder() + "/" + names[0];
    const std::string file = readFile(path);
    EXPECT_EQ(id3v2Length(file), 0u);
    EXPECT_EQ(probe(path).packetsEnd, std::int64_t(file.size()));
    EXPECT_TRUE(decodesToTheEnd(path));
}

TEST_F(Recording, WhatCannotBeRecordedIsRefused) {
    radiotest::TempDir dir;
    radiotest::writeFile(dir.file("local.mp3"), radiotest::sineMp3(1.0));
    const audio::Handle local = audio::openFile(dir.file("local.mp3"));
    ASSERT_NE(local, 0u);
    EXPECT_FALSE(audio::startRecording(local, setup()));
    EXPECT_EQ(audio::recordingOf(local), audio::RecordingState::off);
    audio::freeStream(local);
    EXPECT_FALSE(audio::startRecording(0, setup()));
    EXPECT_FALSE(audio::startRecording(987654, setup()));
    EXPECT_FALSE(audio::stopRecording(987654));

    server_.addStream("/live");
    const audio::Handle h = playing("/live", false);
    EXPECT_FALSE(audio::startRecording(h, {"", "Station", true}));
    EXPECT_FALSE(audio::stopRecording(h)); // none was started
    // A folder that cannot be made: the recording fails, the sound goes on.
    radiotest::writeFile(dir.file("plain"), "a file where a folder should be");
    ASSERT_TRUE(audio::startRecording(h, {dir.file("plain"), "Station", true}));
    EXPECT_TRUE(
        waitUntil([&] { return audio::recordingOf(h) == audio::RecordingState::failed; }, 5000));
    EXPECT_EQ(audio::activityOf(h), audio::activity::playing);
}

TEST_F(Recording, HostileNamesStayInsideTheFolder) {
    radiotest::StreamOptions options;
    options.body = noiseMp3();
    options.title = "../../AC/DC\x01 - Back\tin Black";
    server_.addStream("/live", options);
    const audio::Handle h = playing("/live");
    record(h, 1.5, setup("../.."));
    EXPECT_EQ(filesIn(music_.path()), std::vector<std::string>{"_.."});
    const auto names = filesIn(music_.file("_.."));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].ends_with(" _.._AC_DC - Back in Black.mp3")) << names[0];
    const Probe p = probe(music_.file("_..") + "/" + names[0]);
    EXPECT_EQ(p.tag("artist"), "../../AC/DC");
    EXPECT_EQ(p.tag("title"), "Back in Black");
}

// ---- in a process of its own ---------------------------------------------------------------

// The child's report: recording state, activity, position in bytes.
struct ChildReport {
    int state = -1, activity = -1;
    std::int64_t position = -1;
};

ChildReport readReport(const std::string& file) {
    ChildReport r;
    std::istringstream in(readFile(file));
    in >> r.state >> r.activity >> r.position;
    return r;
}

class RecordingChild : public Recording {
  protected:
    std::vector<std::string> childArgs(const std::string& url, const std::string& folder) {
        return {RECORDING_CHILD, url, folder, music_.file("report")};
    }
};

TEST_F(RecordingChild, AKilledProgramLeavesFilesThatPlayToTheirEnd) {
    for (const auto& c : rawAndContainerStations) {
        SCOPED_TRACE(c.name);
        const std::string path = addTitledStation(c);
        const std::string folder = music_.file(c.format);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        radiotest::ChildProcess child(childArgs(server_.url(path), folder));
        ASSERT_TRUE(child.running());
        const std::string station = folder + "/Station";
        // Killed while it writes, some seconds in.
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto names = filesIn(station);
                return names.size() == 1 && readFile(station + "/" + names[0]).size() > 40000;
            },
            15000));
        ::kill(child.pid(), SIGKILL);
        child.wait(5000);
        const auto names = filesIn(station);
        ASSERT_EQ(names.size(), 1u);
        const std::string file = station + "/" + names[0];
        const Probe p = probe(file);
        EXPECT_GT(p.duration, 1.0);
        if (c.format == "mp3") {
            EXPECT_EQ(p.packetsEnd, std::int64_t(readFile(file).size()));
        }
        EXPECT_TRUE(decodesToTheEnd(file));
    }
}

TEST_F(RecordingChild, AFullDiskEndsTheRecordingWithItsFileWholeWhilePlayingGoesOn) {
    radiotest::StreamOptions options;
    options.body = noiseMp3(320);
    options.bytesPerSecond = 40000;
    options.title = "Artist - Song";
    server_.addStream("/live", options);
    const std::string disk = music_.file("disk");
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    auto args = childArgs(server_.url("/live"), disk);
    args.push_back("160k"); // a tmpfs of 160 KB in a mount namespace of the child's own
    radiotest::ChildProcess child(args);
    ASSERT_TRUE(child.running());
    const std::string report = music_.file("report");
    const bool full = waitUntil(
        [&] {
            return readReport(report).state == int(audio::RecordingState::diskFull) ||
                   !text::fileExists("/proc/" + std::to_string(child.pid()) + "/root");
        },
        20000);
    if (child.wait(0) == 77 || !text::fileExists(report))
        GTEST_SKIP() << "no tmpfs could be mounted for the test (it needs root and mount "
                        "namespaces)";
    ASSERT_TRUE(full);
    ASSERT_EQ(readReport(report).state, int(audio::RecordingState::diskFull));
    // The sound goes on: a second more of it is heard (16-bit stereo at 44.1 kHz).
    const std::int64_t before = readReport(report).position;
    EXPECT_TRUE(waitUntil([&] { return readReport(report).position > before + 176400; }, 5000));
    EXPECT_EQ(readReport(report).activity, audio::activity::playing);
    EXPECT_EQ(readReport(report).state, int(audio::RecordingState::diskFull));
    // The file on the child's disk ends with a whole frame and plays to its end.
    const std::string station =
        "/proc/" + std::to_string(child.pid()) + "/root" + disk + "/Station";
    const auto names = filesIn(station);
    ASSERT_EQ(names.size(), 1u);
    const std::string file = station + "/" + names[0];
    const std::string bytes = readFile(file);
    EXPECT_GT(bytes.size(), 100000u);
    const Probe p = probe(file);
    EXPECT_EQ(p.packetsEnd, std::int64_t(bytes.size()));
    EXPECT_EQ(p.tag("title"), "Song");
    EXPECT_TRUE(decodesToTheEnd(file));
}

} // namespace
