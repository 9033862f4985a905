// The order of trying an address and the playlists it serves, and the bounds of that walk.
#include "playlist/walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Addresses = std::vector<std::string>;

// Everything the walk hands out, where each address named in `lists` serves that m3u body and
// every other address is a stream that fails.
Addresses walkThrough(const std::string& start,
                      const std::vector<std::pair<std::string, std::string>>& lists,
                      playlist::Limits limits = {}) {
    playlist::Walk walk(start, limits);
    Addresses tried;
    while (auto step = walk.next()) {
        tried.push_back(step->address);
        for (const auto& [address, body] : lists)
            if (address == step->address) walk.expand(address, playlist::Kind::m3u, body);
    }
    return tried;
}

TEST(Walk, TriesTheAddressThenItsEntriesInOrder) {
    EXPECT_EQ(walkThrough("http://h/a.m3u", {{"http://h/a.m3u", "http://s/1\nhttp://s/2\n"}}),
              (Addresses{"http://h/a.m3u", "http://s/1", "http://s/2"}));
}

TEST(Walk, ANestedPlaylistIsTriedInItsPlaceBeforeTheRest) {
    EXPECT_EQ(
        walkThrough("http://h/a.m3u", {{"http://h/a.m3u", "b.m3u\nhttp://s/3\n"},
                                       {"http://h/b.m3u", "http://s/1\nhttp://s/2\n"}}),
        (Addresses{"http://h/a.m3u", "http://h/b.m3u", "http://s/1", "http://s/2", "http://s/3"}));
}

TEST(Walk, APlaylistNamingItselfOrItsParentEndsTheWalk) {
    EXPECT_EQ(walkThrough("http://h/a.m3u", {{"http://h/a.m3u", "http://h/a.m3u\n"}}),
              Addresses{"http://h/a.m3u"});
    EXPECT_EQ(walkThrough("http://h/a.m3u",
                          {{"http://h/a.m3u", "b.m3u\n"}, {"http://h/b.m3u", "a.m3u\nb.m3u\n"}}),
              (Addresses{"http://h/a.m3u", "http://h/b.m3u"}));
}

TEST(Walk, TheAddressARedirectLedToCountsAsSeen) {
    playlist::Walk walk("http://h/");
    ASSERT_TRUE(walk.next());
    walk.expand("http://h/listen.m3u", playlist::Kind::m3u, "listen.m3u\nhttp://s/1\n");
    auto step = walk.next();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->address, "http://s/1");
    EXPECT_EQ(step->depth, 1);
    EXPECT_FALSE(walk.next());
}

TEST(Walk, PlaylistsBelowTheDeepestLevelAddNothing) {
    // Each list names a deeper one; the chain is cut at the depth limit.
    std::vector<std::pair<std::string, std::string>> chain;
    for (int i = 0; i < 10; ++i)
        chain.emplace_back("http://h/" + std::to_string(i), std::to_string(i + 1) + "\n");
    playlist::Limits limits;
    limits.maxDepth = 3;
    EXPECT_EQ(walkThrough("http://h/0", chain, limits),
              (Addresses{"http://h/0", "http://h/1", "http://h/2", "http://h/3"}));
}

TEST(Walk, EntriesAndTriesAreBounded) {
    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += "http://s/" + std::to_string(i) + "\n";
    playlist::Limits limits;
    limits.maxEntries = 5;
    EXPECT_EQ(walkThrough("http://h/a", {{"http://h/a", many}}, limits).size(), 1u + 5u);
    limits.maxEntries = 1000;
    limits.maxTries = 7;
    EXPECT_EQ(walkThrough("http://h/a", {{"http://h/a", many}}, limits).size(), 7u);
}

TEST(Walk, EntriesOfOtherSchemesAndRepeatsArePassedOver) {
    EXPECT_EQ(walkThrough("http://h/a", {{"http://h/a", "file:///etc/hostname\nhttp://s/1\n"
                                                        "http://s/1\nftp://s/2\n"}}),
              (Addresses{"http://h/a", "http://s/1"}));
}

TEST(WholeLines, ACutBodyLosesItsLastPartialLine) {
    EXPECT_EQ(playlist::wholeLines("http://s/1\nhttp://s/2", false), "http://s/1\nhttp://s/2");
    EXPECT_EQ(playlist::wholeLines("http://s/1\nhttp://s/2", true), "http://s/1\n");
    EXPECT_EQ(playlist::wholeLines("http://s/1", true), "");
}

} // namespace
