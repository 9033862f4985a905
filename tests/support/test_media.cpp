#include "test_media.h"

#include "process.h"
#include "temp_dir.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace radiotest {
namespace {

void putLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void putBig(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

std::string sineMp3(double seconds, int frequency, int kbps, int channels) {
    static std::mutex lock;
    static std::map<std::tuple<double, int, int, int>, std::string> made;
    std::lock_guard guard(lock);
    const auto key = std::make_tuple(seconds, frequency, kbps, channels);
    if (auto it = made.find(key); it != made.end()) return it->second;
    TempDir dir;
    const std::string path = dir.file("sine.mp3");
    const int code = runProgram({"ffmpeg",
                                 "-nostdin",
                                 "-v",
                                 "error",
                                 "-y",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 "sine=frequency=" + std::to_string(frequency) +
                                     ":sample_rate=44100:duration=" + std::to_string(seconds),
                                 "-ac",
                                 std::to_string(channels),
                                 "-c:a",
                                 "libmp3lame",
                                 "-b:a",
                                 std::to_string(kbps) + "k",
                                 "-write_xing",
                                 "0",
                                 "-id3v2_version",
                                 "0",
                                 "-f",
                                 "mp3",
                                 path});
    std::string bytes = code == 0 ? readFile(path) : std::string();
    if (bytes.empty()) throw std::runtime_error("ffmpeg could not make an MP3");
    made.emplace(key, bytes);
    return bytes;
}

std::string sineWav(double seconds, double frequency, int rate, int channels, double amplitude) {
    const auto frames = static_cast<std::uint32_t>(std::llround(seconds * rate));
    const std::uint32_t dataBytes = frames * channels * 2;
    std::string out = "RIFF";
    putLittle(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLittle(out, 16, 4);
    putLittle(out, 1, 2); // PCM
    putLittle(out, channels, 2);
    putLittle(out, rate, 4);
    putLittle(out, rate * channels * 2, 4);
    putLittle(out, channels * 2, 2);
    putLittle(out, 16, 2);
    out += "data";
    putLittle(out, dataBytes, 4);
    for (std::uint32_t n = 0; n < frames; ++n) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * frequency * n / rate);
        const auto sample =
            static_cast<std::int16_t>(std::clamp(std::lround(v * 32767.0), -32768L, 32767L));
        for (int c = 0; c < channels; ++c)
            putLittle(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

std::string id3v1Block(const std::string& title, const std::string& artist,
                       const std::string& year) {
    std::string block(128, '\0');
    block.replace(0, 3, "TAG");
    block.replace(3, std::min<std::size_t>(30, title.size()), title.substr(0, 30));
    block.replace(33, std::min<std::size_t>(30, artist.size()), artist.substr(0, 30));
    block.replace(93, std::min<std::size_t>(4, year.size()), year.substr(0, 4));
    block[127] = static_cast<char>(255); // genre: none
    return block;
}

std::string smallMidi(int notes, int bpm) {
    constexpr int division = 480;
    std::string track;
    const std::uint32_t tempo = 60000000u / static_cast<std::uint32_t>(bpm);
    track += std::string("\x00\xff\x51\x03", 4);
    putBig(track, tempo, 3);
    track += std::string("\x00\xc0\x00", 3); // piano
    for (int i = 0; i < notes; ++i) {
        const char key = static_cast<char>(60 + (i % 12));
        track += std::string("\x00\x90", 2) + key + '\x64';
        // delta of one quarter note (480 = 0x83 0x60 as a variable-length quantity)
        track += std::string("\x83\x60\x80", 3) + key + '\x40';
    }
    track += std::string("\x00\xff\x2f\x00", 4);
    std::string out = "MThd";
    putBig(out, 6, 4);
    putBig(out, 0, 2);
    putBig(out, 1, 2);
    putBig(out, division, 2);
    out += "MTrk";
    putBig(out, static_cast<std::uint32_t>(track.size()), 4);
    return out + track;
}

} // namespace radiotest
