#include "about.h"

namespace streamplayer {

void openAboutWindow() {}
void siteLinkCommand() {}
void environmentLinkCommand() {}

} // namespace streamplayer
