#pragma once
// The player page: five lines that embed the media player with one address.
#include "state.h"

#include <optional>
#include <string>
#include <string_view>

namespace webplayer {

PageLines fixedPageLines();

// The page's bytes: the four fixed lines around the address line, each ended by CR LF.
std::string playerPage(const PageLines& lines, std::string_view addressLine);

// A typed address text as the address line. Every address text of the program ends with the
// quote that closes the FileName value; a typed one often has none, and then the value would run
// on into the page's last line and the player would find no address. So a text without any
// quote gets one at its end; a text that has one, or holds only blanks, stays as it is.
std::string typedAddressLine(std::string_view entryText);

// The address line (program text) as the page's bytes: cp1251, with each character that cp1251
// lacks as an HTML character reference ("&#x65E5;"), so the player gets the very address.
std::string pageAddressLine(std::string_view addressLine);

// The address line (program text) of a player page's bytes, as pageAddressLine wrote it;
// nothing when the bytes are no player page with these fixed lines.
std::optional<std::string> addressLineOf(const PageLines& lines, std::string_view pageBytes);

// Replaces "фаил.htm" in programFolder (the address line as pageAddressLine writes it). The new
// page is complete on disk before it takes the old one's place, so a reload never sees half a page.
// False when it could not be written (the old page then stays; text::lastReplaceFailure() says
// why).
bool writePlayerPage(std::string_view addressLine);

} // namespace webplayer
