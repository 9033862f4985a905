// webplayer: the "FM radio" window; its station links play through a page in a web view.
#include "commands.h"
#include "folder.h"
#include "startup.h"

int main() {
    using namespace webplayer;
    initialisePlatform();
    WebPlayer player;
    startUp(player, programFilePath());
    runEventLoop(player);
    shutDown();
    endProcess();
}
