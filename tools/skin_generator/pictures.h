#pragma once
// The five skin pictures of the two players, drawn from scratch.
#include "canvas.h"
#include "text.h"

namespace skin {

struct Fonts {
    Font sans{fontFile("DejaVuSans.ttf")};
    Font sansBold{fontFile("DejaVuSans-Bold.ttf")};
    Font sansLight{fontFile("DejaVuSans-ExtraLight.ttf")};
    Font condensed{fontFile("DejaVuSansCondensed.ttf")};
    Font condensedBold{fontFile("DejaVuSansCondensed-Bold.ttf")};
    Font serifBold{fontFile("DejaVuSerif-Bold.ttf")};
};

Canvas playerSkin(const Fonts& fonts);      // 410 x 600
Canvas catalogueHeader(const Fonts& fonts); // 450 x 100
Canvas aboutPicture(const Fonts& fonts);    // 320 x 320
Canvas windowSkin(const Fonts& fonts);      // 360 x 400
Canvas listSkin(const Fonts& fonts);        // 450 x 560

} // namespace skin
