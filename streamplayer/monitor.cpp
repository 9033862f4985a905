#include "monitor.h"

namespace streamplayer {

void monitorThread(int) {}
void runMonitorCycle(float*) {}
void drawBar(float) {}
void drawLevelStrip(std::uint32_t) {}
bool titleFromMetadata(const std::string&, std::string&) {
    return false;
}
std::string elapsedText(int) {
    return {};
}

} // namespace streamplayer
