// Entry addresses as playlists give them, against the address the playlist came from.
#include "playlist/entry_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct EntryCase {
    const char* name;
    std::string base;
    std::string entry;
    std::optional<std::string> expected;
};

// Printed by name, so that the test's name stays the same from one build to the next.
void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.name;
}

class EntryAddresses : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryAddresses, ResolveAsALinkWould) {
    const auto& c = GetParam();
    EXPECT_EQ(playlist::entryAddress(c.base, c.entry), c.expected);
}

const std::string base = "http://h:8000/lists/radio.m3u?id=7";

const EntryCase entryCases[] = {
    {"absolute", base, "http://s/live", "http://s/live"},
    {"absolute_scheme_lowered", base, "HTTPS://s/live", "https://s/live"},
    {"mms_kept_for_the_engine", base, "mms://s/europa?WMContentBitrate=150000",
     "mms://s/europa?WMContentBitrate=150000"},
    {"relative_file", base, "live.mp3", "http://h:8000/lists/live.mp3"},
    {"relative_parent", base, "../streams/./a.mp3", "http://h:8000/streams/a.mp3"},
    {"above_the_root_stays_at_the_root", base, "../../../a", "http://h:8000/a"},
    {"absolute_path", base, "/live", "http://h:8000/live"},
    {"network_path", base, "//other:9000/x", "http://other:9000/x"},
    {"query_only", base, "?id=8", "http://h:8000/lists/radio.m3u?id=8"},
    {"fragment_dropped", base, "a.mp3#t=10", "http://h:8000/lists/a.mp3"},
    {"blanks_and_letters_encoded", base, "http://s/my radio/\xD1\x80",
     "http://s/my%20radio/%D1%80"},
    {"percent_kept", base, "http://s/a%20b", "http://s/a%20b"},
    {"typed_base_encoded_too", "http://h/\xF0\xEE\xEA radio/list.m3u", "live",
     "http://h/%F0%EE%EA%20radio/live"},
    {"query_only_against_a_base_with_dots", "http://h/a/./b/../list.m3u", "?id=8",
     "http://h/a/list.m3u?id=8"},
    {"file_scheme", base, "file:///etc/hostname", std::nullopt},
    {"windows_path", base, "C:\\Music\\song.mp3", std::nullopt},
    {"other_protocol", base, "rtmp://s/live", std::nullopt},
    {"javascript", base, "javascript:alert(1)", std::nullopt},
    {"no_host", base, "http:///live", std::nullopt},
    {"user_only_no_host", base, "http://user@/live", std::nullopt},
    {"relative_against_a_base_without_host", "file:///tmp/x.m3u", "live.mp3", std::nullopt},
    {"empty_entry_is_the_list_itself", base, "", base},
};

INSTANTIATE_TEST_SUITE_P(Entries, EntryAddresses, testing::ValuesIn(entryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Schemes, OnlyStreamSchemesAreOpened) {
    EXPECT_EQ(playlist::schemeOf("MMS://h/x"), "mms");
    EXPECT_EQ(playlist::schemeOf("/just/a/path"), "");
    for (const char* scheme : {"http", "https", "mms", "mmsh", "mmst"})
        EXPECT_TRUE(playlist::isStreamScheme(scheme)) << scheme;
    for (const char* scheme : {"file", "ftp", "data", "concat", "subfile", ""})
        EXPECT_FALSE(playlist::isStreamScheme(scheme)) << scheme;
}

} // namespace
