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

bool writePlayerPage(std::string_view addressLine) {
    const ProgramState& s = state();
    return text::replaceFile(s.programFolder + playerPageName(),
                             playerPage(s.page, pageAddressLine(addressLine)));
}

} // namespace webplayer
