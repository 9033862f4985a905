// Stations' icons fetched from a server on 127.0.0.1 into a cache folder of the test's own: once
// per address, bounded, and kept only when they are pictures.
#include "directory/favicons.h"

#include "support/files.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace directory {
namespace {

using namespace std::chrono_literals;
using radiotest::StreamServer;

const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a small picture";
const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF and the rest";
const std::string ico = std::string("\0\0\1\0\1\0", 6) + "one image";

using radiotest::readFile;

class FaviconFetch : public ::testing::Test {
  protected:
    // Asks until the icon is kept or its fetch has ended without one (at most 15 s).
    std::string fetched(Favicons& icons, const std::string& address) {
        const int before = ends;
        std::string file = icons.fileFor(address);
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (file.empty() && ends == before && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(10ms);
        }
        return file.empty() ? icons.fileFor(address) : file;
    }
    Favicons icons() {
        return Favicons(folder.file("cache/favicons"), "TestPlayer/1", [this] { ++ends; });
    }

    radiotest::TempDir folder;
    StreamServer server;
    std::atomic<int> ends{0};
};

TEST_F(FaviconFetch, APictureIsKeptByItsKindUnderAHashedNameAndFetchedOnce) {
    const struct {
        const char* path;
        const std::string* body;
        const char* kind;
    } cases[] = {
        {"/a/icon.png", &png, ".png"}, {"/b.jpg", &jpeg, ".jpg"}, {"/c.ico", &ico, ".ico"}};
    Favicons cache = icons();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The kind comes from the bytes, not from what the server says they are.
        server.addResponse(c.path, "text/html", *c.body);
        const std::string file = fetched(cache, server.url(c.path));
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(std::filesystem::path(file).parent_path(), folder.file("cache/favicons"));
        EXPECT_EQ(std::filesystem::path(file).extension(), c.kind);
        EXPECT_EQ(std::filesystem::path(file).stem().string().size(), 32u);
        EXPECT_EQ(readFile(file), *c.body);
        EXPECT_EQ(cache.fileFor(server.url(c.path)), file);
        EXPECT_EQ(server.requestCount(c.path), 1);
    }
    // Another run of the program finds them kept.
    Favicons later = icons();
    for (const auto& c : cases)
        EXPECT_FALSE(later.fileFor(server.url(c.path)).empty()) << c.path;
    for (const auto& c : cases)
        EXPECT_EQ(server.requestCount(c.path), 1) << c.path;
}

TEST_F(FaviconFetch, WhatIsNoSmallPictureIsNeitherKeptNorFetchedAgain) {
    server.addResponse("/page", "image/png", "<html><body>not found</body></html>");
    server.addResponse("/large.png", "image/png", png + std::string(maxFaviconBytes, 'x'));
    server.addResponse("/missing.png", "image/png", png, 404);
    server.addResponse("/empty.png", "image/png", "");
    server.addRedirect("/to-file.png", "file:///etc/passwd");
    server.addResponse("/short.ico", "image/x-icon", std::string("\0\0\1\0\0\0", 6));
    Favicons cache = icons();
    for (const char* path :
         {"/page", "/large.png", "/missing.png", "/empty.png", "/to-file.png", "/short.ico"}) {
        EXPECT_EQ(fetched(cache, server.url(path)), "") << path;
        EXPECT_EQ(cache.fileFor(server.url(path)), "") << path;
        EXPECT_EQ(server.requestCount(path), 1) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("cache/favicons")) &&
                 !std::filesystem::is_empty(folder.file("cache/favicons")));
}

TEST_F(FaviconFetch, ASilentServerIsGivenUpAndAnythingButANetworkAddressIsNeverFetched) {
    server.setSilent(true);
    Favicons cache = icons();
    EXPECT_EQ(fetched(cache, server.url("/slow.png")), "");
    for (const char* address :
         {"", "file:///etc/passwd", "/etc/passwd", "ftp://127.0.0.1/x.png", "javascript:alert(1)"})
        EXPECT_EQ(cache.fileFor(address), "") << address;
    EXPECT_EQ(ends, 1); // the fetch has ended, without an icon
}

TEST(FaviconFolder, IsInTheListenersCacheFolder) {
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string keep = saved ? saved : "",
                      home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CACHE_HOME", "/tmp/cache-of-the-test", 1);
    EXPECT_EQ(faviconFolder(), "/tmp/cache-of-the-test/radioplayers/favicons");
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1); // not absolute: the home's
    ::setenv("HOME", "/home/listener", 1);
    EXPECT_EQ(faviconFolder(), "/home/listener/.cache/radioplayers/favicons");
    ::setenv("HOME", home.c_str(), 1);
    if (saved)
        ::setenv("XDG_CACHE_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

} // namespace
} // namespace directory
