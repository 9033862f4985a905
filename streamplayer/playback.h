#pragma once
// The one open stream (currentStream) and the operations that replace and start it.
#include <cstdint>
#include <string>
#include <string_view>

namespace streamplayer {

// Frees the held stream, opens and starts the network stream, shows its address.
void startUrlStream(const std::string& url);
// startUrlStream for row `row` of list control `list`, unless the stream last started from that
// row, with that address, is the one held and it plays or is stalled: a click raises a selection
// change and then the click itself, and a second connection would cut the first.
void startRowStream(int list, int row, const std::string& url);
// Frees the held stream and opens the selected track list entry, then startFileStream.
void startSelectedFile();
// Starts the file stream just opened into currentStream and shows its length, title and
// folder; arms auto-advance.
void startFileStream();

// "m:s minute" from a length in seconds: minute of the hour and second of the minute, neither
// padded; a negative length gives "0:0 minute".
std::string totalTimeText(double seconds);
// artist + "   " + title + "   " + year from a 128-byte ID3v1 block; each field ends at its
// first zero byte.
std::string id3v1TitleText(std::string_view block);

} // namespace streamplayer
