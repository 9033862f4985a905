// The list window: "Плейлист", its "Загрузить" and "Сохранить", the missing list file.
#include "controls.h"
#include "support.h"
#include "text/cp1251.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace webplayer {
namespace {

using ListTest = testing::ProgramTest;

struct Message {
    std::string title, text;
    toolkit::MessageIcon icon;
};

// Answers every message box and remembers what it said.
class MessageRecorder {
  public:
    MessageRecorder() {
        toolkit::replaceMessageBox([this](const toolkit::Text& title, const toolkit::Text& text,
                                          toolkit::MessageIcon icon) {
            messages.push_back({title, text, icon});
        });
    }
    ~MessageRecorder() { toolkit::replaceMessageBox({}); }
    std::vector<Message> messages;
};

// Answers the open-file dialog with one path ("" = cancelled) and remembers how it was asked.
class FileDialogAnswer {
  public:
    explicit FileDialogAnswer(std::string path) {
        toolkit::replaceFileDialog(
            [this, path](const toolkit::Text& title, const toolkit::Text& filter) {
                asked.push_back({title, filter});
                return path;
            });
    }
    ~FileDialogAnswer() { toolkit::replaceFileDialog({}); }
    std::vector<std::pair<std::string, std::string>> asked;
};

TEST_F(ListTest, PlaylistOpensTheListWindowWithTheFilesBytes) {
    testing::writeFile(listFile(), "Radio one http://a/\r\nRadio two\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    ASSERT_TRUE(toolkit::isWindowOpen(window::list));
    EXPECT_TRUE(toolkit::isWindowVisible(window::list));
    EXPECT_EQ(toolkit::clientWidth(window::list), 450);
    EXPECT_EQ(toolkit::clientHeight(window::list), 560);
    EXPECT_EQ(toolkit::text(control::listEditor), "Radio one http://a/\r\nRadio two\r\n");

    struct Expected {
        int number;
        toolkit::Rect rect;
    };
    for (const Expected& e : {Expected{62, {25, 108, 398, 381}}, Expected{63, {110, 520, 80, 15}},
                              Expected{64, {300, 520, 80, 15}}}) {
        const toolkit::Rect r = toolkit::controlRect(e.number);
        EXPECT_EQ(r.x, e.rect.x) << e.number;
        EXPECT_EQ(r.y, e.rect.y) << e.number;
        EXPECT_EQ(r.width, e.rect.width) << e.number;
        EXPECT_EQ(r.height, e.rect.height) << e.number;
    }
    EXPECT_EQ(toolkit::text(control::listLoad), text::cp("Загрузить"));
    EXPECT_EQ(toolkit::text(control::listSave), text::cp("Сохранить"));
    // The window shows its skin where no control stands.
    EXPECT_EQ(toolkit::grabPixel(window::list, 5, 5), toolkit::imagePixel(image::listSkin, 5, 5));
}

TEST_F(ListTest, PlaylistTextEndsAtTheFirstZeroByteAndKeepsRussianText) {
    testing::writeFile(listFile(), text::cp("Маяк\r\n") + std::string("\0hidden", 7));
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    EXPECT_EQ(toolkit::text(control::listEditor), text::cp("Маяк\r\n"));
}

TEST_F(ListTest, EmptyListFileOpensAnEmptyEditor) {
    testing::writeFile(listFile(), "");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    EXPECT_TRUE(toolkit::isWindowOpen(window::list));
    EXPECT_EQ(toolkit::text(control::listEditor), "");
}

TEST_F(ListTest, MissingListFileShowsItsMessageAndEndsTheProgram) {
    MessageRecorder recorder;
    EXPECT_EQ(click(control::playlist), Next::end);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "");
    EXPECT_EQ(recorder.messages[0].text, text::cp("Плейлист не обноружен!"));
    EXPECT_EQ(recorder.messages[0].icon, toolkit::MessageIcon::stop);
    EXPECT_FALSE(toolkit::isWindowOpen(window::list));
    EXPECT_FALSE(testing::fileExists(listFile()));
}

TEST_F(ListTest, LoadRebuildsTheChosenFileLineByLine) {
    struct Case {
        const char* what;
        std::string file, editor;
    };
    const Case cases[] = {
        {"LF only", "one\ntwo\n", "one\r\ntwo\r\n"},
        {"CR only", "one\rtwo\r", "one\r\ntwo\r\n"},
        {"no final break", "one\r\ntwo", "one\r\ntwo\r\n"},
        {"CR LF", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"empty lines kept", "one\n\n\ntwo\n", "one\r\n\r\n\r\ntwo\r\n"},
        {"Russian text", text::cp("Наше Радио\nМаяк"), text::cp("Наше Радио\r\nМаяк\r\n")},
    };
    testing::writeFile(listFile(), "list file\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string chosen = workFolder() + "chosen.txt";
        testing::writeFile(chosen, c.file);
        FileDialogAnswer answer(chosen);
        ASSERT_EQ(click(control::listLoad), Next::carryOn);
        ASSERT_EQ(answer.asked.size(), 1u);
        EXPECT_EQ(answer.asked[0].first, "Open File");
        EXPECT_EQ(answer.asked[0].second, text::cp("Все файлы|*.*"));
        EXPECT_EQ(toolkit::text(control::listEditor), c.editor);
        EXPECT_EQ(testing::readFile(listFile()), "list file\r\n"); // not written
    }
}

TEST_F(ListTest, CancelledOrUnreadableChoiceLeavesTheEditor) {
    testing::writeFile(listFile(), "kept\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    for (const std::string& answer : {std::string(), workFolder() + "missing.txt", workFolder()}) {
        FileDialogAnswer dialog(answer);
        ASSERT_EQ(click(control::listLoad), Next::carryOn);
        EXPECT_EQ(dialog.asked.size(), 1u);
        EXPECT_EQ(toolkit::text(control::listEditor), "kept\r\n") << answer;
    }
}

TEST_F(ListTest, SaveWritesTheTextAndOneLineBreakThenSaysSo) {
    testing::writeFile(listFile(), "");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    toolkit::setText(control::listEditor, "one\r\ntwo");
    MessageRecorder recorder;
    ASSERT_EQ(click(control::listSave), Next::carryOn);
    EXPECT_EQ(testing::readFile(listFile()), "one\r\ntwo\r\n");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "Ok");
    EXPECT_EQ(recorder.messages[0].text, text::cp("Фаил сохранен"));
    EXPECT_EQ(recorder.messages[0].icon, toolkit::MessageIcon::none);
}

