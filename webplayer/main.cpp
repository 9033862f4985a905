// webplayer: the "FM radio" window; its station links play through a page in a web view.
#include "commands.h"
#include "folder.h"
#include "media_control.h"
#include "startup.h"
#include "text/native_files.h"

int main() {
    using namespace webplayer;
    initialisePlatform();
    WebPlayer player;
    startUp(player, text::programFilePath());
    {
        // Media keys answer while the window is there.
        const auto mediaControl = startMediaControl();
        runEventLoop(player);
    }
    shutDown();
    endProcess();
}
