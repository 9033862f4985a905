// One line of the program's text, with control characters shown as blanks.
#include "one_line_label.h"

#include "state.h"

namespace toolkit::detail {

void OneLineLabel::setProgramText(const Text& text) {
    if (text == text_ && !text_.empty()) return; // the same picture: nothing to convert or lay out
    text_ = text;
    Text shown = text;
    for (char& c : shown)
        if ((c > 0 && c < ' ') || c == '\x7F') c = ' ';
    setText(toQt(shown));
}

} // namespace toolkit::detail
