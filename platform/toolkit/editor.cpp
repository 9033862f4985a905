// Editors: the program's text in, Windows lines out; only the user's changes raise events.
#include "editor.h"

#include "state.h"

#include <QTextDocument>

namespace toolkit::detail {

Editor::Editor(int number) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QPlainTextEdit::textChanged, this, [this, number] {
        if (!programChange_) postControlEvent(number, eventType::selectionChange);
    });
}

void Editor::setProgramText(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    programChange_ = true;
    setPlainText(lines);
    programChange_ = false;
}

QString Editor::windowsText() const {
    // The raw text, not toPlainText: that one turns every no-break space into a blank. Its
    // separators between blocks (and the line breaks Shift+Enter types) end Windows lines.
    const QString raw = document()->toRawText();
    QString lines;
    lines.reserve(raw.size() + document()->blockCount());
    for (const QChar c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            lines += QStringLiteral("\r\n");
        else
            lines += c;
    }
    return lines;
}

} // namespace toolkit::detail
