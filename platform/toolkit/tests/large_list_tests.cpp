// A list of a whole music folder: it draws as a list of items does, and costs its texts.
#include "fixture.h"
#include "toolkit/toolkit_qt.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>

#include <malloc.h>

#include <string>
#include <vector>

namespace toolkit_test {
namespace {
using namespace toolkit;

// Names as a folder gives them: short and long, in several scripts, one wider than the list;
// with `shaped`, one in scripts whose text is shaped too (the list then measures every entry).
std::vector<Text> someNames(bool shaped) {
    std::vector<Text> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("track " + std::to_string(i) + ".mp3");
    names.insert(names.begin() + 3, "Песня про ёлку.mp3");
    names.insert(names.begin() + 7, "Sigur Rós – Ελληνικά.mp3");
    if (shaped) names.insert(names.begin() + 9, "日本の歌 مرحبا.mp3");
    names.insert(names.begin() + 5, std::string(60, 'W') + ".wav");
    names.insert(names.begin() + 6, "");
    return names;
}

// A list of Qt's own items with the same entries, looks, rows and place, shown beside it.
QListWidget* itemListLike(QListView* list, const std::vector<Text>& names) {
    auto* items = new QListWidget(list->parentWidget());
    items->setItemDelegate(list->itemDelegate());
    items->setUniformItemSizes(list->uniformItemSizes());
    items->setLayoutMode(list->layoutMode());
    items->setBatchSize(list->batchSize());
    items->setGeometry(list->geometry());
    items->setFont(list->font());
    items->setPalette(list->palette());
    items->setFrameShape(list->frameShape());
    items->setFrameShadow(list->frameShadow());
    items->setTextElideMode(list->textElideMode());
    items->setSelectionMode(list->selectionMode());
    for (const Text& name : names)
        items->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
    items->show();
    return items;
}

// What `view` shows, with or without the focus; the pointer where an earlier test left it
// would tint a row.
QImage look(QListView* view, bool focused) {
    if (focused) {
        view->window()->activateWindow();
        view->setFocus(Qt::OtherFocusReason);
    } else {
        view->clearFocus();
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view->viewport(), &leave);
    return view->grab().toImage();
}

void settle() {
    for (int turn = 0; turn < 20; ++turn)
        waitEvent(5);
}

TEST_F(Toolkit, AListDrawsAsAListOfItemsWithTheSameEntries) {
    for (const bool shaped : {false, true}) {
        SCOPED_TRACE(shaped ? "with shaped text" : "of plain characters");
        const auto names = someNames(shaped);
        struct Case {
            const char* what;
            int selected;
            int scrolledTo;
            std::optional<Colour> text, background;
        } cases[] = {
            {"plain, nothing selected", -1, 0, std::nullopt, std::nullopt},
            {"an entry selected", 4, 4, std::nullopt, std::nullopt},
            {"scrolled to its end, coloured", int(names.size()) - 1, int(names.size()) - 1,
             rgb(1, 161, 254), rgb(29, 26, 26)},
            {"the long entry selected, on the skin", 5, 5, rgb(255, 0, 0), std::nullopt},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            openWindow(1, 10, 10, 410, 400, "test", windowOption::fixedTitle);
            createList(2, 15, 20, 380, 200);
            listAddAll(2, names);
            colourControl(2, c.text, c.background);
            listSelect(2, c.selected);
            auto* list = dynamic_cast<QListView*>(qt::controlWidget(2));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->uniformItemSizes(), !shaped);
            QListWidget* items = itemListLike(list, names);
            if (c.selected >= 0) items->setCurrentRow(c.selected);
            settle();
            list->scrollTo(list->model()->index(c.scrolledTo, 0));
            items->scrollToItem(items->item(c.scrolledTo));
            settle();
            for (const bool focused : {false, true}) {
                const QImage ours = look(list, focused);
                const QImage theirs = look(items, focused);
                ASSERT_FALSE(ours.isNull());
                EXPECT_TRUE(ours == theirs) << (focused ? "with the focus" : "without the focus");
            }
            closeWindow(1);
        }
    }
}

// Lays out list `number` on window `window` holding `names` in font `font`.
QListView* shownList(int window, int number, int font, const std::vector<Text>& names) {
    openWindow(window, 10, 10, 410, 600, "test", windowOption::fixedTitle);
    createList(number, 15, 253, 380, 330);
    setControlFont(number, font);
    listAddAll(number, names);
    settle();
    return dynamic_cast<QListView*>(qt::controlWidget(number));
}

// A face that kerns ("AV", "To", "Ty", and as much in Cyrillic and Greek): entries about as
// wide as the list scroll sideways as far as Qt, measuring each of them, lets them.
TEST_F(Toolkit, KernedEntriesAboutAsWideAsTheListScrollAsFarAsMeasured) {
    createFont(1, "Arial", 10, 0);
    const std::vector<std::vector<Text>> alphabets = {
        {"A", "V", "T", "o", "T", "y"},
        {"Г", "А", "Т", "у", "Υ", "Α", "Τ", "ο", "ё"},
    };
    for (const auto& alphabet : alphabets) {
        SCOPED_TRACE(alphabet.back());
        std::vector<Text> names;
        for (int n = 20; n < 70; ++n) {
            Text name;
            for (int i = 0; i < n; ++i)
                name += alphabet[std::size_t(i) % alphabet.size()];
            names.push_back(name + ".mp3");
        }
        QListView* list = shownList(10, 30, 1, names);
        QListView* measured = shownList(11, 31, 1, names);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(measured, nullptr);
        EXPECT_TRUE(list->uniformItemSizes());
        measured->setUniformItemSizes(false);
        settle();
        EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(list->horizontalScrollBar()->maximum(),
                  measured->horizontalScrollBar()->maximum());
        EXPECT_EQ(list->verticalScrollBar()->maximum(), measured->verticalScrollBar()->maximum());
        closeWindow(10);
        closeWindow(11);
    }
}

std::size_t heapInUse() {
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A hundred thousand names cost their bytes and a few more each, also once the list has laid
// them out on the screen.
TEST_F(Toolkit, AHundredThousandEntriesCostLittleMoreThanTheirTexts) {
    openWindow(1, 10, 10, 410, 600, "test", windowOption::fixedTitle);
    createList(2, 15, 20, 380, 330);
    showWindow(1);
    settle();
    constexpr int count = 100000;
    std::vector<Text> names;
    std::size_t textBytes = 0;
    for (int i = 0; i < count; ++i) {
        names.push_back("Artist " + std::to_string(i % 997) + " - Song title " + std::to_string(i) +
                        ".mp3");
        textBytes += names.back().size();
    }
    // The first texts drawn load the font, its fallback faces and its glyphs, once: no cost of
    // the entries.
    listAddAll(2, std::vector<Text>(names.begin(), names.begin() + 100));
    listSelect(2, 50);
    settle();
    listClear(2);
    settle();
    const std::size_t before = heapInUse();
    listAddAll(2, names);
    listSelect(2, count / 2);
    for (int turn = 0; turn < 400; ++turn) // the batched layout goes on for a while
        waitEvent(1);
    const std::size_t added = heapInUse() - before;
    EXPECT_EQ(listCount(2), count);
    EXPECT_EQ(listSelectedText(2), names[count / 2]);
    EXPECT_LE(added, textBytes + 16 * std::size_t(count))
        << added / count << " bytes an entry for " << textBytes / count << " of text";
}

} // namespace
} // namespace toolkit_test
