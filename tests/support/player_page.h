#pragma once
// The web player's player page as the tests and benchmarks write it for a view: its four fixed
// lines, the address line between the third and the fourth, every line ended with CR LF.
#include <string>

namespace radiotest {

inline const std::string pageHead =
    R"(<style type="text/css">.con{position: absolute; width:285px; height:72px;left:-1px; top:-50px;}</style><div class="con"><body style="margin:0px padding:0px">)";
inline const std::string pageObject =
    R"(<object width="285" height="72" classid="CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95">)";
inline const std::string pageParams =
    R"(<param name="ShowStatusBar" value="1" /><param name="FileName" value=")";
inline const std::string pageTail = "/></object></body></div>";

// The page's bytes around an address line.
inline std::string playerPage(const std::string& addressLine) {
    return pageHead + "\r\n" + pageObject + "\r\n" + pageParams + "\r\n" + addressLine + "\r\n" +
           pageTail + "\r\n";
}

} // namespace radiotest
