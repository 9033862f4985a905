// The open-file dialog and message boxes, both modal; tests may answer them instead
// (dialog_answers.cpp).
#include "state.h"
#include "window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>

namespace toolkit::detail {
namespace {

// "label|pattern|label|pattern" in Qt's "label (patterns)" form; the dialog shows the labels
// alone, as the program wrote them. "*.*" means every file, also names without a dot.
QStringList qtFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (auto& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        }
        // Qt reads the patterns from the last parentheses, so a label may hold its own.
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

QWidget* frontWindow() {
    if (auto* active = QApplication::activeWindow()) return active;
    auto* last = findWindow(state().lastWindow);
    if (last && last->isVisible()) return last;
    for (auto& [number, window] : state().windows)
        if (window && window->isVisible()) return window;
    return nullptr;
}

Text runFileDialog(const Text& title, const Text& preset, const Text& filter) {
    QFileDialog dialog(frontWindow());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setWindowModality(Qt::ApplicationModal);
    // After the modes: each of them puts Qt's own title ("Open") into an untitled dialog.
    dialog.setWindowTitle(titleText(title));
    const QStringList filters = qtFilters(toQt(filter));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    if (!preset.empty()) {
        const QFileInfo info(toQt(preset));
        if (info.isDir())
            dialog.setDirectory(info.absoluteFilePath());
        else {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }
    const QString cwd = QDir::currentPath();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    QDir::setCurrent(cwd); // the program looks for its files where they were
    if (!accepted || dialog.selectedFiles().isEmpty()) return {};
    return fromQt(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::stop:
        return QMessageBox::Critical;
    case MessageIcon::question:
        return QMessageBox::Question;
    case MessageIcon::none:
        break;
    }
    return QMessageBox::NoIcon;
}

// Room that the title bar of a desktop takes beside the title: the window's icon and its
// buttons.
constexpr int titleBarExtras = 120;

// A box fits its text by itself; its title, which the window manager draws, also needs room.
void makeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || box.windowTitle().isEmpty()) return;
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true); // the usual title bar face, and the wider
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + titleBarExtras;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Runs a modal box; true when its Yes button was clicked.
bool runBox(const Text& title, const Text& text, MessageIcon icon,
            QMessageBox::StandardButtons buttons) {
    QMessageBox box(qtIcon(icon), titleText(title), toQt(text), buttons, frontWindow());
    box.setTextFormat(Qt::PlainText);
    makeRoomForTitle(box);
    box.setWindowModality(Qt::ApplicationModal);
    if (buttons & QMessageBox::No) {
        box.setDefaultButton(QMessageBox::No); // Enter alone does not answer a question Yes
        box.setEscapeButton(QMessageBox::No);
    }
    box.exec();
    return box.clickedButton() && box.clickedButton() == box.button(QMessageBox::Yes);
}

FileDialogAnswer fileAnswer() {
    std::lock_guard lock(state().answersMutex);
    return state().fileDialogAnswer;
}

MessageBoxAnswer boxAnswer() {
    std::lock_guard lock(state().answersMutex);
    return state().messageBoxAnswer;
}

QuestionAnswer questionAnswer() {
    std::lock_guard lock(state().answersMutex);
    return state().questionAnswer;
}

} // namespace
} // namespace toolkit::detail

namespace toolkit {
using namespace detail;

Text openFileDialog(const Text& title, const Text& preset, const Text& filter) {
    return onUi(Text{}, [&]() -> Text {
        if (auto answer = fileAnswer()) return answer(title, filter);
        return runFileDialog(title, preset, filter);
    });
}

void messageBox(const Text& title, const Text& text, MessageIcon icon) {
    callOnUi([&] {
        if (auto answer = boxAnswer()) return answer(title, text, icon);
        runBox(title, text, icon, QMessageBox::Ok);
    });
}

bool askYesNo(const Text& title, const Text& text, MessageIcon icon) {
    return onUi(false, [&] {
        if (auto answer = questionAnswer()) return answer(title, text, icon);
        return runBox(title, text, icon, QMessageBox::Yes | QMessageBox::No);
    });
}

} // namespace toolkit
