// Text labels: plain, top-aligned, without margins.
#include "label.h"

namespace toolkit::detail {

Label::Label(int number, Align align) : number_(number) {
    setTextFormat(Qt::PlainText);
    setAlignment((align == Align::centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
}

} // namespace toolkit::detail
