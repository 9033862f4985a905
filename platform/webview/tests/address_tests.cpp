// The player's FileName value as a stream address, and the status strip's texts.
#include "text/characters.h"
#include "text/cp1251.h"
#include "webview/status_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileNameValue, LeadingLineBreakAndBlanksAreDropped) {
    // The stream opener trims the value as text::trimmed does.
    EXPECT_EQ(text::trimmed("\n  http://h:8000/x.mp3"), "http://h:8000/x.mp3");
    EXPECT_EQ(text::trimmed("\r\n\t http://h/ \r\n"), "http://h/");
    EXPECT_EQ(text::trimmed("  \n "), "");
}

TEST(StatusStrip, TitleFromIcyMetadata) {
    EXPECT_EQ(webview::streamTitle("StreamTitle='Artist - Song';StreamUrl='';"), "Artist - Song");
    EXPECT_EQ(webview::streamTitle("StreamTitle='It's here';"), "It's here");
    EXPECT_EQ(webview::streamTitle(std::string("StreamTitle='A';\0\0\0", 19)), "A");
    EXPECT_EQ(webview::streamTitle("StreamUrl='x';"), "");
    EXPECT_EQ(webview::streamTitle("StreamTitle='cut"), "cut");
}

TEST(StatusStrip, ElapsedTime) {
    EXPECT_EQ(webview::elapsedText(0), "0:00");
    EXPECT_EQ(webview::elapsedText(59.9), "0:59");
    EXPECT_EQ(webview::elapsedText(61), "1:01");
    EXPECT_EQ(webview::elapsedText(3725), "1:02:05");
    EXPECT_EQ(webview::elapsedText(-3), "0:00");
}

TEST(StatusStrip, LineBeginsWithTheState) {
    using webview::PlayerState;
    EXPECT_EQ(webview::statusLine(PlayerState::none, "", ""), "");
    EXPECT_EQ(webview::statusLine(PlayerState::connecting, "", ""), std::string("Подключение..."));
    EXPECT_EQ(webview::statusLine(PlayerState::playing, "Song", "0:05"),
              std::string("Воспроизведение: Song  0:05"));
    EXPECT_EQ(webview::statusLine(PlayerState::stopped, "", "0:05"), std::string("Остановлено"));
    EXPECT_EQ(webview::statusLine(PlayerState::error, "", ""), std::string("Ошибка"));
}
