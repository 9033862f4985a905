// The list window: "Плейлист", its "Загрузить" and "Сохранить", the missing list file and
// files too large to take.
#include "controls.h"
#include "listwindow.h"
#include "support.h"
#include "text/cp1251.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>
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
    EXPECT_EQ(toolkit::text(control::listLoad), std::string("Загрузить"));
    EXPECT_EQ(toolkit::text(control::listSave), std::string("Сохранить"));
    // The window shows its skin where no control stands.
    EXPECT_EQ(toolkit::grabPixel(window::list, 5, 5), toolkit::imagePixel(image::listSkin, 5, 5));
}

TEST_F(ListTest, PlaylistTextEndsAtTheFirstZeroByteAndKeepsRussianText) {
    testing::writeFile(listFile(), text::cp("Маяк\r\n") + std::string("\0hidden", 7));
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    EXPECT_EQ(toolkit::text(control::listEditor), std::string("Маяк\r\n"));
}

TEST_F(ListTest, EmptyListFileOpensAnEmptyEditor) {
    testing::writeFile(listFile(), "");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    EXPECT_TRUE(toolkit::isWindowOpen(window::list));
    EXPECT_EQ(toolkit::text(control::listEditor), "");
}

TEST_F(ListTest, MissingListFileShowsItsMessageThenAnEmptyListThatSaveCreates) {
    MessageRecorder recorder;
    EXPECT_EQ(click(control::playlist), Next::carryOn);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "");
    EXPECT_EQ(recorder.messages[0].text, std::string("Плейлист не обноружен!"));
    EXPECT_EQ(recorder.messages[0].icon, toolkit::MessageIcon::stop);
    ASSERT_TRUE(toolkit::isWindowOpen(window::list));
    EXPECT_TRUE(toolkit::isWindowVisible(window::player));
    EXPECT_EQ(toolkit::text(control::listEditor), "");
    EXPECT_FALSE(testing::fileExists(listFile()));

    toolkit::setText(control::listEditor, std::string("Маяк http://a/"));
    ASSERT_EQ(click(control::listSave), Next::carryOn);
    EXPECT_EQ(testing::readFile(listFile()), text::cp("Маяк http://a/\r\n"));
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].text, std::string("Фаил сохранен"));
}

// A list file there but not readable: no empty window that a save would put over it.
TEST_F(ListTest, AListFileThatCannotBeReadIsNotOpenedEmpty) {
    testing::makeFolder(listFile() + "/inside");
    MessageRecorder recorder;
    EXPECT_EQ(click(control::playlist), Next::carryOn);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, std::string("Плейлист не обноружен!"));
    EXPECT_FALSE(toolkit::isWindowOpen(window::list));
    EXPECT_TRUE(std::filesystem::is_directory(listFile() + "/inside"));
}

// A file of this size that holds no data blocks: large at no cost.
void makeSparse(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

void expectRefusedAsTooLarge(const MessageRecorder& recorder) {
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "");
    EXPECT_EQ(recorder.messages[0].text, std::string("Фаил не загружен: больше 1 МБ"));
    EXPECT_EQ(recorder.messages[0].icon, toolkit::MessageIcon::stop);
}

const off_t largeSizes[] = {(1 << 20) + 1, off_t(300) << 20, off_t(1) << 40};

TEST_F(ListTest, ALargeListFileIsRefusedUnreadAndKept) {
    for (const off_t size : largeSizes) {
        SCOPED_TRACE(size);
        makeSparse(listFile(), size);
        MessageRecorder recorder;
        EXPECT_EQ(click(control::playlist), Next::carryOn);
        expectRefusedAsTooLarge(recorder);
        EXPECT_FALSE(toolkit::isWindowOpen(window::list));
        EXPECT_EQ(std::filesystem::file_size(listFile()), std::uintmax_t(size));
    }
}

