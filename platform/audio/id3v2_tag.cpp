#include "id3v2_tag.h"

#include "text/characters.h"

#include <cstdint>
#include <vector>

namespace audio::detail {
namespace {

constexpr char latin1 = 0, utf16 = 1;

std::vector<char32_t> codePointsOf(std::string_view utf8) {
    std::vector<char32_t> out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        out.push_back(text::nextCodePoint(utf8, pos, c) ? c : U'\uFFFD');
    }
    return out;
}

void putUtf16(std::string& out, char32_t c) {
    const auto unit = [&](std::uint32_t u) {
        out.push_back(char(u & 0xff)); // little-endian, after the FF FE mark
        out.push_back(char(u >> 8));
    };
    if (c < 0x10000) return unit(c);
    c -= 0x10000;
    unit(0xD800 + (c >> 10));
    unit(0xDC00 + (c & 0x3FF));
}

std::string textFrameContent(std::string_view utf8) {
    const auto codePoints = codePointsOf(utf8);
    bool fitsLatin1 = true;
    for (char32_t c : codePoints)
        fitsLatin1 = fitsLatin1 && c <= 0xFF;
    std::string content(1, fitsLatin1 ? latin1 : utf16);
    if (!fitsLatin1) content += "\xFF\xFE";
    for (char32_t c : codePoints) {
        if (fitsLatin1)
            content.push_back(char(c));
        else
            putUtf16(content, c);
    }
    return content;
}

void putBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xff));
}

void putSyncsafe(std::string& out, std::uint32_t value) {
    for (int shift = 21; shift >= 0; shift -= 7)
        out.push_back(char((value >> shift) & 0x7f));
}

void putTextFrame(std::string& frames, const char* id, std::string_view utf8) {
    if (utf8.empty()) return;
    const std::string content = textFrameContent(utf8);
    frames += id;
    putBigEndian(frames, std::uint32_t(content.size()));
    frames += std::string(2, '\0'); // no flags
    frames += content;
}

} // namespace

std::string id3v2Tag(std::string_view artist, std::string_view title) {
    std::string frames;
    putTextFrame(frames, "TPE1", artist);
    putTextFrame(frames, "TIT2", title);
    if (frames.empty()) return {};
    std::string tag = "ID3";
    tag += '\x03'; // version 2.3.0
    tag += '\0';
    tag += '\0'; // no flags
    putSyncsafe(tag, std::uint32_t(frames.size()));
    return tag + frames;
}

} // namespace audio::detail
