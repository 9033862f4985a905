// Dialogs: tests answer them, and the real ones give full paths and keep the working folder.
#include "fixture.h"

#include "text/cp1251.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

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
    EXPECT_EQ(openFileDialog("Open File", "", std::string("Все файлы|*.*")), "/tmp/song.mp3");
    EXPECT_EQ(seenTitle, "Open File");
    EXPECT_EQ(seenFilter, std::string("Все файлы|*.*"));
}

TEST_F(Dialogs, ReplacedMessageBoxAnswers) {
    Text seenTitle, seenText;
    MessageIcon seenIcon = MessageIcon::none;
    replaceMessageBox([&](const Text& title, const Text& body, MessageIcon icon) {
        seenTitle = title;
        seenText = body;
        seenIcon = icon;
    });
    messageBox("", std::string("Плейлист не обноружен!"), MessageIcon::stop);
    EXPECT_EQ(seenTitle, "");
    EXPECT_EQ(seenText, std::string("Плейлист не обноружен!"));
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
        // Typed, as a user would: selectFile leaves a name field that has the focus alone, and
        // the folder's listing may not have come yet.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("noextension"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const Text chosen = openFileDialog("", "", "*.*|*.*");
    EXPECT_EQ(chosen, (folder / "noextension").string());
    EXPECT_EQ(QDir::currentPath(), before);
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].endsWith(QStringLiteral("(*)"))) << filters[0].toStdString();
}

// The title bar and the file-type list show the program's texts, nothing of Qt's own.
TEST_F(Dialogs, RealFileDialogShowsTheTitleAndFilterLabelsAsGiven) {
    struct Case {
        const char* title; // UTF-8
        const char* filter;
        QStringList labels;
    };
    const Case cases[] = {
        {"", "*.*|*.*", {"*.*"}},
        {"Open File", "Все файлы|*.*", {"Все файлы"}},
        {"", "Звук (mp3, wav)|*.mp3;*.wav|Все файлы|*.*", {"Звук (mp3, wav)", "Все файлы"}},
    };
    openPlain(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        QString title, platformTitle;
        QStringList labels;
        answerModal<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            platformTitle = dialog->windowHandle()->title();
            if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i)
                    labels << types->itemText(i);
            dialog->reject();
        });
        openFileDialog(std::string(c.title), "", std::string(c.filter));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(platformTitle, QString::fromUtf8(c.title));
        EXPECT_EQ(labels, c.labels);
    }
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
    messageBox("Ok", std::string("Фаил сохранен"), MessageIcon::none);
    EXPECT_EQ(shown, QString::fromUtf8("Фаил сохранен"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, 1);
}

// Empty stays empty, and the box is wide enough for the title a window manager draws beside
// its buttons as well as for the text.
TEST_F(Dialogs, RealMessageBoxHasTheTitleAsGivenAndRoomForIt) {
    struct Case {
        const char* title; // UTF-8
        const char* text;
        MessageIcon icon;
    };
    const Case cases[] = {
        {"", "Плейлист не обноружен!", MessageIcon::stop},
        {"Ok", "Фаил сохранен", MessageIcon::none},
        {"Заголовок намного длиннее, чем текст", "Да", MessageIcon::none},
    };
    openPlain(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QString title, platformTitle;
        int width = 0, titleWidth = 0, textWidth = 0;
        answerModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            platformTitle = box->windowHandle()->title();
            width = box->width();
            QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
            titleFont.setBold(true);
            titleWidth = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle());
            textWidth = box->fontMetrics().horizontalAdvance(box->text());
            box->accept();
        });
        messageBox(std::string(c.title), std::string(c.text), c.icon);
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(platformTitle, QString::fromUtf8(c.title));
        EXPECT_GT(width, textWidth);
        if (*c.title) {
            EXPECT_GE(width, titleWidth + 120);
        }
    }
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
    EXPECT_TRUE(askYesNo("", std::string("Сохранить?"), MessageIcon::question));
    EXPECT_EQ(seenTitle, "");
    EXPECT_EQ(seenText, std::string("Сохранить?"));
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
        EXPECT_EQ(askYesNo("", std::string("Сохранить укороченным?"), MessageIcon::question),
                  c.answer);
        EXPECT_EQ(shown, QString::fromUtf8("Сохранить укороченным?"));
        EXPECT_EQ(icon, QMessageBox::Question);
        EXPECT_EQ(buttons, 2);
    }
}

} // namespace
} // namespace toolkit_test
