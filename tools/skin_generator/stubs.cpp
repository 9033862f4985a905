/*
 * Returns both skins as bare canvases and leaves the fonts unused.
 */
#include "pictures.h"
namespace skin {
Canvas windowSkin(const Fonts&) {
    return Canvas(360, 400, rgb(200, 200, 200));
}
Canvas listSkin(const Fonts&) {
    return Canvas(450, 560, rgb(40, 40, 40));
}
} // namespace skin
