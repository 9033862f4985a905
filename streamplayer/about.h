#pragma once
// The About window (window 59) and the commands of its two links.
namespace streamplayer {

void openAboutWindow();
void siteLinkCommand();
void environmentLinkCommand();

} // namespace streamplayer
