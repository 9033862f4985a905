#pragma once
// The words and figures of the stand-in's status strip, as program text (UTF-8).
#include "failure_cause.h"

#include <string>
#include <string_view>

namespace webview {

enum class PlayerState { none, connecting, playing, stopped, error };

// "" for none (nothing loaded yet, or the page is still being looked at).
std::string stateText(PlayerState state);
// The title in ICY metadata ("StreamTitle='...';..."), bytes as the server sent them; "" when
// there is none.
std::string streamTitle(std::string_view metadata);
// m:ss, or h:mm:ss from an hour on; negative counts as 0.
std::string elapsedText(double seconds);
// The strip as one line: state, then ": " and the title when there is one, then two blanks and
// the elapsed time while playing.
std::string statusLine(PlayerState state, std::string_view title, std::string_view elapsed);
// The error state with its reason: "Ошибка: " and the reason.
std::string failureLine(std::string_view reason);
// A few words for the cause, short enough for the strip after "Ошибка: "; "" when unknown.
std::string causeWords(FailureCause cause);

} // namespace webview
