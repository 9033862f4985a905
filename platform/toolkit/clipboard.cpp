// The desktop's clipboard, and on X11 its selection too, which a middle click pastes.
#include "state.h"

#include <QClipboard>
#include <QGuiApplication>

namespace toolkit {
using namespace detail;

void setClipboardText(const Text& text) {
    callOnUi([&] {
        auto* clipboard = QGuiApplication::clipboard();
        const QString shared = toQt(text);
        clipboard->setText(shared, QClipboard::Clipboard);
        if (clipboard->supportsSelection()) clipboard->setText(shared, QClipboard::Selection);
    });
}

Text clipboardText() {
    return onUi(Text{}, [] { return fromQt(QGuiApplication::clipboard()->text()); });
}

} // namespace toolkit
