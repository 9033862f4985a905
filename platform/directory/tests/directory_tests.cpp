// The directory client against fake directory servers: real HTTP on 127.0.0.1 with answers
// like the directory's.
#include "directory/directory.h"
#include "directory/server_list.h"
#include "directory/server_search.h"
#include "directory/worker_loop.h"

#include "support/stream_server.h"
#include "text/cp1251.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace directory {
namespace {

using radiotest::StreamServer;

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "directory_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QCoreApplication> app_;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

constexpr const char* searchPath = "/json/stations/search";
const std::string oneStation =
    "[{\"stationuuid\":\"0a1b-2c\",\"name\":\"Jazz \xD0\xA0\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBE\","
    "\"url_resolved\":\"http://127.0.0.1:1/jazz\",\"country\":\"Germany\",\"codec\":\"AAC\","
    "\"bitrate\":96}]";

Settings settingsFor(const std::string& base) {
    return Settings{.base = base,
                    .userAgent = "TestPlayer/2.5",
                    .connectTimeoutMs = 800,
                    .answerLimitMs = 3000,
                    .maxAnswerBytes = 64 * 1024};
}

std::string localBase(const StreamServer& server) {
    return "http://localhost:" + std::to_string(server.port());
}

Result searchNow(const Settings& settings, const std::string& name) {
    Search search(settings, name, {});
    while (!search.finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return search.result();
}

// The request target of the last request the server received.
std::string lastTarget(const StreamServer& server) {
    const std::string request = server.lastRequest();
    const auto start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

TEST(Directory, FindsItsServerByNameAndSearchesIt) {
    StreamServer server;
    server.addResponse(searchPath, "application/json", oneStation);
    const Result result = searchNow(settingsFor(localBase(server)), "Радио & co+");
    ASSERT_EQ(result.outcome, Outcome::found);
    ASSERT_EQ(result.stations.size(), 1u);
    EXPECT_EQ(result.stations[0].name, "Jazz Радио");
    EXPECT_EQ(result.stations[0].country, "Germany");
    EXPECT_EQ(result.stations[0].codec, "AAC");
    EXPECT_EQ(result.stations[0].bitrate, 96);
    EXPECT_EQ(result.stations[0].address, "http://127.0.0.1:1/jazz");
    EXPECT_EQ(result.stations[0].uuid, "0a1b-2c");
    // The address was looked up back to its name, used with the base's scheme and port.
    EXPECT_EQ(result.server, localBase(server));
    // The name is one escaped parameter; the order and filters are the directory's own words.
    EXPECT_EQ(lastTarget(server), std::string(searchPath) +
                                      "?name=%D0%A0%D0%B0%D0%B4%D0%B8%D0%BE%20%26%20co%2B"
                                      "&order=clickcount&reverse=true&hidebroken=true&limit=100");
    EXPECT_NE(server.lastRequest().find("\r\nUser-Agent: TestPlayer/2.5\r\n"), std::string::npos)
        << server.lastRequest();
    EXPECT_NE(server.lastRequest().find("\r\nAccept-Encoding: identity\r\n"), std::string::npos)
        << server.lastRequest();
}

TEST(Directory, AnAddressLiteralBaseIsTheOneServer) {
    StreamServer server;
    server.addResponse(searchPath, "application/json", "[]");
    const Result result = searchNow(settingsFor(server.url("")), "x");
    EXPECT_EQ(result.outcome, Outcome::nothingFound);
    EXPECT_EQ(result.server, server.url(""));
}

TEST(Directory, EveryServerIsTriedOnceUntilOneAnswers) {
    StreamServer refusing, silent, broken, good;
    refusing.setRefusing(true);
    silent.setSilent(true);
    broken.addResponse(searchPath, "text/html", "<html>502</html>");
    good.addResponse(searchPath, "application/json", oneStation);
    const auto url = [](const StreamServer& s) { return QUrl(QString::fromStdString(s.url(""))); };
    Cancellation cancellation;
    WorkerLoop loop(cancellation);
    const Settings settings = settingsFor("");

    const Result found =
        searchServers({url(refusing), url(silent), url(broken), url(good)}, loop, settings, "x");
    EXPECT_EQ(found.outcome, Outcome::found);
    EXPECT_EQ(found.server, good.url(""));
    EXPECT_EQ(silent.connectionCount(), 1);
    EXPECT_EQ(broken.requestCount(searchPath), 1);
    EXPECT_EQ(good.requestCount(searchPath), 1);

    const Result none =
        searchServers({url(refusing), url(silent), url(broken)}, loop, settings, "x");
    EXPECT_EQ(none.outcome, Outcome::unavailable);
    EXPECT_TRUE(none.stations.empty());
    EXPECT_EQ(silent.connectionCount(), 2);
    EXPECT_EQ(broken.requestCount(searchPath), 2);
}

TEST(Directory, HostileAnswersAndUnusableBases) {
    StreamServer server;
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    const std::string huge = "[" + std::string(200 * 1024, ' ') + "]";
    const struct {
        const char* what;
        std::string base; // "" : the server
        std::string route, type, body;
        int status;
        Outcome outcome;
    } cases[] = {
        {"no answer at all", "http://127.0.0.1:1", "", "", "", 200, Outcome::unavailable},
        {"not http", "ftp://127.0.0.1", "", "", "", 200, Outcome::unavailable},
        {"a base with a path", "", "/x", "", "", 200, Outcome::unavailable},
        {"not found", "", "/elsewhere", "text/plain", "", 404, Outcome::unavailable},
        {"server error with JSON", "", searchPath, "application/json", "[]", 500,
         Outcome::unavailable},
        {"deeper than the parser goes", "", searchPath, "application/json", deep, 200,
         Outcome::unavailable},
        {"larger than the bound", "", searchPath, "application/json", huge, 200,
         Outcome::unavailable},
        {"not an array", "", searchPath, "application/json", "{\"ok\":true}", 200,
         Outcome::unavailable},
        {"no playable station", "", searchPath, "application/json",
         "[{\"name\":\"<i>x</i>\",\"url\":\"file:///etc/passwd\"},7]", 200, Outcome::nothingFound},
    };
    for (const auto& c : cases) {
        if (!c.route.empty()) server.addResponse(c.route, c.type, c.body, c.status);
        std::string base = c.base.empty() ? localBase(server) : c.base;
        if (c.route == "/x") base += "/x";
        const Result result = searchNow(settingsFor(base), "x");
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_TRUE(result.stations.empty()) << c.what;
        if (!c.route.empty()) server.addResponse(c.route, "text/plain", "", 404);
    }
}

TEST(Directory, BaseAddressesTakeSchemeHostAndPortOnly) {
    const struct {
        const char* text;
        bool base;
        const char* host;
        int port;
    } cases[] = {
        {"https://all.api.radio-browser.info", true, "all.api.radio-browser.info", -1},
        {"http://localhost:8123/", true, "localhost", 8123},
        {"http://[::1]:9", true, "::1", 9},
        {"https://all.api.radio-browser.info/json", false, "", 0},
        {"https://user@host.example", false, "", 0},
        {"https://host.example/?q=1", false, "", 0},
        {"file:///etc", false, "", 0},
        {"all.api.radio-browser.info", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        const auto base = parseBase(c.text);
        ASSERT_EQ(base.has_value(), c.base) << c.text;
        if (!base) continue;
        EXPECT_EQ(base->host.toStdString(), c.host) << c.text;
        EXPECT_EQ(base->port, c.port) << c.text;
    }
}

TEST(Directory, AClickIsReportedToTheServerThatAnswered) {
    StreamServer server;
    server.addResponse("/json/url/0a1b-2c", "application/json", "{\"ok\":true}");
    {
        ClickReport report(settingsFor(""), localBase(server), "0a1b-2c");
        while (!report.finished())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server.requestCount("/json/url/0a1b-2c"), 1);
    EXPECT_NE(server.lastRequest().find("\r\nUser-Agent: TestPlayer/2.5\r\n"), std::string::npos);
    // An id that is no station id sends nothing, wherever it points.
    {
        ClickReport report(settingsFor(""), localBase(server), "../../json/url/0a1b-2c");
        while (!report.finished())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST(Directory, FinishedIsCalledOnceAndAnUnfinishedSearchCanBeDropped) {
    StreamServer server;
    server.addResponse(searchPath, "application/json", oneStation);
    std::atomic<int> calls{0};
    {
        Search search(settingsFor(localBase(server)), "x", [&] { ++calls; });
        while (!search.finished())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(calls, 1);
    // A server that holds its answer far past every timeout: dropping the search stops it.
    server.setHolding(true);
    Settings patient = settingsFor(localBase(server));
    patient.connectTimeoutMs = patient.answerLimitMs = 600000;
    {
        Search search(patient, "x", [&] { ++calls; });
        while (server.requestCount(searchPath) < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(search.finished());
    }
    server.setHolding(false);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace directory
