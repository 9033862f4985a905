#pragma once
// What the engine may reach, each rule once: the schemes a station's address or a playlist's
// entry may name, the FFmpeg protocols a connection may go through, and the demuxers that may
// read what it brings. Whatever is not named here stays out, so that no address, redirect or
// playlist can make the engine read a local file, and a hostile file or server reaches as little
// of FFmpeg as a radio needs. Constants and checks only, so that the playlist walk holds to the
// same rules without linking the engine; the lists' agreement is checked as the code compiles.
// Schemes are compared in lower case (playlist::schemeOf gives them so).
#include <string_view>

namespace audio::network {

// Whether `name` is one of the items of `list`, written as FFmpeg's whitelists are ("a,b,c").
constexpr bool listed(std::string_view list, std::string_view name) {
    if (name.empty()) return false;
    for (;;) {
        const auto comma = list.find(',');
        if (list.substr(0, comma) == name) return true;
        if (comma == std::string_view::npos) return false;
        list.remove_prefix(comma + 1);
    }
}

// The protocols a network stream may use: the web's and Windows Media's, with the tls and tcp
// they run over. file and the special ones (concat, subfile, data, pipe) stay out.
inline constexpr const char* protocols = "http,https,tls,tcp,mmsh,mmst";
// The one protocol a local file is read through.
inline constexpr const char* fileProtocols = "file";

// The schemes a stream may be named by. mms is no protocol of FFmpeg's: such an address is
// tried as mmsh, then as mmst (`mmsTriedAs`); every other one opens as it is named.
inline constexpr std::string_view streamSchemes = "http,https,mms,mmsh,mmst";
inline constexpr std::string_view mmsScheme = "mms";
inline constexpr std::string_view mmsTriedAs[] = {"mmsh", "mmst"};

constexpr bool isStreamScheme(std::string_view scheme) {
    return listed(streamSchemes, scheme);
}

// The schemes whose servers say why they gave nothing (a status line), and the only ones a
// redirect from one of them may lead to.
constexpr bool isWebScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

// The demuxers a radio and a music folder need. Others stay out: playlists that FFmpeg would
// follow itself (HLS refetching a list that names itself, concat lists), and the many formats
// that only widen what a hostile file or server can reach.
inline constexpr const char* demuxers = "mp3,aac,ogg,flac,wav,asf,mov,matroska";

// The demuxer each content type a station may answer with names (compared in lower case,
// without parameters); naming it spares the probe.
struct ContentTypeDemuxer {
    std::string_view contentType;
    std::string_view demuxer;
};
inline constexpr ContentTypeDemuxer contentTypeDemuxers[] = {
    {"audio/mpeg", "mp3"},     {"audio/mp3", "mp3"},       {"audio/mpeg3", "mp3"},
    {"audio/x-mpeg", "mp3"},   {"audio/x-mp3", "mp3"},     {"audio/mpg", "mp3"},
    {"audio/aac", "aac"},      {"audio/aacp", "aac"},      {"audio/x-aac", "aac"},
    {"audio/x-aacp", "aac"},   {"application/ogg", "ogg"}, {"audio/ogg", "ogg"},
    {"audio/x-ogg", "ogg"},    {"audio/vorbis", "ogg"},    {"audio/opus", "ogg"},
    {"audio/flac", "flac"},    {"audio/x-flac", "flac"},   {"audio/wav", "wav"},
    {"audio/x-wav", "wav"},    {"audio/wave", "wav"},      {"video/x-ms-asf", "asf"},
    {"audio/x-ms-wma", "asf"}, {"video/x-ms-wma", "asf"},  {"application/vnd.ms-asf", "asf"},
};

namespace check {

// Every stream scheme opens: as the protocol of its name, or mms as the ones it is tried as.
constexpr bool streamSchemesOpen() {
    for (auto scheme : mmsTriedAs)
        if (!listed(protocols, scheme) || !isStreamScheme(scheme)) return false;
    if (!isStreamScheme(mmsScheme) || listed(protocols, mmsScheme)) return false;
    for (std::string_view list = streamSchemes;;) {
        const auto comma = list.find(',');
        const auto scheme = list.substr(0, comma);
        if (scheme != mmsScheme && !listed(protocols, scheme)) return false;
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

constexpr bool typesNameAllowedDemuxers() {
    for (const auto& row : contentTypeDemuxers)
        if (!listed(demuxers, row.demuxer)) return false;
    return true;
}

constexpr bool webIsStream() {
    return isStreamScheme("http") && isStreamScheme("https") && !isWebScheme("mms") &&
           !isWebScheme("mmsh") && !isWebScheme("mmst");
}

} // namespace check

static_assert(check::streamSchemesOpen(),
              "a stream scheme opens as its protocol, mms as mmsh or mmst");
static_assert(check::typesNameAllowedDemuxers(), "a content type names an allowed demuxer");
static_assert(check::webIsStream(), "the web schemes are stream schemes");
static_assert(!listed(protocols, "file") && !isStreamScheme("file"), "no local file by address");

} // namespace audio::network
