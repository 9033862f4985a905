#include "pictures.h"
namespace skin {
Canvas catalogueHeader(const Fonts&) {
    return Canvas(450, 100, rgb(13, 13, 13));
}
Canvas aboutPicture(const Fonts&) {
    return Canvas(320, 320, rgb(0, 0, 0));
}
Canvas windowSkin(const Fonts&) {
    return Canvas(360, 400, rgb(200, 200, 200));
}
Canvas listSkin(const Fonts&) {
    return Canvas(450, 560, rgb(40, 40, 40));
}
} // namespace skin
