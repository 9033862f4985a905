#pragma once
// A numbered top-level window; the widget itself is the client area.
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace toolkit::detail {

class Window : public QWidget {
  public:
    Window(int number, std::uint32_t options);
    ~Window() override;
    int number() const { return number_; }
    void setTile(const QPixmap& tile);
    void setFill(const QColor& colour);
    // Places the outer frame centred on the screen, cut to the screen first.
    void centre();
    // Keeps the window beside window `other` from now on (see placeBeside in toolkit.h).
    void setBeside(int other);
    // A new client height; the window keeps its place unless its frame would then end below
    // the work area, and is not centred again after that.
    void setClientHeight(int height);
    // Runs `then` on this thread once the window has been painted and its pixels handed to
    // the screen; soon when that has happened already.
    void afterFirstPaint(std::function<void()> then);
    // Where the listener last asked for a context menu over this window, on the screen; the
    // client area's top-left corner until then.
    void setMenuPoint(QPoint onScreen) { menuPoint_ = onScreen; }
    QPoint menuPoint() const { return menuPoint_.value_or(mapToGlobal(QPoint(0, 0))); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int number_;
    std::uint32_t options_;
    QPixmap tile_;
    std::optional<QColor> fill_;
    std::optional<int> beside_; // the window it is placed beside, instead of centred
    std::optional<QPoint> menuPoint_;
    bool recentred_ = false;
    bool resized_ = false;
    bool painted_ = false;
    bool minimised_ = false; // as last told to the program
    std::vector<std::function<void()>> afterFirstPaint_;
    void runAfterPaintSoon();
    QMargins frame();
    QRect workArea() const;
    void place();
    void placeBeside();
    void paintTile(QPainter& painter, const QRegion& region);
};

} // namespace toolkit::detail
