#pragma once
// Parsers of the playlist files that radio stations hand out instead of a stream (.m3u, .pls,
// .asx and the Windows Media "[Reference]" file), and the choice of parser from what a server
// answered. Pure functions over bytes: they read outside input, so they never trust lengths,
// order or encoding, and they are fuzzed.
#include <string>
#include <string_view>
#include <vector>

namespace playlist {

enum class Kind { none, m3u, pls, asx, reference };

// Entries in file order, trimmed, empty ones dropped; relative entries stay relative.
std::vector<std::string> parseM3u(std::string_view body);
std::vector<std::string> parsePls(std::string_view body);       // File1=..., by number
std::vector<std::string> parseAsx(std::string_view body);       // <ref href>, entities decoded
std::vector<std::string> parseReference(std::string_view body); // Ref1=..., by number
std::vector<std::string> parse(Kind kind, std::string_view body);

// The kind a content type names without doubt; none for stream types and for the types that
// serve both playlists and streams (video/x-ms-asf, text/plain, application/octet-stream).
Kind kindFromContentType(std::string_view contentType);
// The kind a path's extension names (.m3u, .pls, .asx, .wax, .wvx); query and fragment ignored.
Kind kindFromPath(std::string_view pathOrUrl);
// The kind the body's first bytes show; none for anything else, HLS media playlists included
// (those are streams the audio engine plays itself).
Kind sniff(std::string_view bodyStart);
// True for a content type that is certainly audio to decode (audio/mpeg, application/ogg ...),
// so that its body need not be looked at.
bool isStreamContentType(std::string_view contentType);

// What a server's answer is: the sniffed kind first, else a playlist content type or
// extension when the body looks like text and is no markup page (a "station moved" page or a
// portal's login served under a playlist's name is no list of addresses).
Kind decide(std::string_view contentType, std::string_view path, std::string_view bodyStart);

// Whether an answer must be looked into at all: a stream content type at an address without a
// playlist extension is audio, whatever its body.
bool bodyTells(std::string_view contentType, std::string_view finalUrl);
// What an answer is, as the resolver takes it: bodyTells, then decide.
Kind kindOfAnswer(std::string_view contentType, std::string_view finalUrl,
                  std::string_view bodyStart);

} // namespace playlist
