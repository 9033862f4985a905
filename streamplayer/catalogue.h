#pragma once
// The station catalogue window (window 60) and its list's command (control 0).
namespace streamplayer {

void openCatalogueWindow();
void catalogueRowChosen();

} // namespace streamplayer
