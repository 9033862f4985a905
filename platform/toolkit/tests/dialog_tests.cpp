// Dialogs: tests answer them, and the real ones give full paths and keep the working folder.
#include "fixture.h"

#include "text/cp1251.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace toolkit_test {
namespace {
using namespace toolkit;

using Dialogs = Toolkit;

// Runs `answer` on the first modal dialog of type D that comes up.
template <class D> void answerModal(std::function<void(D*)> answer) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start(10);
}

TEST_F(Dialogs, ReplacedFileDialogAnswers) {
    Text seenTitle, seenFilter;
    replaceFileDialog([&](const Text& title, const Text& filter) {
        seenTitle = title;
        seenFilter = filter;
        return Text("/tmp/song.mp3");
    });
    EXPECT_EQ(openFileDialog("Open File", "", text::cp("Все файлы|*.*")), "/tmp/song.mp3");
    EXPECT_EQ(seenTitle, "Open File");
    EXPECT_EQ(seenFilter, text::cp("Все файлы|*.*"));
}

TEST_F(Dialogs, ReplacedMessageBoxAnswers) {
    Text seenTitle, seenText;
    MessageIcon seenIcon = MessageIcon::none;
    replaceMessageBox([&](const Text& title, const Text& body, MessageIcon icon) {
        seenTitle = title;
        seenText = body;
        seenIcon = icon;
    });
    messageBox("", text::cp("Плейлист не обноружен!"), MessageIcon::stop);
    EXPECT_EQ(seenTitle, "");
    EXPECT_EQ(seenText, text::cp("Плейлист не обноружен!"));
    EXPECT_EQ(seenIcon, MessageIcon::stop);
}

TEST_F(Dialogs, RealFileDialogGivesTheFullPathAndKeepsTheWorkingFolder) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "toolkit_dialog";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "noextension") << "x";
    const QString before = QDir::currentPath();
    openPlain(0);
    QStringList filters;
    answerModal<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        dialog->setDirectory(QString::fromStdString(folder.string()));
        dialog->selectFile(QStringLiteral("noextension"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const Text chosen = openFileDialog("", "", "*.*|*.*");
    EXPECT_EQ(chosen, (folder / "noextension").string());
    EXPECT_EQ(QDir::currentPath(), before);
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].endsWith(QStringLiteral("(*)"))) << filters[0].toStdString();
}

TEST_F(Dialogs, CancelledFileDialogGivesEmptyText) {
    openPlain(0);
    answerModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(openFileDialog("Open File", "", "x|*.txt"), "");
}

TEST_F(Dialogs, RealMessageBoxShowsPlainTextAndOneButton) {
    openPlain(0);
    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    answerModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        box->accept();
    });
    messageBox("Ok", text::cp("Фаил сохранен"), MessageIcon::none);
    EXPECT_EQ(shown, QString::fromUtf8("Фаил сохранен"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, 1);
}

TEST_F(Dialogs, ReplacedQuestionBoxAnswers) {
    Text seenTitle, seenText;
    MessageIcon seenIcon = MessageIcon::none;
    replaceQuestionBox([&](const Text& title, const Text& body, MessageIcon icon) {
        seenTitle = title;
        seenText = body;
        seenIcon = icon;
        return true;
    });
    EXPECT_TRUE(askYesNo("", text::cp("Сохранить?"), MessageIcon::question));
    EXPECT_EQ(seenTitle, "");
    EXPECT_EQ(seenText, text::cp("Сохранить?"));
    EXPECT_EQ(seenIcon, MessageIcon::question);
}

TEST_F(Dialogs, RealQuestionBoxAnswersYesOnlyForItsYesButton) {
    struct Case {
        const char* what;
        std::function<void(QMessageBox*)> user;
        bool answer;
    };
    const Case cases[] = {
        {"Yes", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, true},
        {"No", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, false},
        {"closed", [](QMessageBox* box) { box->close(); }, false},
        {"Enter", [](QMessageBox* box) { box->defaultButton()->click(); }, false},
    };
    openPlain(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString shown;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        answerModal<QMessageBox>([&](QMessageBox* box) {
            shown = box->text();
            icon = box->icon();
            buttons = int(box->buttons().size());
            c.user(box);
        });
        EXPECT_EQ(askYesNo("", text::cp("Сохранить укороченным?"), MessageIcon::question),
                  c.answer);
        EXPECT_EQ(shown, QString::fromUtf8("Сохранить укороченным?"));
        EXPECT_EQ(icon, QMessageBox::Question);
        EXPECT_EQ(buttons, 2);
    }
}

} // namespace
} // namespace toolkit_test
