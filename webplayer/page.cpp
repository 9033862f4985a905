#include "page.h"

#include "pages.h"
#include "state.h"
#include "text/native_files.h"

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

bool writePlayerPage(std::string_view addressLine) {
    const ProgramState& s = state();
    return text::replaceFile(s.programFolder + playerPageName(), playerPage(s.page, addressLine));
}

} // namespace webplayer
