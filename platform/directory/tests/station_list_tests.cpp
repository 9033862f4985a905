// What the directory's answers become: stations with checked, cleaned fields.
#include "directory/station_list.h"

#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <string>

namespace directory {
namespace {

std::string stationJson(const std::string& fields) {
    return "{\"stationuuid\":\"96062a7b-0601-11e8-ae97-52543be04c81\"," + fields + "}";
}

TEST(StationList, ReadsTheFieldsOfEachStationInOrder) {
    const std::string json =
        "[" +
        stationJson("\"name\":\"Радио Джаз\",\"url\":\"http://x.example/a.pls\","
                    "\"url_resolved\":\"http://stream.example:8000/jazz\","
                    "\"country\":\"Russian Federation\",\"codec\":\"MP3\",\"bitrate\":128") +
        ",{\"name\":\"Second\",\"url\":\"https://two.example/live\",\"url_resolved\":\"\"}]";
    const auto stations = parseStations(json);
    ASSERT_TRUE(stations);
    ASSERT_EQ(stations->size(), 2u);
    const Station& first = (*stations)[0];
    EXPECT_EQ(first.name, "Радио Джаз");
    EXPECT_EQ(first.address, "http://stream.example:8000/jazz");
    EXPECT_EQ(first.country, "Russian Federation");
    EXPECT_EQ(first.codec, "MP3");
    EXPECT_EQ(first.bitrate, 128);
    EXPECT_EQ(first.uuid, "96062a7b-0601-11e8-ae97-52543be04c81");
    // Without a resolved address the station's own one plays.
    EXPECT_EQ((*stations)[1].address, "https://two.example/live");
    EXPECT_EQ((*stations)[1].uuid, "");
    EXPECT_EQ((*stations)[1].bitrate, 0);
}

TEST(StationList, FieldsAreCleanedOrLeftOut) {
    const struct {
        const char* what;
        std::string fields;
        std::string name, address, uuid;
        int bitrate;
    } cases[] = {
        {"markup stays text", "\"name\":\"<b>Bold</b> &amp; <script>x</script>\"",
         "<b>Bold</b> &amp; <script>x</script>", "http://s.example/", "96062a7b", 0},
        {"every script keeps its characters", "\"name\":\"電台 Ünï ☃ Ελληνικά مرحبا\"",
         "電台 Ünï ☃ Ελληνικά مرحبا", "http://s.example/", "96062a7b", 0},
        {"C1 controls as blanks", "\"name\":\"a\\u0085b\\u0098c\"", "a b c", "http://s.example/",
         "96062a7b", 0},
        {"control characters as blanks", "\"name\":\"a\\nb\\tc\\u0000d\\u007f\"", "a b c d ",
         "http://s.example/", "96062a7b", 0},
        {"wrong types count as missing",
         "\"name\":42,\"bitrate\":\"128\",\"country\":[\"x\"],\"codec\":{}", "",
         "http://s.example/", "96062a7b", 0},
        {"negative and huge bitrates", "\"bitrate\":-5", "", "http://s.example/", "96062a7b", 0},
        {"fractional bitrate", "\"bitrate\":127.9", "", "http://s.example/", "96062a7b", 127},
        {"non-ASCII address is escaped", "\"url_resolved\":\"http://s.example/рок\"", "",
         "http://s.example/%D1%80%D0%BE%D0%BA", "96062a7b", 0},
        {"id with a path in it", "\"stationuuid\":\"../../json/x\"", "", "http://s.example/", "",
         0},
    };
    for (const auto& c : cases) {
        const std::string json =
            "[{\"url\":\"http://s.example/\",\"stationuuid\":\"96062a7b\"," + c.fields + "}]";
        const auto stations = parseStations(json);
        ASSERT_TRUE(stations) << c.what;
        ASSERT_EQ(stations->size(), 1u) << c.what;
        EXPECT_EQ((*stations)[0].name, c.name) << c.what;
        EXPECT_EQ((*stations)[0].address, c.address) << c.what;
        EXPECT_EQ((*stations)[0].uuid, c.uuid) << c.what;
        EXPECT_EQ((*stations)[0].bitrate, c.bitrate) << c.what;
    }
}

// The icon is fetched later by the player: only an http or https address is kept.
TEST(StationList, TheIconIsANetworkAddressOrNone) {
    const struct {
        const char* favicon; // the field's JSON value
        const char* kept;
    } cases[] = {
        {"\"http://s.example/icon.png\"", "http://s.example/icon.png"},
        {"\"https://s.example/favicon.ico?v=2\"", "https://s.example/favicon.ico?v=2"},
        {"\"http://s.example/значок.png\"",
         "http://s.example/%D0%B7%D0%BD%D0%B0%D1%87%D0%BE%D0%BA.png"},
        {"\"file:///etc/passwd\"", ""},
        {"\"/etc/passwd\"", ""},
        {"\"//s.example/icon.png\"", ""},
        {"\"data:image/png;base64,iVBORw0KGgo=\"", ""},
        {"\"javascript:alert(1)\"", ""},
        {"\"http://s.example/a\\nb.png\"", ""},
        {"\"\"", ""},
        {"42", ""},
        {"null", ""},
    };
    for (const auto& c : cases) {
        const std::string json =
            std::string("[{\"url\":\"http://s.example/\",\"favicon\":") + c.favicon + "}]";
        const auto stations = parseStations(json);
        ASSERT_TRUE(stations && stations->size() == 1u) << c.favicon;
        EXPECT_EQ((*stations)[0].favicon, c.kept) << c.favicon;
    }
}

TEST(StationList, StationsWithoutAPlayableAddressAreLeftOut) {
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://s.example/x",
                            "mms://s.example/x", "http://", "http://user:secret@s.example/",
                            "http://s.example/a b", "not an address", "http://s.example/\\u0001"}) {
        const std::string json = std::string("[{\"name\":\"x\",\"url\":\"") + url + "\"}]";
        const auto stations = parseStations(json);
        ASSERT_TRUE(stations) << url;
        EXPECT_TRUE(stations->empty()) << url;
    }
    const auto withNumber = parseStations("[{\"name\":\"x\",\"url\":7,\"url_resolved\":null}]");
    ASSERT_TRUE(withNumber);
    EXPECT_TRUE(withNumber->empty());
}

