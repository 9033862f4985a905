#include "catalogue.h"

namespace streamplayer {

void openCatalogueWindow() {}
void catalogueRowChosen() {}

} // namespace streamplayer
