#include "hostile_media.h"

#include "support/test_media.h"

#include <cstdint>
#include <filesystem>
#include <random>

namespace reliability {

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string out(size, '\0');
    for (auto& c : out)
        c = char(generator() & 0xFF);
    return out;
}

namespace {

void putLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(value >> (8 * i) & 0xFF));
}

void putBig(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(char(value >> (8 * i) & 0xFF));
}

// Random bytes with MPEG frame sync words scattered in, so the decoder keeps finding
// "frames" that are not.
std::string randomWithSyncWords(std::size_t size, unsigned seed) {
    std::string out = randomBytes(size, seed);
    for (std::size_t at = 0; at + 4 < size; at += 417) {
        out[at] = char(0xFF);
        out[at + 1] = char(0xFB);
    }
    return out;
}

// A canonical WAV header with the given fields; `dataSize` is what the header claims, not
// necessarily what follows.
std::string wavHeader(std::uint32_t riffSize, int channels, std::uint32_t rate, int bits,
                      std::uint32_t dataSize) {
    std::string h = "RIFF";
    putLittle(h, riffSize, 4);
    h += "WAVEfmt ";
    putLittle(h, 16, 4);
    putLittle(h, 1, 2); // PCM
    putLittle(h, std::uint32_t(channels), 2);
    putLittle(h, rate, 4);
    putLittle(h, rate * std::uint32_t(channels * bits / 8), 4);
    putLittle(h, std::uint32_t(channels * bits / 8), 2);
    putLittle(h, std::uint32_t(bits), 2);
    h += "data";
    putLittle(h, dataSize, 4);
    return h;
}

std::string pcm(std::size_t bytes) {
    return std::string(bytes, '\x10');
}

std::string midiHeader(int tracks, int division) {
    std::string h = "MThd";
    putBig(h, 6, 4);
    putBig(h, 0, 2);
    putBig(h, std::uint32_t(tracks), 2);
    putBig(h, std::uint32_t(division), 2);
    return h;
}

std::string midiTrack(const std::string& events, std::uint32_t claimedLength) {
    std::string t = "MTrk";
    putBig(t, claimedLength, 4);
    return t + events;
}

const std::string noteOn = std::string("\x00\x90\x3C\x64", 4);
const std::string noteOff = std::string("\x60\x80\x3C\x00", 4);
const std::string endOfTrack = std::string("\x00\xFF\x2F\x00", 4);

std::vector<HostileFile> mp3Files() {
    const std::string mp3 = radiotest::sineMp3(1.0);
    std::string hugeId3v2 = "ID3\x04\x00\x00";
    hugeId3v2 += "\x7F\x7F\x7F\x7F"; // syncsafe size of about 256 MB
    hugeId3v2 += mp3.substr(0, 2000);
    return {
        {"zero bytes.mp3", ""},
        {"three bytes.mp3", mp3.substr(0, 3)},
        {"cut mid-frame.mp3", mp3.substr(0, mp3.size() / 2 + 101)},
        {"random.mp3", randomBytes(64 * 1024, 1)},
        {"random sync words.mp3", randomWithSyncWords(64 * 1024, 2)},
        {"tag only.mp3", radiotest::id3v1Block("Title", "Artist", "1999")},
        {"huge id3v2.mp3", hugeId3v2},
        {"x.mp3", "", true},
    };
}

std::vector<HostileFile> wavFiles() {
    const std::uint32_t second = 44100 * 4;
    return {
        {"zero bytes.wav", ""},
        {"cut in header.wav", wavHeader(36 + second, 2, 44100, 16, second).substr(0, 30)},
        {"odd data.wav", wavHeader(36 + 1001, 2, 44100, 16, 1001) + pcm(1001)},
        {"claims 2 GB.wav", wavHeader(0x7FFFFFF0u, 2, 44100, 16, 0x7FFFFFC0u) + pcm(second / 4)},
        {"claims 4 GB.wav", wavHeader(0xFFFFFFFFu, 2, 44100, 16, 0xFFFFFFFFu) + pcm(second / 4)},
        {"claims 4 bytes.wav", wavHeader(40, 2, 44100, 16, 4) + pcm(second / 4)},
        {"zero channels.wav", wavHeader(36 + second, 0, 44100, 16, second) + pcm(second / 8)},
        {"zero rate.wav", wavHeader(36 + second, 2, 0, 16, second) + pcm(second / 8)},
        {"odd bits.wav", wavHeader(36 + second, 2, 44100, 13, second) + pcm(second / 8)},
        {"riff only.wav", "RIFF"},
    };
}

std::vector<HostileFile> midiFiles() {
    const std::string good = radiotest::smallMidi(2, 240);
    const std::string notes = noteOn + noteOff + endOfTrack;
    return {
        {"zero bytes.mid", ""},
        {"header only.mid", midiHeader(1, 96)},
        {"cut.mid", good.substr(0, good.size() - 5)},
        {"track longer than file.mid", midiHeader(1, 96) + midiTrack(notes, 0xFFFFFFF0u)},
        {"no end of track.mid", midiHeader(1, 96) + midiTrack(noteOn + noteOff, 8)},
        {"division zero.mid", midiHeader(1, 0) + midiTrack(notes, std::uint32_t(notes.size()))},
        {"many tracks claimed.mid",
         midiHeader(65535, 96) + midiTrack(notes, std::uint32_t(notes.size()))},
        {"random after header.mid", midiHeader(1, 96) + "MTrk" + randomBytes(4096, 3)},
    };
}

} // namespace

std::vector<HostileFile> hostileMediaFiles() {
    std::vector<HostileFile> all;
    for (auto part : {mp3Files(), wavFiles(), midiFiles()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string goodWav(double seconds) {
    return radiotest::sineWav(seconds, 440, 44100, 2, 0.1);
}

void put(const std::string& folder, const HostileFile& file) {
    const std::string path = folder + "/" + file.name;
    if (file.folder)
        std::filesystem::create_directories(path);
    else
        radiotest::writeFile(path, file.bytes);
}

} // namespace reliability
