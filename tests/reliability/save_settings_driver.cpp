// Saves "vol.pcs" in the working directory over and over, as every close of a player window
// does, alternating two sets of values (see save_drivers.h).
#include "save_drivers.h"

#include "settings.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

void save(bool second) {
    using namespace streamplayer;
    openSettings(settingsFileName);
    writeSetting(volumeKey(), second ? "22" : "11");
    // A long path, so that the file takes a while to write.
    writeSetting(pathKey(),
                 "/music/" + std::string(second ? 300000 : 200000, second ? 'b' : 'a') + ".mp3");
    writeSetting(positionKey(), second ? "7" : "-1");
    closeSettings();
}

void keepAs(const std::string& name) {
    std::filesystem::copy_file(streamplayer::settingsFileName, name,
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || ::chdir(argv[1]) != 0) return 2;
    save(false);
    keepAs(reliability::expectedFirst);
    save(true);
    keepAs(reliability::expectedSecond);
    if (reliability::temporaryLeftBeside(streamplayer::settingsFileName))
        return reliability::staleTemporaryExit;
    std::fputs(reliability::readyLine, stdout);
    std::fflush(stdout);
    for (bool second = false;; second = !second)
        save(second);
}