TEST_F(ListTest, EverySaveCycleAddsOneEmptyLine) {
    testing::writeFile(listFile(), "one\r\ntwo\r\n");
    MessageRecorder recorder;
    std::string expected = "one\r\ntwo\r\n";
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_EQ(click(control::playlist), Next::carryOn);
        ASSERT_EQ(click(control::listSave), Next::carryOn);
        expected += "\r\n";
        EXPECT_EQ(testing::readFile(listFile()), expected) << cycle;
    }
    EXPECT_EQ(recorder.messages.size(), 3u);
}

TEST_F(ListTest, AShorterTextLeavesOnlyItself) {
    testing::writeFile(listFile(), std::string(5000, 'x') + "\r\nlong old list\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    toolkit::setText(control::listEditor, "short");
    MessageRecorder recorder;
    ASSERT_EQ(click(control::listSave), Next::carryOn);
    EXPECT_EQ(testing::readFile(listFile()), "short\r\n");
}

TEST_F(ListTest, AFailedSaveKeepsWhatWasThereAndClaimsNoSuccess) {
    testing::writeFile(listFile(), "old\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    toolkit::setText(control::listEditor, "new");
    // The list file turned into a folder meanwhile: it cannot be replaced.
    std::filesystem::remove(listFile());
    testing::makeFolder(listFile() + "/inside");
    MessageRecorder recorder;
    ASSERT_EQ(click(control::listSave), Next::carryOn);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(std::filesystem::is_directory(listFile() + "/inside"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(workFolder())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1); // no half-written helper file left behind
}

TEST_F(ListTest, PlaylistAgainShowsAFreshWindowUnsavedEditsGone) {
    testing::writeFile(listFile(), "saved\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    toolkit::setText(control::listEditor, "unsaved edit");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    EXPECT_EQ(toolkit::text(control::listEditor), "saved\r\n");
    EXPECT_EQ(testing::readFile(listFile()), "saved\r\n");
}

TEST_F(ListTest, ClosingTheListWindowLeavesThePlayerAlone) {
    testing::writeFile(listFile(), "x\r\n");
    ASSERT_EQ(click(41), Next::carryOn);
    const std::string page = playerPage();
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    toolkit::requestClose(window::list);
    toolkit::Event event;
    for (int tries = 0; tries < 100 && event.kind != toolkit::eventKind::close; ++tries)
        event = toolkit::waitEvent(20);
    ASSERT_EQ(event.kind, toolkit::eventKind::close);
    EXPECT_EQ(event.window, window::list);
    EXPECT_EQ(handleEvent(player, event), Next::carryOn);
    EXPECT_FALSE(toolkit::isWindowOpen(window::list));
    EXPECT_TRUE(toolkit::isWindowVisible(window::player));
    EXPECT_EQ(playerPage(), page);
    EXPECT_EQ(toolkit::text(control::addressEntry), "  http://127.0.0.1:8128/\"");
}

} // namespace
} // namespace webplayer
