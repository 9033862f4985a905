#pragma once
// Why a station could not be played, where the stand-in can tell.
namespace webview {

enum class FailureCause {
    unknown,
    noAnswer, // no connection or no answer in time, or no such host
    refused,  // the connection was refused, or the server turned the request down
    notFound, // the server has nothing at that address
    notAudio, // an answer came, but nothing in it could be played
};

} // namespace webview
