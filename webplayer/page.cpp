#include "page.h"

#include "pages.h"
#include "state.h"
#include "text/characters.h"
#include "text/cp1251.h"
#include "text/native_files.h"

#include <cstdio>

namespace webplayer {

PageLines fixedPageLines() {
    return {
        R"(<style type="text/css">.con{position: absolute; width:285px; height:72px;left:-1px; top:-50px;}</style><div class="con"><body style="margin:0px padding:0px">)",
        R"(<object width="285" height="72" classid="CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95">)",
        R"(<param name="ShowStatusBar" value="1" /><param name="FileName" value=")",
        R"(/></object></body></div>)",
    };
}

std::string playerPage(const PageLines& lines, std::string_view addressLine) {
    std::string page;
    for (const std::string_view line :
         {std::string_view(lines.head), std::string_view(lines.object),
          std::string_view(lines.params), addressLine, std::string_view(lines.tail)}) {
        page += line;
        page += "\r\n";
    }
    return page;
}

std::string typedAddressLine(std::string_view entryText) {
    std::string line(entryText);
    const bool onlyBlanks = line.find_first_not_of(" \t") == std::string::npos;
    if (!onlyBlanks && line.find('"') == std::string::npos) line += '"';
    return line;
}

std::string pageAddressLine(std::string_view addressLine) {
    std::string bytes;
    bytes.reserve(addressLine.size());
    std::size_t pos = 0;
    while (pos < addressLine.size()) {
        char32_t c = 0;
        const bool wellFormed = text::nextCodePoint(addressLine, pos, c);
        const unsigned char byte = wellFormed ? text::codePointToCp1251(c) : '?';
        if (!wellFormed || byte != '?' || c == U'?') {
            bytes += static_cast<char>(byte);
            continue;
        }
        // The page is read as cp1251; a character it lacks goes as a character reference,
        // which the page's parser turns back into that very character.
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(c));
        bytes += reference;
    }
    return bytes;
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A reference as pageAddressLine writes one ("&#x65E5;") at pos: its character, pos then past
// it; nothing for anything else.
std::optional<char32_t> characterReference(std::string_view bytes, std::size_t& pos) {
    if (bytes.substr(pos, 3) != "&#x") return std::nullopt;
    char32_t c = 0;
    std::size_t at = pos + 3;
    for (; at < bytes.size() && at < pos + 9 && hexValue(bytes[at]) >= 0; ++at)
        c = c * 16 + static_cast<char32_t>(hexValue(bytes[at]));
    if (at == pos + 3 || at >= bytes.size() || bytes[at] != ';' || c > 0x10FFFF)
        return std::nullopt;
    pos = at + 1;
    return c;
}

} // namespace

std::optional<std::string> addressLineOf(const PageLines& lines, std::string_view pageBytes) {
    const std::string empty = playerPage(lines, "");
    const std::string tail = "\r\n" + lines.tail + "\r\n";
    const std::size_t lineStart = empty.size() - tail.size(); // where the address line begins
    if (pageBytes.size() < empty.size() ||
        pageBytes.substr(0, lineStart) != empty.substr(0, lineStart) ||
        pageBytes.substr(pageBytes.size() - tail.size()) != tail)
        return std::nullopt;
    const std::string_view bytes =
        pageBytes.substr(lineStart, pageBytes.size() - tail.size() - lineStart);
    if (bytes.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    std::string line;
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (const auto c = characterReference(bytes, pos))
            text::appendUtf8(line, *c);
        else
            line += text::cp1251ToUtf8(bytes.substr(pos++, 1));
    }
    return line;
}

bool writePlayerPage(std::string_view addressLine) {
    const ProgramState& s = state();
    return text::replaceFile(s.programFolder + playerPageName(),
                             playerPage(s.page, pageAddressLine(addressLine)));
}

} // namespace webplayer
