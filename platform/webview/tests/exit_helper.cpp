// A process that plays a station in a player view and ends as the web player ends:
//   webview_exit_helper <page folder> <stream url> released|alive|connecting
// "released" releases everything first; "alive" leaves the window and its views to the exit;
// "connecting" ends while the station is still being connected to.
#include "text/cp1251.h"
#include "text/native_files.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    std::string folder = std::string(argv[1]) + "/";
    std::string page = "<object classid=\"CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95\">"
                       "<param name=\"FileName\" value=\"\r\n  " +
                       std::string(argv[2]) + "\"\r\n/></object>\r\n";
    if (!text::replaceFile(folder + std::string("фаил.htm"), page)) return 3;
    webview::prepareWebEngine();
    toolkit::initialise();
    toolkit::openWindow(0, 0, 0, 360, 400, "FM radio", 0x10CA0001);
    webview::createWebView(332, 24, 23, 312, 80, "file://localhost/" + folder + "none.htm");
    webview::createWebView(333, 35, 108, 282, 21,
                           "file://localhost/" + folder + std::string("фаил.htm"));
    toolkit::showWindow(0);
    std::string how = argv[3];
    if (how == "connecting") {
        if (!webview::waitUntilLoaded(333, 20000)) return 4;
        toolkit::serveWithoutInput(300);
        return webview::playerStatus(333) == std::string("Подключение...") ? 0 : 5;
    }
    if (!webview::waitForPlayer(333, 20000) || !webview::playingStream(333)) return 4;
    toolkit::serveWithoutInput(300);
    if (how == "released") toolkit::releaseAll();
    return 0;
}