TEST_F(ListTest, ALargeChosenFileIsRefusedAndTheEditorKeepsItsText) {
    testing::writeFile(listFile(), "kept\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    const std::string chosen = workFolder() + "large.txt";
    for (const off_t size : largeSizes) {
        SCOPED_TRACE(size);
        makeSparse(chosen, size);
        FileDialogAnswer answer(chosen);
        MessageRecorder recorder;
        ASSERT_EQ(click(control::listLoad), Next::carryOn);
        expectRefusedAsTooLarge(recorder);
        EXPECT_EQ(toolkit::text(control::listEditor), "kept\r\n");
    }
    // Saving over a list file that grew large meanwhile is the user's word, without a look.
    makeSparse(listFile(), off_t(300) << 20);
    MessageRecorder recorder;
    ASSERT_EQ(click(control::listSave), Next::carryOn);
    EXPECT_EQ(testing::readFile(listFile()), "kept\r\n\r\n");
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
        {"Russian text", text::cp("Наше Радио\nМаяк"), std::string("Наше Радио\r\nМаяк\r\n")},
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
        EXPECT_EQ(answer.asked[0].second, std::string("Все файлы|*.*"));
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
    EXPECT_EQ(recorder.messages[0].text, std::string("Фаил сохранен"));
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

int entriesIn(const std::string& folder) {
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    return entries;
}

void expectOneFailureMessage(const MessageRecorder& recorder, const std::string& reason) {
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "");
    EXPECT_EQ(recorder.messages[0].text, std::string("Фаил не сохранен: ") + std::string(reason));
    EXPECT_EQ(recorder.messages[0].icon, toolkit::MessageIcon::stop);
}

TEST_F(ListTest, AFailedSaveKeepsWhatWasThereAndSaysWhy) {
    testing::writeFile(listFile(), "old\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    toolkit::setText(control::listEditor, "new");
    // The list file turned into a folder meanwhile: it cannot be replaced.
    std::filesystem::remove(listFile());
    testing::makeFolder(listFile() + "/inside");
    MessageRecorder recorder;
    ASSERT_EQ(click(control::listSave), Next::carryOn);
    expectOneFailureMessage(recorder, "ошибка записи");
    EXPECT_TRUE(std::filesystem::is_directory(listFile() + "/inside"));
    EXPECT_EQ(entriesIn(workFolder()), 1); // no half-written helper file left behind
}

TEST_F(ListTest, AReadOnlyListIsNotSavedAndTheMessageSaysWhy) {
    testing::writeFile(listFile(), "old\r\n");
    std::filesystem::permissions(listFile(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    toolkit::setText(control::listEditor, "new");
    MessageRecorder recorder;
    ASSERT_EQ(click(control::listSave), Next::carryOn);
    expectOneFailureMessage(recorder, "только для чтения");
    EXPECT_EQ(testing::readFile(listFile()), "old\r\n");
}

// The working directory on a tmpfs of 64 KB of its own, for a real full disk; the test is
// skipped where mounting is not allowed.
class FullDisk {
  public:
    explicit FullDisk(const std::string& mountPoint) : mountPoint_(mountPoint) {
        testing::makeFolder(mountPoint_);
        if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=64k") != 0) {
            reason_ = std::strerror(errno);
            return;
        }
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(mountPoint_);
    }
    ~FullDisk() {
        if (previous_.empty()) return;
        std::filesystem::current_path(previous_);
        ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool mounted() const { return !previous_.empty(); }
    const std::string& reason() const { return reason_; }

    // Takes every free block.
    void fill() const {
        const int fd = ::open((mountPoint_ + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

  private:
    std::string mountPoint_;
    std::filesystem::path previous_;
    std::string reason_;
};

TEST_F(ListTest, ASaveOnAFullDiskKeepsTheOldListAndSaysTheDiskIsFull) {
    const std::string folder = workFolder() + "small/";
    FullDisk disk(folder);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.reason();
    const std::string list = folder + "список.txt"; // the list file, in the working directory
    const std::string oldList = text::cp("Маяк http://a/\r\n");
    testing::writeFile(list, oldList);
    MessageRecorder recorder;
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    disk.fill();
    toolkit::setText(control::listEditor, std::string(20000, 'n'));
    ASSERT_EQ(click(control::listSave), Next::carryOn);
    expectOneFailureMessage(recorder, "диск полон");
    EXPECT_EQ(testing::readFile(list), oldList);
    EXPECT_EQ(entriesIn(folder), 2); // the list and the filler, no half-written helper file
}

// Every byte from 0x01 to 0xFF, in order.
std::string everyByte() {
    std::string bytes;
    for (int b = 1; b <= 0xFF; ++b)
        bytes += char(b);
    return bytes;
}

// The same with each lone CR and LF made the editor's line break.
std::string everyByteOnEditorLines() {
    std::string bytes;
    for (int b = 1; b <= 0xFF; ++b)
        bytes += b == '\r' || b == '\n' ? std::string("\r\n") : std::string(1, char(b));
    return bytes;
}

TEST_F(ListTest, SaveWritesBackEveryBytePlaylistLoaded) {
    struct Case {
        const char* what;
        std::string file, saved;
    };
    const Case cases[] = {
        {"bytes 0x01-0xFF", everyByte(), everyByteOnEditorLines() + "\r\n"},
        {"every byte on CR LF lines", everyByte() + "\r\n" + everyByte() + "\r\n",
         everyByteOnEditorLines() + "\r\n" + everyByteOnEditorLines() + "\r\n\r\n"},
        {"no-break spaces", "\xA0\xA0\xA0\xA0 x \xA0\r\n\xA0\r\n",
         "\xA0\xA0\xA0\xA0 x \xA0\r\n\xA0\r\n\r\n"},
        {"a UTF-8 list", "\xD0\xA0\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBE \xD0\xA0\r\n",
         "\xD0\xA0\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBE \xD0\xA0\r\n\r\n"},
        {"cp1251 Russian", text::cp("Наше Радио\r\nРетро FM"),
         text::cp("Наше Радио\r\nРетро FM\r\n")},
        {"CR only", "one\rtwo\r", "one\r\ntwo\r\n\r\n"},
        {"LF only", "one\ntwo\n", "one\r\ntwo\r\n\r\n"},
        {"mixed", "a\r\nb\nc\rd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n"},
        {"blanks and tabs", "\t  x\t \r\n   ", "\t  x\t \r\n   \r\n"},
    };
    MessageRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::writeFile(listFile(), c.file);
        ASSERT_EQ(click(control::playlist), Next::carryOn);
        ASSERT_EQ(click(control::listSave), Next::carryOn);
        EXPECT_EQ(testing::readFile(listFile()), c.saved);
    }
    EXPECT_EQ(recorder.messages.size(), std::size(cases));
}

// Answers every Yes/No question with one answer and remembers what was asked.
class QuestionRecorder {
  public:
    explicit QuestionRecorder(bool answer) {
        toolkit::replaceQuestionBox([this, answer](const toolkit::Text& title,
                                                   const toolkit::Text& text,
                                                   toolkit::MessageIcon icon) {
            questions.push_back({title, text, icon});
            return answer;
        });
    }
    ~QuestionRecorder() { toolkit::replaceQuestionBox({}); }
    std::vector<Message> questions;
};

// Some 64 KB of binary data with zero bytes in it.
std::string binaryList() {
    std::string bytes;
    std::uint32_t x = 12345;
    while (bytes.size() < 65536) {
        x = x * 1664525u + 1013904223u;
        bytes += char(x >> 24);
    }
    bytes[70] = '\0';
    return bytes;
}

TEST_F(ListTest, SaveOverAListCutAtAZeroByteAsksFirst) {
    struct Case {
        const char* what;
        std::string file;
        bool answer;
    };
    const std::string head = text::cp("Маяк\r\n");
    const Case cases[] = {
        {"No keeps the file", head + std::string("\0hidden\r\n", 9), false},
        {"Yes saves the cut list", head + std::string("\0hidden\r\n", 9), true},
        {"a zero byte last", head + std::string("\0", 1), true},
        {"a 64 KB binary list, No", binaryList(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::writeFile(listFile(), c.file);
        ASSERT_EQ(click(control::playlist), Next::carryOn);
        const std::string editor = toolkit::text(control::listEditor);
        QuestionRecorder question(c.answer);
        MessageRecorder recorder;
        ASSERT_EQ(click(control::listSave), Next::carryOn);
        ASSERT_EQ(question.questions.size(), 1u);
        EXPECT_EQ(question.questions[0].title, "");
        EXPECT_EQ(question.questions[0].text,
                  std::string("Список обрезан на нулевом байте. Сохранить укороченным?"));
        EXPECT_EQ(question.questions[0].icon, toolkit::MessageIcon::question);
        if (c.answer) {
            EXPECT_EQ(testing::readFile(listFile()), listFileBytes(editor + "\r\n"));
            ASSERT_EQ(recorder.messages.size(), 1u);
            EXPECT_EQ(recorder.messages[0].text, std::string("Фаил сохранен"));
        } else {
            EXPECT_EQ(testing::readFile(listFile()), c.file);
            EXPECT_TRUE(recorder.messages.empty());
        }
    }
}

TEST_F(ListTest, AListWithoutZeroBytesIsSavedWithoutAQuestion) {
    testing::writeFile(listFile(), "one\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    QuestionRecorder question(false);
    MessageRecorder recorder;
    ASSERT_EQ(click(control::listSave), Next::carryOn);
    EXPECT_TRUE(question.questions.empty());
    EXPECT_EQ(testing::readFile(listFile()), "one\r\n\r\n");
    EXPECT_EQ(recorder.messages.size(), 1u);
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
    EXPECT_EQ(handleEvent(event), Next::carryOn);
    EXPECT_FALSE(toolkit::isWindowOpen(window::list));
    EXPECT_TRUE(toolkit::isWindowVisible(window::player));
    EXPECT_EQ(playerPage(), page);
    EXPECT_EQ(toolkit::text(control::addressEntry), "  http://127.0.0.1:8128/\"");
}

} // namespace
} // namespace webplayer
