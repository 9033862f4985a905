#pragma once
// The widget behind each kind of control. Each raises its control events through
// postControlEvent; nothing the program does to a widget raises one.
#include "toolkit.h"

#include "toolkit/packed_texts.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <array>
#include <bitset>
#include <optional>
#include <span>
#include <string_view>

namespace toolkit::detail {

// A label of one line. Control characters in the program's text (from a tag or a stream title)
// show as blanks: a font draws them as boxes, and a line break would push the rest of a title
// out of the box. The program reads back the bytes it set.
class OneLineLabel : public QLabel {
  public:
    void setProgramText(const Text& text);
    const Text& programText() const { return text_; }

  private:
    Text text_;
};

// Text label; plain text, top-aligned like a Windows static control.
class Label : public OneLineLabel {
  public:
    Label(int number, Align align);
    int number() const { return number_; }

  private:
    int number_;
};

class Hyperlink : public OneLineLabel {
  public:
    Hyperlink(int number, Colour hover);
    // The control event of a left click on it, from the mouse or from assistive technology.
    void press();
    void setNormalColour(const QColor& colour);
    bool hovered() const { return hovered_; }
    void setHovered(bool hovered);

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void showColour();
    int number_;
    QColor normal_{0, 0, 0};
    QColor hover_;
    bool hovered_ = false;
};

// Gives the hover colour to the link under the pointer alone. For a window that has moved
// under a pointer that stayed still: no link sees the pointer come or go then.
void followPointer(QWidget* window);

class Entry : public QLineEdit {
  public:
    Entry(int number, bool thinBorder, bool enterClicks);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool thinBorder_;
};

class Editor : public QPlainTextEdit {
  public:
    explicit Editor(int number);
    void setProgramText(const QString& text);
    QString windowsText() const; // lines joined by CR LF

  private:
    bool programChange_ = false;
};

class ListBox;
QAbstractItemDelegate* rowDelegate(ListBox* list); // list_box_rows.cpp

// The entries of a list box, as the program gave them: UTF-8 texts end to end, each made a
// QString only when the list draws or measures it. A list of a hundred thousand file names
// holds their bytes, not an item object apiece.
class ListEntries : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    int count() const { return int(texts_.size()); }
    std::string_view text(int row) const { return texts_[std::size_t(row)]; }
    void append(toolkit::PackedTexts texts);
    void clear();

  private:
    toolkit::PackedTexts texts_;
};

class ListBox : public QListView {
  public:
    explicit ListBox(int number);
    // Program selection: never an event; an index the list does not hold clears it.
    void selectQuietly(int index);
    int selectedIndex() const;
    int count() const { return entries_->count(); }
    std::string_view entryText(int row) const { return entries_->text(row); }
    // The entries, appended in one insertion; and all of them removed. A list whose every
    // entry is one line of the list's own font lays out as rows of one height, measuring only
    // the entries long enough to be wider than the list (list_box_rows.cpp).
    void addEntries(toolkit::PackedTexts entries);
    void clearEntries();
    // The width of the widest entry that may be wider than the list; 0 when none is.
    int widestLongEntry() const { return widestLong_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Allowance {
        double perCharacter = 0, margins = 0;
    };
    void measureInFont();
    // The characters that may be plain, each in a slot of its own (list_box_rows.cpp).
    static constexpr std::size_t plainSlots = 0x590 + (0x205E - 0x2010 + 1);
    using Characters = std::bitset<plainSlots>;
    float advanceSum(std::string_view entry, Characters& used);
    float learnAdvance(std::size_t slot);
    Allowance allowance(const Characters& used);
    double widestKerning(const Characters& characters) const;
    static double bound(float advance, std::size_t characters, const Allowance& allowance);
    int narrowestViewport() const;
    int exactWidth(int row) const;
    void measureEachEntry();

    int number_;
    ListEntries* entries_;
    int widestLong_ = 0;
    int measuredForWidth_ = -1; // the list's width when the long entries were found
    // The advance of each character that may be plain in the list's font, as it is first met;
    // -1: not a plain character of that font, -2: not met yet.
    std::array<float, plainSlots> advances_;
    // The most kerning adds between two of these characters, in that font.
    Characters kerningMeasuredFor_;
    double kerning_ = 0;
    QFont measuredFont_; // the font of the two above
    bool measuredFontKnown_ = false;
    bool pressedOnEntry_ = false;
    bool changedWhilePressed_ = false;
    bool afterDoubleClick_ = false;
    bool dragReported_ = false;
    QPoint pressPoint_;
};

class ColumnList : public QTableWidget {
  public:
    explicit ColumnList(int number);
    int selectedIndex() const;
    void addCells(const QStringList& cells);
    // The window system asks for the menu as the right button goes down, before the list has
    // raised its right click. Held here, the menu event follows the right click at the button's
    // release, so the listener gets 768, 1, then the menu, the row already selected. False when
    // no right press is under way: post it at once.
    bool holdUntilRightRelease(const Event& menu);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void reportSelectionChange(int before);
    void postHeldMenu();
    int number_;
    bool afterDoubleClick_ = false;
    bool dragReported_ = false;
    bool pressed_ = false;
    Qt::MouseButton pressedButton_ = Qt::NoButton;
    QPoint pressPoint_;
    std::optional<Event> heldMenu_;
};

class CheckBox : public QCheckBox {
  public:
    explicit CheckBox(int number);
};

} // namespace toolkit::detail
