#include "playlist_cases.h"

#include "test_media.h"

namespace radiotest {
namespace {

// A port nothing listens on: a station's dead server.
const std::string dead = "http://127.0.0.1:1/dead";

void serveStreams(StreamServer& server) {
    for (int hz : {lowTone, highTone}) {
        StreamOptions options;
        options.body = sineMp3(2.0, hz);
        server.addStream("/tone" + std::to_string(hz), options);
    }
    StreamOptions options;
    options.body = sineMp3(2.0, highTone);
    server.addStream("/tone880?x=1&y=2", options);
}

std::string m3u(const std::vector<std::string>& entries) {
    std::string body = "#EXTM3U\r\n";
    for (const auto& entry : entries)
        body += "#EXTINF:-1,Station\r\n" + entry + "\r\n";
    return body;
}

// A whole answer as a server writes it: the status line, these header lines, the body.
std::string answer(const std::string& version, const std::vector<std::string>& headers,
                   const std::string& body) {
    std::string bytes = version + " 200 OK\r\n";
    for (const auto& header : headers)
        bytes += header + "\r\n";
    return bytes + "\r\n" + body;
}

// The body in chunks of at most `size` bytes, so that chunks end inside a line and inside its
// CR LF, then the last chunk.
std::string chunked(const std::string& body, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string bytes;
    for (std::size_t at = 0; at < body.size(); at += size) {
        const std::string piece = body.substr(at, size);
        bytes += std::string(1, digits[piece.size()]) + "\r\n" + piece + "\r\n";
    }
    return bytes + "0\r\n\r\n";
}

} // namespace

std::string icecastPlaylistAnswer(const std::string& entry) {
    return answer("HTTP/1.0",
                  {"Server: Icecast 2.4.4", "Connection: Close", "Content-Type: audio/x-mpegurl",
                   "Cache-Control: no-cache, no-store", "Pragma: no-cache"},
                  entry + "\r\n");
}

void servePlaylistShapes(StreamServer& server, const std::string& entry) {
    const std::string line = entry + "\r\n";
    const std::string type = "Content-Type: audio/x-mpegurl";
    const std::string length = "Content-Length: " + std::to_string(line.size());
    const std::string icecast = icecastPlaylistAnswer(entry);
    server.addRaw("/shape/icecast.m3u", icecast);
    server.addRaw("/shape/icecast-lf.m3u",
                  answer("HTTP/1.0", {"Connection: Close", type}, entry + "\n"));
    server.addRaw("/shape/icecast-bytes.m3u", icecast, false, 1);
    server.addRaw("/shape/http10-length-bytes.m3u", answer("HTTP/1.0", {type, length}, line), false,
                  1);
    server.addRaw("/shape/http11-close.m3u", answer("HTTP/1.1", {type, "Connection: close"}, line));
    server.addRaw("/shape/http11-no-close.m3u", answer("HTTP/1.1", {type}, line), false, 5);
    server.addRaw("/shape/http11-length-kept-open.m3u", answer("HTTP/1.1", {type, length}, line),
                  true, 3);
    server.addRaw("/shape/http11-chunked-kept-open.m3u",
                  answer("HTTP/1.1", {type, "Transfer-Encoding: chunked"}, chunked(line, 7)), true,
                  4);
    server.addRaw("/shape/pls",
                  answer("HTTP/1.0", {"Content-Type: audio/x-scpls"},
                         "[playlist]\r\nNumberOfEntries=1\r\nFile1=" + line),
                  false, 2);
}

std::vector<PlaylistShape> playlistShapes() {
    return {
        {"an Icecast m3u with head and body in one segment", "/shape/icecast.m3u"},
        {"an m3u of LF lines without a length", "/shape/icecast-lf.m3u"},
        {"an Icecast m3u a byte at a time", "/shape/icecast-bytes.m3u"},
        {"an HTTP 1 0 m3u with a length a byte at a time", "/shape/http10-length-bytes.m3u"},
        {"an HTTP 1 1 m3u closed at its end", "/shape/http11-close.m3u"},
        {"an HTTP 1 1 m3u without length or close", "/shape/http11-no-close.m3u"},
        {"an HTTP 1 1 m3u with a length kept open", "/shape/http11-length-kept-open.m3u"},
        {"an HTTP 1 1 m3u chunked inside its lines kept open",
         "/shape/http11-chunked-kept-open.m3u"},
        {"an HTTP 1 0 pls without a length in pieces", "/shape/pls"},
    };
}

std::vector<PlaylistCase> servePlaylistCases(StreamServer& server) {
    serveStreams(server);
    const std::string high = server.url("/tone880"), low = server.url("/tone440");
    using F = PlaylistFailure;

    server.addResponse("/list.m3u", "audio/x-mpegurl", m3u({high}));
    server.addResponse("/list.pls", "audio/x-scpls",
                       "[playlist]\nNumberOfEntries=1\nFile1=" + high + "\nTitle1=Station\n");
    server.addResponse("/list.asx", "video/x-ms-asf",
                       "<ASX version=\"3.0\">\r\n<Entry>\r\n<Ref href=\"" +
                           server.url("/tone880?x=1&amp;y=2") + "\"/>\r\n</Entry>\r\n</ASX>\r\n");
    server.addResponse("/reference", "video/x-ms-asf", "[Reference]\r\nRef1=" + high + "\r\n");
    // Served as plain text under a name without extension: only its content tells.
    server.addResponse("/listen", "text/plain", "[playlist]\nFile1=/tone880\n");
    server.addResponse("/relative/list.m3u", "audio/x-mpegurl", "../tone880\r\n");
    server.addResponse("/outer.m3u", "audio/x-mpegurl", m3u({"/list.pls", low}));

    server.addRedirect("/moved1", server.url("/moved2"), 301);
    server.addRedirect("/moved2", server.url("/moved3"), 307);
    server.addRedirect("/moved3", server.url("/list.m3u"));
    server.addRedirect("/to-file", "file:///etc/hostname");
    server.addResponse("/to-file.m3u", "audio/x-mpegurl", m3u({"file:///etc/hostname"}));

    server.addResponse("/self.m3u", "audio/x-mpegurl", m3u({server.url("/self.m3u")}));
    server.addResponse("/ping.pls", "audio/x-scpls", "[playlist]\nFile1=/pong.pls\n");
    server.addResponse("/pong.pls", "audio/x-scpls", "[playlist]\nFile1=/ping.pls\n");
    for (int i = 0; i < 8; ++i)
        server.addResponse("/deep" + std::to_string(i) + ".m3u", "audio/x-mpegurl",
                           "/deep" + std::to_string(i + 1) + ".m3u\r\n");
    server.addResponse("/deep8.m3u", "audio/x-mpegurl", m3u({high}));

    // Megabytes of comment before the entry, and an entry before megabytes of comment.
    const std::string padding(std::size_t(4) << 20, '#');
    server.addResponse("/huge.m3u", "audio/x-mpegurl", padding + "\r\n" + high + "\r\n");
    server.addResponse("/long.m3u", "audio/x-mpegurl", high + "\r\n" + padding + "\r\n");
    std::vector<std::string> manyDead;
    for (int i = 0; i < 200; ++i)
        manyDead.push_back(dead + std::to_string(i));
    manyDead.push_back(high);
    server.addResponse("/many.m3u", "audio/x-mpegurl", m3u(manyDead));

    server.addResponse(
        "/page.m3u", "text/html",
        "<!DOCTYPE html>\n<html><body><a href=\"/tone880\">Listen</a></body></html>");
    server.addResponse("/portal.pls", "audio/x-scpls",
                       "<html><head><title>Sign in</title></head><body>/tone880</body></html>");
    server.addResponse("/dead-first.pls", "audio/x-scpls",
                       "[playlist]\nNumberOfEntries=2\nFile1=" + dead + "\nFile2=" + low + "\n");
    server.addResponse("/missing-first.m3u", "audio/x-mpegurl",
                       m3u({server.url("/nothing"), server.url("/page.m3u"), low}));
    StreamOptions endless;
    endless.endlessHeaders = true;
    server.addStream("/endless-head", endless);
    servePlaylistShapes(server, high);

    std::vector<PlaylistCase> cases{
        {"m3u", "/list.m3u", highTone, F::any},
        {"pls", "/list.pls", highTone, F::any},
        {"asx_with_entities", "/list.asx", highTone, F::any},
        {"reference_file", "/reference", highTone, F::any},
        {"pls_told_by_its_content", "/listen", highTone, F::any},
        {"relative_entry", "/relative/list.m3u", highTone, F::any},
        {"nested_playlist_first", "/outer.m3u", highTone, F::any},
        {"redirect_chain", "/moved1", highTone, F::any},
        {"dead_first_entry", "/dead-first.pls", lowTone, F::any},
        {"missing_and_page_entries_first", "/missing-first.m3u", lowTone, F::any},
        {"entry_within_the_read_part", "/long.m3u", highTone, F::any},
        {"redirect_to_a_file", "/to-file", 0, F::any},
        {"entry_naming_a_file", "/to-file.m3u", 0, F::unknown},
        {"playlist_naming_itself", "/self.m3u", 0, F::unknown},
        {"playlists_naming_each_other", "/ping.pls", 0, F::unknown},
        {"nested_too_deep", "/deep0.m3u", 0, F::unknown},
        {"entry_beyond_the_read_part", "/huge.m3u", 0, F::unknown},
        {"entry_beyond_the_entry_limit", "/many.m3u", 0, F::unknown},
        {"html_page_as_playlist", "/page.m3u", 0, F::notAudio},
        {"html_page_under_a_playlist_type", "/portal.pls", 0, F::notAudio},
        {"head_without_end", "/endless-head", 0, F::noAnswer},
        {"not_found", "/nothing.m3u", 0, F::notFound},
    };
    for (const auto& shape : playlistShapes())
        cases.push_back({shape.name, shape.path, highTone, F::any});
    return cases;
}

} // namespace radiotest
