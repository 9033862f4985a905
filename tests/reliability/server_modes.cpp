#include "server_modes.h"

#include "support/playlist_cases.h"
#include "support/test_media.h"

#include <cctype>
#include <cstdint>

namespace reliability {
namespace {

using radiotest::StreamOptions;
using radiotest::StreamServer;
using SetUp = std::function<void(StreamServer&)>;

// Without a pace limit: the server sends as fast as the player reads.
constexpr int unpaced = 1 << 30;

SetUp stream(const std::function<void(StreamOptions&)>& change) {
    return [change](StreamServer& s) {
        StreamOptions options;
        change(options);
        s.addStream("/s", options);
    };
}

SetUp response(const std::string& type, const std::string& body, int status = 200,
               radiotest::Headers headers = {}) {
    return [=](StreamServer& s) { s.addResponse("/s", type, body, status, headers); };
}

SetUp raw(const std::string& bytes, bool holdOpen = false) {
    return [=](StreamServer& s) { s.addRaw("/s", bytes, holdOpen); };
}

SetUp redirectTo(const std::string& location) {
    return [=](StreamServer& s) { s.addRedirect("/s", location); };
}

SetUp metadata(int metaint, const std::string& block) {
    return [=](StreamServer& s) {
        StreamOptions options;
        options.metaint = metaint;
        s.addStream("/s", options);
        s.setMetadataBlock("/s", block);
    };
}

const std::string page = "<html><body>" + std::string(100000, 'x') + "</body></html>";
const std::string errorPage = "<html><body><h1>Error</h1></body></html>";

// An ID3v2.3 tag that claims 256 MB and opens with a picture frame of nearly as much; the
// rest is zeros, sent as fast as they are read.
std::string hugeId3v2Start() {
    std::string tag = "ID3";
    tag += {'\x03', '\x00', '\x00', '\x7f', '\x7f', '\x7f', '\x7f'};
    const std::uint32_t frame = 0x0fffffe0;
    tag += "APIC";
    for (const int shift : {24, 16, 8, 0})
        tag += char((frame >> shift) & 0xff);
    tag += {'\x00', '\x00', '\x00'};
    tag += "image/jpeg";
    tag += std::string(65536, '\0');
    return tag;
}

std::string hlsVariantOf(const std::string& address) {
    return "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=128000,CODECS=\"mp4a.40.2\"\n" + address + "\n";
}

std::string hlsLiveSegmentOf(const std::string& address) {
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:1\n"
           "#EXTINF:1.0,\n" +
           address + "\n";
}

std::vector<ServerMode> connectionModes() {
    return {
        // Not hostile: what every bound must leave room for.
        {"a well behaved station", [](StreamServer& s) { s.addStream("/s"); }},
        {"connection refused", [](StreamServer& s) { s.setRefusing(true); }},
        {"accepts and never answers", [](StreamServer& s) { s.setSilent(true); }},
        {"headers then silence", stream([](StreamOptions& o) { o.stallAfter = 0; })},
        {"closes after the status line", raw("HTTP/1.0 200 OK\r\n")},
        {"closes half way through a header",
         raw("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-meta")},
        {"answers with bytes that are not HTTP", raw(std::string(65536, '\x9c'))},
        {"closes after 1 byte", stream([](StreamOptions& o) { o.closeAfter = 1; })},
        {"closes after 100 KB", stream([](StreamOptions& o) { o.closeAfter = 100000; })},
        {"drops every connection after 1 KB",
         stream([](StreamOptions& o) { o.closeAfter = 1024; })},
        {"trickles 1 byte a second", stream([](StreamOptions& o) {
             o.bytesPerSecond = 1;
             o.burstBytes = 0;
         })},
        {"chunked with a chunk of 2 to the 64",
         [](StreamServer& s) {
             s.addRaw("/s",
                      "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\n"
                      "Transfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFF\r\n" +
                          radiotest::sineMp3(0.5),
                      true);
         }},
    };
}

std::vector<ServerMode> bodyModes() {
    return {
        {"garbage bytes as audio", stream([](StreamOptions& o) { o.garbage = true; })},
        {"garbage bytes as fast as read", stream([](StreamOptions& o) {
             o.garbage = true;
             o.bytesPerSecond = o.burstBytes = unpaced;
         })},
        {"a body of zeros", stream([](StreamOptions& o) { o.body = std::string(65536, '\0'); })},
        {"zeros as fast as read", stream([](StreamOptions& o) {
             o.body = std::string(65536, '\0');
             o.bytesPerSecond = o.burstBytes = unpaced;
         })},
        {"an ID3v2 tag claiming 256 MB", stream([](StreamOptions& o) {
             o.body = hugeId3v2Start();
             o.metaint = 0;
             o.bytesPerSecond = o.burstBytes = unpaced;
         })},
        {"an empty body as audio", response("audio/mpeg", "")},
        {"an HTML page as audio", response("audio/mpeg", page)},
        {"audio as an HTML page", stream([](StreamOptions& o) { o.contentType = "text/html"; })},
    };
}

std::vector<ServerMode> statusModes() {
    return {
        {"404 with a page", response("text/html", errorPage, 404)},
        {"404 without a body", response("", "", 404)},
        {"403 with a page", response("text/html", errorPage, 403)},
        {"403 without a body", response("", "", 403)},
        {"500 with a page", response("text/html", errorPage, 500)},
        {"500 without a body", response("", "", 500)},
        {"401 asking for a password",
         response("text/html", errorPage, 401, {{"WWW-Authenticate", "Basic realm=\"radio\""}})},
    };
}

std::vector<ServerMode> redirectModes() {
    return {
        {"redirect loop", redirectTo("/s")},
        {"redirect ping pong",
         [](StreamServer& s) {
             s.addRedirect("/s", "/t");
             s.addRedirect("/t", "/s");
         }},
        {"redirect chain of 20",
         [](StreamServer& s) {
             for (int i = 0; i < 20; ++i)
                 s.addRedirect(i == 0 ? "/s" : "/r" + std::to_string(i),
                               i == 19 ? "/end" : "/r" + std::to_string(i + 1));
             s.addStream("/end");
         }},
        {"redirect to a local file", redirectTo("file:///etc/passwd")},
        {"redirect to another scheme",
         [](StreamServer& s) {
             s.addRedirect("/s", "ftp://127.0.0.1:" + std::to_string(s.port()) + "/s");
         }},
        {"redirect to a closed port", redirectTo("http://127.0.0.1:1/s")},
    };
}

std::vector<ServerMode> headerModes() {
    return {
        {"endless headers", stream([](StreamOptions& o) { o.endlessHeaders = true; })},
        {"a 1 MB header line", stream([](StreamOptions& o) {
             o.headers = {{"X-Padding", std::string(1 << 20, 'a')}};
         })},
        {"icy metaint of 2 to the 31 less 1",
         stream([](StreamOptions& o) { o.metaint = 2147483647; })},
        {"icy metaint 1", stream([](StreamOptions& o) { o.metaint = 1; })},
        {"negative icy metaint", stream([](StreamOptions& o) {
             o.metaint = 0;
             o.headers = {{"icy-metaint", "-16000"}};
         })},
        {"icy metaint announced but never kept", stream([](StreamOptions& o) {
             o.metaint = 0;
             o.garbage = true;
             o.headers = {{"icy-metaint", "1000"}};
         })},
        {"metadata of 4000 bytes", metadata(8000, "StreamTitle='" + std::string(4000, 'A') + "';")},
        {"metadata unterminated", metadata(1000, "StreamTitle='" + std::string(3000, '\''))},
        {"metadata with markup and control characters",
         metadata(1000, "StreamTitle='<b>x</b><script>alert(1)</script>\x01\x07\x1b[31m"
                        "\r\n\t\xff\xfe';")},
    };
}

std::vector<ServerMode> playlistModes() {
    return {
        {"a pls that names itself",
         [](StreamServer& s) {
             s.addResponse("/s.pls", "audio/x-scpls",
                           "[playlist]\nNumberOfEntries=1\nFile1=" + s.url("/s.pls") + "\n");
         },
         "/s.pls"},
        {"an m3u that names itself",
         [](StreamServer& s) {
             s.addResponse("/s.m3u", "audio/x-mpegurl", s.url("/s.m3u") + "\n");
         },
         "/s.m3u"},
        {"an m3u of 10000 dead entries",
         [](StreamServer& s) {
             std::string list = "#EXTM3U\n";
             for (int i = 0; i < 10000; ++i)
                 list += s.url("/dead/" + std::to_string(i)) + "\n";
             s.addResponse("/s.m3u", "audio/x-mpegurl", list);
         },
         "/s.m3u"},
        {"an HLS variant of itself as audio",
         [](StreamServer& s) { s.addResponse("/s", "audio/mpeg", hlsVariantOf(s.url("/s"))); }},
        {"an HLS variant of itself as HLS",
         [](StreamServer& s) {
             s.addResponse("/s", "application/vnd.apple.mpegurl", hlsVariantOf(s.url("/s")));
         }},
        {"an HLS live list whose segment is itself",
         [](StreamServer& s) {
             s.addResponse("/s", "application/vnd.apple.mpegurl", hlsLiveSegmentOf(s.url("/s")));
         }},
    };
}

// The playlist answers of real servers, each naming the stream that must play.
std::vector<ServerMode> playlistShapeModes() {
    std::vector<ServerMode> modes;
    for (const auto& shape : radiotest::playlistShapes()) {
        modes.push_back({shape.name,
                         [](StreamServer& s) {
                             s.addStream("/live");
                             radiotest::servePlaylistShapes(s, s.url("/live"));
                         },
                         shape.path, true});
    }
    return modes;
}

} // namespace

std::vector<ServerMode> hostileServerModes() {
    std::vector<ServerMode> modes;
    for (auto group : {connectionModes(), bodyModes(), statusModes(), redirectModes(),
                       headerModes(), playlistModes(), playlistShapeModes()})
        modes.insert(modes.end(), group.begin(), group.end());
    return modes;
}

std::string testName(const ServerMode& mode) {
    std::string name = mode.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

} // namespace reliability
