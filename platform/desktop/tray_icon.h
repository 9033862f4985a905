#pragma once
// The program's icon in the desktop's tray (StatusNotifierItem, or the X11 tray where that is
// all there is): a tooltip, a left click, a menu the program gives as items. Where the desktop
// has no tray, there is no icon and nothing else changes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct TrayItem {
    std::string text; // UTF-8; "" for a separator line
    int id = -1;      // what is reported when it is chosen
    bool enabled = true;
    std::optional<bool> checked;   // a check item when set, showing the mark when true
    std::vector<TrayItem> submenu; // a submenu titled `text` when it holds items
    bool operator==(const TrayItem&) const = default;
};

struct TraySetup {
    std::string iconName;            // the icon's name in the desktop's theme; else the windows'
    std::function<void()> activated; // a left click (or the tray's own "activate")
    std::function<void(int id)> chosen;
};

// UI thread only; the callbacks are called on it, from the toolkit's event handling, so they
// should only queue what is to be done.
class TrayIcon {
  public:
    explicit TrayIcon(TraySetup setup);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Whether the desktop shows the icon (false without a tray).
    bool shown() const;
    // What the icon says when the pointer rests on it (UTF-8; lines apart by "\n").
    void setToolTip(const std::string& text);
    // The menu the icon opens, made again only when it differs from the one shown.
    void setMenu(const std::vector<TrayItem>& items);

    struct Icon;

  private:
    std::unique_ptr<Icon> icon_;
};

} // namespace desktop