TEST(StationList, AnswersThatAreNoArrayOfStations) {
    const struct {
        const char* what;
        std::string json;
        bool array;
        std::size_t stations;
    } cases[] = {
        {"empty answer", "", false, 0},
        {"an HTML page", "<html><body>502 Bad Gateway</body></html>", false, 0},
        {"an object", "{\"name\":\"x\",\"url\":\"http://s.example/\"}", false, 0},
        {"cut short", "[{\"name\":\"x\",\"url\":\"http://s.ex", false, 0},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), false, 0},
        {"empty array", "[]", true, 0},
        {"no objects in it", "[1,\"two\",null,true,[{}]]", true, 0},
    };
    for (const auto& c : cases) {
        const auto stations = parseStations(c.json);
        EXPECT_EQ(stations.has_value(), c.array) << c.what;
        if (stations) {
            EXPECT_EQ(stations->size(), c.stations) << c.what;
        }
    }
}

TEST(StationList, AtMostTheLimitAndLongTextsAreCut) {
    std::string json = "[";
    for (int i = 0; i < 150; ++i)
        json += std::string(i ? "," : "") + "{\"name\":\"" + std::string(5000, 'n') +
                "\",\"url\":\"http://s.example/" + std::to_string(i) + "\"}";
    json += "]";
    const auto stations = parseStations(json);
    ASSERT_TRUE(stations);
    ASSERT_EQ(stations->size(), maxStations);
    EXPECT_EQ(stations->back().address, "http://s.example/99");
    EXPECT_LE(stations->front().name.size(), 200u);
}

TEST(StationList, CutsCountCharactersAndKeepEachWhole) {
    std::string cjk, greek;
    for (int i = 0; i < 300; ++i)
        cjk += "日", greek += "λ";
    EXPECT_EQ(programText(cjk, 200), cjk.substr(0, 200 * 3));
    EXPECT_EQ(programText(greek, 7), greek.substr(0, 7 * 2));
    EXPECT_EQ(programText("ab\xE6\x97", 3), "ab?"); // a character cut off by the sender
}

} // namespace
} // namespace directory
