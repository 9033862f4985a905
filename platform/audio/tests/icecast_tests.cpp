// Against the real Icecast 2 that CTest starts on 127.0.0.1: the mount plays, and titles set
// through Icecast's admin interface reach the stream's metadata.
#include "audio/audio.h"
#include "icecast/icecast_fixture.h"
#include "support/http_client.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <array>

using audiotest::waitUntil;
namespace ice = radiotest::icecast;

namespace {

bool setIcecastTitle(const std::string& title, const std::string& charset = "") {
    std::string target = std::string("/admin/metadata?mount=") + ice::mount +
                         "&mode=updinfo&song=" + radiotest::urlEncode(title);
    if (!charset.empty()) target += "&charset=" + charset;
    return radiotest::httpGet(ice::host, ice::port, target, ice::admin).status == 200;
}

class Icecast : public ::testing::Test {
  protected:
    void SetUp() override {
        audio::initialise();
        audio::setConnectTimeout(5000);
    }
    void TearDown() override { audio::freeStream(handle_); }
    audio::Handle handle_ = 0;
};

TEST_F(Icecast, TheMountPlaysTheSine) {
    handle_ = audio::openUrl(ice::url());
    ASSERT_NE(handle_, 0u);
    ASSERT_TRUE(audio::play(handle_));
    ASSERT_TRUE(waitUntil(
        [&] { return audio::bytesToSeconds(handle_, audio::positionBytes(handle_)) > 0.3; }, 5000));
    EXPECT_EQ(audio::activityOf(handle_), audio::activity::playing);
    std::array<float, 1024> m{};
    ASSERT_TRUE(audio::fft2048(handle_, m.data()));
    const auto peak = std::max_element(m.begin(), m.end()) - m.begin();
    EXPECT_NEAR(static_cast<double>(peak), 440.0 / (44100.0 / 2048), 1.0);
}

// Icecast writes the playlist it makes for a mount as HTTP/1.0 without a length, its head and
// body in one segment, and closes.
TEST_F(Icecast, TheMountsOwnPlaylistPlaysTheMount) {
    handle_ = audio::openUrl(ice::url() + ".m3u");
    ASSERT_NE(handle_, 0u);
    ASSERT_TRUE(audio::play(handle_));
    EXPECT_TRUE(waitUntil(
        [&] { return audio::bytesToSeconds(handle_, audio::positionBytes(handle_)) > 0.3; }, 5000));
}

TEST_F(Icecast, AdminTitleUpdatesArriveAsMetadata) {
    handle_ = audio::openUrl(ice::url());
    ASSERT_NE(handle_, 0u);
    ASSERT_TRUE(audio::play(handle_));
    for (const std::string title : {"Loopback - First Song", "Loopback - Second Song"}) {
        ASSERT_TRUE(setIcecastTitle(title));
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto raw = audio::rawMetadata(handle_);
                return raw && raw->rfind("StreamTitle='" + title + "';", 0) == 0;
            },
            8000))
            << title;
    }
    // A title sent as UTF-8 reaches the program unchanged, whatever its script.
    const std::string utf8Title = "Кино - Beyoncé 日本の歌";
    ASSERT_TRUE(setIcecastTitle(utf8Title, "UTF-8"));
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto shown = audio::tags(handle_, audio::tagKind::meta);
            return shown && shown->rfind("StreamTitle='" + utf8Title + "';", 0) == 0;
        },
        8000));
}

} // namespace
