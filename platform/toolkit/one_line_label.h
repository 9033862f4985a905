#pragma once
// The one-line text that labels and links show.
#include "toolkit.h"

#include <QLabel>

namespace toolkit::detail {

// A label of one line. Control characters in the program's text (from a tag or a stream title)
// show as blanks: a font draws them as boxes, and a line break would push the rest of a title
// out of the box. The program reads back the bytes it set.
class OneLineLabel : public QLabel {
  public:
    void setProgramText(const Text& text);
    const Text& programText() const { return text_; }

  private:
    Text text_;
};

} // namespace toolkit::detail
