#pragma once
// Our own scan converter: turns a QPainterPath into a coverage mask with 16 sub-rows per
// pixel and exact horizontal coverage. Pixel (x, y) is the square (x, y)-(x + 1, y + 1), so a
// rectangle on whole numbers covers its pixels exactly.
#include "canvas.h"

#include <QPainterPath>

namespace skin {

Mask rasterize(const QPainterPath& path, int width, int height);

} // namespace skin
