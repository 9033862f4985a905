#pragma once
// Image controls whose pictures change many times a second (a spectrum display is some forty
// of them, twenty times a second) are copied straight into their window's backing store and
// shown with one flush per window, instead of a widget repaint for each control.
#include <QRect>

#include <functional>

class QImage;

namespace toolkit::detail {

class ImageView;

// Shows the view's new picture soon, together with every other picture changed meanwhile;
// `changed` (control coordinates) holds every pixel that differs from what the view showed.
// Opaque controls stacked above the view keep their pixels. A view under a see-through
// control, or in a window whose backing store cannot take rows as they are, is repainted the
// ordinary way instead.
void showSoon(ImageView* view, const QRect& changed);
// Gives the view these pixels (its owner keeps them) and shows what changed soon.
void showPixels(ImageView* view, const QImage& pixels);
// Runs `work` (UI thread), then shows at once every picture it changed: one flush for a thread's
// whole round of changes, before that thread learns that they are done.
void showAfter(const std::function<void()>& work);

} // namespace toolkit::detail
