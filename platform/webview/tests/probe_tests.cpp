// The look at what an address serves, against the in-test server: it ends within its limits
// whatever the server sends, and leaves nothing running once it has.
#include "support/stream_server.h"
#include "webview/http_probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// CPU time this process has used so far (all its threads), from /proc/self/stat.
double processCpuSeconds() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// CPU this process uses over the next two seconds, when nothing of its own should run.
double cpuOverTwoSeconds() {
    double before = processCpuSeconds();
    std::this_thread::sleep_for(2s);
    return processCpuSeconds() - before;
}

class Probe : public testing::Test {
  protected:
    // Runs the probe on a worker thread, as the stand-in does; false when it has not ended
    // within `bound`.
    bool probeEnds(const std::string& url, const webview::ProbeLimits& limits,
                   std::chrono::milliseconds bound, webview::ProbeAnswer& answer) {
        auto look = std::async(std::launch::async, [&] {
            return webview::probe(
                url, [this] { return cancelled.load(); }, limits);
        });
        if (look.wait_for(bound) != std::future_status::ready) {
            cancelled = true; // let it go, or the test would wait for it for good
            look.wait();
            return false;
        }
        answer = look.get();
        return true;
    }

    radiotest::StreamServer server;
    std::atomic<bool> cancelled{false};
};

radiotest::StreamOptions endless() {
    radiotest::StreamOptions options;
    options.endlessHeaders = true;
    return options;
}

// A CPU bound far above an idle process's and far below one core kept busy.
constexpr double idleCpuSeconds = 0.6;

TEST_F(Probe, AHeadWithoutEndIsCutOffAndTheServerRefused) {
    server.addStream("/endless", endless());
    webview::ProbeLimits limits;
    limits.timeoutMs = 2000;
    webview::ProbeAnswer answer;
    // Well within the whole look's limit, twice the silence allowed.
    ASSERT_TRUE(probeEnds(server.url("/endless"), limits, 4s + 2s, answer));
    EXPECT_FALSE(answer.reached);
    EXPECT_TRUE(answer.refused);
    EXPECT_LT(cpuOverTwoSeconds(), idleCpuSeconds);
}

TEST_F(Probe, ACancelEndsAFloodedLookAndItsWork) {
    server.addStream("/endless", endless());
    webview::ProbeLimits limits;
    limits.timeoutMs = 60000;
    limits.maxHeadBytes = std::size_t(1) << 40; // only the cancel can end it
    limits.maxHeadLines = 1 << 30;
    std::thread canceller([this] {
        std::this_thread::sleep_for(300ms);
        cancelled = true;
    });
    webview::ProbeAnswer answer;
    bool ended = probeEnds(server.url("/endless"), limits, 10s, answer);
    canceller.join();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(answer.reached);
    EXPECT_LT(cpuOverTwoSeconds(), idleCpuSeconds);
}

// What the look makes of answers a sound server gives.
struct AnswerCase {
    const char* name;
    std::string contentType;
    std::string body;
    bool reached;
    std::string bodyRead; // what the answer carries of the body
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class ProbeAnswers : public Probe, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ProbeAnswers, CarryTypeAndBody) {
    const auto& c = GetParam();
    server.addResponse("/a", c.contentType, c.body);
    webview::ProbeAnswer answer;
    ASSERT_TRUE(probeEnds(server.url("/a"), {}, 20s, answer));
    EXPECT_EQ(answer.reached, c.reached);
    EXPECT_FALSE(answer.refused);
    if (!c.reached) return;
    EXPECT_EQ(answer.contentType, c.contentType);
    EXPECT_EQ(answer.finalUrl, server.url("/a"));
    EXPECT_TRUE(answer.body == c.bodyRead) << answer.body.size() << " bytes";
}

const AnswerCase answerCases[] = {
    {"playlist", "audio/x-mpegurl", "#EXTM3U\r\nhttp://x/y\r\n", true, "#EXTM3U\r\nhttp://x/y\r\n"},
    {"empty_body", "text/plain", "", true, ""},
    {"large_playlist_read_to_its_limit", "audio/x-mpegurl", "#" + std::string(200000, 'a'), true,
     "#" + std::string(64 * 1024 - 1, 'a')},
};

INSTANTIATE_TEST_SUITE_P(Served, ProbeAnswers, testing::ValuesIn(answerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Probe, FollowsOneRedirectAndNoMore) {
    server.addResponse("/list", "audio/x-scpls", "[playlist]\nFile1=http://x/\n");
    server.addRedirect("/once", server.url("/list"));
    server.addRedirect("/twice", server.url("/once"));
    webview::ProbeAnswer answer;
    ASSERT_TRUE(probeEnds(server.url("/once"), {}, 20s, answer));
    EXPECT_TRUE(answer.reached);
    EXPECT_EQ(answer.finalUrl, server.url("/list"));
    EXPECT_EQ(answer.contentType, "audio/x-scpls");
    ASSERT_TRUE(probeEnds(server.url("/twice"), {}, 20s, answer));
    EXPECT_FALSE(answer.reached);
}

TEST_F(Probe, AStreamIsLeftAtItsHead) {
    server.addStream("/live");
    webview::ProbeAnswer answer;
    ASSERT_TRUE(probeEnds(server.url("/live"), {}, 20s, answer));
    EXPECT_TRUE(answer.reached);
    EXPECT_EQ(answer.contentType, "audio/mpeg");
    EXPECT_LE(answer.body.size(), webview::ProbeLimits().maxBody);
}

TEST_F(Probe, NotFoundAndIcyAnswersAreNotReached) {
    radiotest::StreamOptions icy;
    icy.icyStatusLine = true;
    server.addStream("/icy", icy);
    webview::ProbeAnswer answer;
    for (const char* path : {"/missing", "/icy"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(probeEnds(server.url(path), {}, 20s, answer));
        EXPECT_FALSE(answer.reached);
        EXPECT_FALSE(answer.refused);
    }
}

} // namespace
