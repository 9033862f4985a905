#pragma once
// The list box control.
#include "list_entries.h"
#include "press_tracker.h"

#include <QFont>
#include <QListView>

#include <array>
#include <bitset>
#include <cstddef>
#include <string_view>

namespace toolkit::detail {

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
    PressTracker press_;
};

QAbstractItemDelegate* rowDelegate(ListBox* list); // list_box_rows.cpp

} // namespace toolkit::detail
