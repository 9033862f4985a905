#pragma once
// Image controls whose pictures change many times a second (a spectrum display is some forty
// of them, twenty times a second) are copied straight into their window's backing store and
// shown with one flush per window, instead of a widget repaint for each control.
namespace toolkit::detail {

class ImageView;

// Shows the view's new picture soon, together with every other picture changed meanwhile.
// Opaque controls stacked above the view keep their pixels. A view under a see-through
// control, or in a window whose backing store cannot take rows as they are, is repainted the
// ordinary way instead.
void showSoon(ImageView* view);

} // namespace toolkit::detail
