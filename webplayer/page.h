#pragma once
// The player page: five lines that embed the media player with one address.
#include "state.h"

#include <string>
#include <string_view>

namespace webplayer {

PageLines fixedPageLines();

// The page's bytes: the four fixed lines around the address line, each ended by CR LF.
std::string playerPage(const PageLines& lines, std::string_view addressLine);

// Replaces "фаил.htm" in programFolder. The new page is complete on disk before it takes the
// old one's place, so a reload never sees half a page. False when it could not be written
// (the old page then stays; text::lastReplaceFailure() says why).
bool writePlayerPage(std::string_view addressLine);

} // namespace webplayer
