// Numbered windows: option words, client size, tiled backgrounds, close requests.
#include "direct/frame_lock.h"
#include "direct/published_windows.h"
#include "hyperlink.h"
#include "state.h"
#include "window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace toolkit::detail {

namespace {
bool has(std::uint32_t options, std::uint32_t bits) {
    return (options & bits) == bits;
}

Qt::WindowFlags flagsFor(std::uint32_t options) {
    Qt::WindowFlags flags = Qt::Window;
    if (has(options, windowOption::fixedTitle)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    }
    return flags;
}

// Qt hands a fill of 96 spans (rows, where nothing else cuts them) or more to threads of its own.
constexpr int rowsPerBand = 64;

// Frame thickness as the window manager draws it; learnt from a window that has been shown.
QMargins& knownFrame() {
    static QMargins frame;
    return frame;
}
} // namespace

Window::Window(int number, std::uint32_t options) : number_(number), options_(options) {
    setWindowFlags(flagsFor(options));
    setAttribute(Qt::WA_DeleteOnClose, false);
    watchForDirectFrames(this);
}

Window::~Window() {
    withdrawDirectWindow(this);
}

void Window::setTile(const QPixmap& tile) {
    tile_ = tile;
    fill_.reset();
    update();
}

void Window::setFill(const QColor& colour) {
    tile_ = QPixmap();
    fill_ = colour;
    update();
}

void Window::paintEvent(QPaintEvent* event) {
    // Only what needs repainting: the display's controls update twenty times a second, and
    // repainting the whole skin under each of them would cost more than everything else.
    QPainter painter(this);
    if (!tile_.isNull()) {
        paintTile(painter, event->region());
    } else {
        painter.fillRect(event->rect(), fill_ ? *fill_ : palette().color(QPalette::Window));
    }
    if (!painted_) {
        painted_ = true;
        runAfterPaintSoon();
    }
}

// Rectangle by rectangle of the region, each in bands, so that no fill reaches Qt's threads:
// the first paint would have to start them and every larger paint would wake them, for copies
// that take less time than that. The pixels are those of one tiling of the whole region.
void Window::paintTile(QPainter& painter, const QRegion& region) {
    for (const QRect& rect : region) {
        for (int top = rect.top(); top <= rect.bottom(); top += rowsPerBand) {
            const QRect band(rect.left(), top, rect.width(),
                             std::min(rowsPerBand, rect.bottom() - top + 1));
            painter.drawTiledPixmap(band, tile_, band.topLeft());
        }
    }
}

void Window::afterFirstPaint(std::function<void()> then) {
    afterFirstPaint_.push_back(std::move(then));
    if (painted_) runAfterPaintSoon();
}

// Queued behind the paint in progress: the controls paint after the window, and the pixels go
// to the screen at the end of the same pass.
void Window::runAfterPaintSoon() {
    if (afterFirstPaint_.empty()) return;
    QTimer::singleShot(0, this, [this] {
        auto calls = std::move(afterFirstPaint_);
        afterFirstPaint_.clear();
        for (auto& call : calls)
            call();
    });
}

void Window::closeEvent(QCloseEvent* event) {
    // The program decides: the window stays until it calls closeWindow.
    event->ignore();
    postEvent(Event{eventKind::close, number_, -1, 0});
}

void Window::changeEvent(QEvent* event) {
    // Qt may report one change twice (from the widget, then from the window system): the
    // program hears of each minimising once.
    if (event->type() == QEvent::WindowStateChange && isMinimized() != minimised_) {
        minimised_ = isMinimized();
        if (minimised_) postEvent(Event{eventKind::minimised, number_, -1, 0});
    }
    QWidget::changeEvent(event);
}

// The frame the window manager draws around this window: its own once it is shown, otherwise
// what the platform window says, otherwise what the last framed window had.
QMargins Window::frame() {
    winId(); // the platform window knows its frame, on some platforms even before it is shown
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) frame = knownFrame();
    if (isVisible() && frameGeometry() != geometry()) {
        const QRect outer = frameGeometry(), inner = geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
        knownFrame() = frame;
    }
    return frame;
}

// Where windows may go: the screen less the panels and docks the desktop keeps for itself.
QRect Window::workArea() const {
    auto* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void Window::place() {
    if (resized_) return; // placed by its own rule when the program changed its size
    if (beside_) {
        placeBeside();
    } else {
        centre();
    }
}

void Window::centre() {
    if (!has(options_, windowOption::centre)) return;
    auto* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QMargins frame = this->frame();
    int outerWidth = width() + frame.left() + frame.right();
    int outerHeight = height() + frame.top() + frame.bottom();
    if (outerWidth > area.width() || outerHeight > area.height()) {
        outerWidth = std::min(outerWidth, area.width());
        outerHeight = std::min(outerHeight, area.height());
        setFixedSize(outerWidth - frame.left() - frame.right(),
                     outerHeight - frame.top() - frame.bottom());
    }
    const int x = area.x() + (area.width() - outerWidth) / 2;
    const int y = area.y() + (area.height() - outerHeight) / 2;
    move(x, y); // a top-level's position is that of its frame
}

namespace {
// The start of a span of `length` that lies in [low, high) when it can, as close to `wanted` as
// that allows; at `low` when it is longer than the whole room.
int clampSpan(int wanted, int length, int low, int high) {
    return std::max(low, std::min(wanted, high - length));
}
} // namespace

// Right of the other window where the work area has room, else left of it, tops level; with
// room on neither side, in the top corner of the wider side, as far from the other as the work
// area allows, so that the foot and one side of the other stay in sight. Inside the work area.
void Window::placeBeside() {
    Window* other = findWindow(*beside_);
    if (!other || other == this) {
        beside_.reset();
        centre();
        return;
    }
    const QRect area = workArea();
    const QRect next = other->frameGeometry();
    const QMargins frame = this->frame();
    const int outerWidth = width() + frame.left() + frame.right();
    const int outerHeight = height() + frame.top() + frame.bottom();
    const int roomRight = area.right() + 1 - (next.right() + 1);
    const int roomLeft = next.left() - area.left();
    int x = 0, y = next.top();
    if (roomRight >= outerWidth) {
        x = next.right() + 1;
    } else if (roomLeft >= outerWidth) {
        x = next.left() - outerWidth;
    } else {
        x = roomRight >= roomLeft ? area.right() + 1 - outerWidth : area.left();
        y = area.top();
    }
    move(clampSpan(x, outerWidth, area.left(), area.right() + 1),
         clampSpan(y, outerHeight, area.top(), area.bottom() + 1));
}

void Window::setBeside(int other) {
    beside_ = other;
    placeBeside();
}

// A window grown by the program keeps its top, unless its frame would then run past the foot of
// the work area: then it moves up just enough, never above the work area's top.
void Window::setClientHeight(int height) {
    resized_ = true;
    const QPoint position = pos();
    setFixedSize(width(), std::max(height, 0));
    move(position);
    const QRect area = workArea();
    if (area.isEmpty()) return;
    const QMargins frame = this->frame();
    const int outerHeight = this->height() + frame.top() + frame.bottom();
    if (position.y() + outerHeight <= area.bottom() + 1) return;
    move(position.x(), clampSpan(position.y(), outerHeight, area.top(), area.bottom() + 1));
}

bool Window::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Move) followPointer(this);
    if (event->type() == QEvent::Show && !recentred_) {
        // The frame is known only once the window manager has framed the window.
        recentred_ = true;
        QPointer<Window> self(this);
        for (int delay : {0, 100, 300}) {
            QTimer::singleShot(delay, this, [self] {
                if (self) self->place();
            });
        }
    }
    return QWidget::event(event);
}

QString titleText(const Text& title) {
    return title.empty() ? QString() : toQt(title);
}

Window* findWindow(int number) {
    auto& windows = state().windows;
    auto it = windows.find(number);
    if (it == windows.end()) return nullptr;
    if (!it->second) {
        windows.erase(it);
        return nullptr;
    }
    return it->second.data();
}

} // namespace toolkit::detail

namespace toolkit {
using namespace detail;

void openWindow(int number, int x, int y, int width, int height, const Text& caption,
                std::uint32_t options) {
    callOnUi([&] {
        closeWindow(number);
        auto* window = new Window(number, options);
        window->setWindowTitle(titleText(caption));
        window->setFixedSize(std::max(width, 0), std::max(height, 0));
        window->move(x, y);
        window->centre();
        state().windows[number] = window;
        state().lastWindow = number;
        if (!(options & windowOption::hidden)) window->show();
    });
}

void showWindow(int number) {
    callOnUi([&] {
        if (auto* window = findWindow(number)) {
            window->showNormal();
            window->raise();
        }
    });
}

void hideWindow(int number) {
    callOnUi([&] {
        if (auto* window = findWindow(number)) window->hide();
    });
}

void restoreWindow(int number) {
    callOnUi([&] {
        auto* window = findWindow(number);
        if (!window) return;
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
}

bool isWindowActive(int number) {
    return onUi(false, [&] {
        auto* window = findWindow(number);
        return window && window->isVisible() && !window->isMinimized() && window->isActiveWindow();
    });
}

bool isWindowMinimised(int number) {
    return onUi(false, [&] {
        auto* window = findWindow(number);
        return window && window->isVisible() && window->isMinimized();
    });
}

void placeBeside(int number, int other) {
    callOnUi([&] {
        if (auto* window = findWindow(number)) window->setBeside(other);
    });
}

void afterFirstPaint(int number, std::function<void()> then) {
    callOnUi([&] {
        if (auto* window = findWindow(number)) window->afterFirstPaint(std::move(then));
    });
}

void closeWindow(int number) {
    callOnUi([&] {
        auto* window = findWindow(number);
        if (!window) return;
        releaseControlsOf(number);
        state().windows.erase(number);
        delete window;
    });
}

bool isWindowOpen(int number) {
    return onUi(false, [&] { return findWindow(number) != nullptr; });
}

bool isWindowVisible(int number) {
    return onUi(false, [&] {
        auto* window = findWindow(number);
        return window && window->isVisible();
    });
}

void setClientHeight(int number, int height) {
    callOnUi([&] {
        if (auto* window = findWindow(number)) window->setClientHeight(height);
    });
}

int clientWidth(int number) {
    return onUi(0, [&] {
        auto* window = findWindow(number);
        return window ? window->width() : 0;
    });
}

int clientHeight(int number) {
    return onUi(0, [&] {
        auto* window = findWindow(number);
        return window ? window->height() : 0;
    });
}

bool setWindowBackgroundImage(int number, int image) {
    auto source = findImage(image);
    if (!source) return false;
    QImage pixels;
    {
        // Shared, not copied: the image's own pixels are copied the first time someone draws
        // on it again, so the window keeps them as they are now all the same. A skin is
        // rarely drawn on, and a copy of a tall one cost most of a millisecond before the
        // window could be shown.
        std::lock_guard lock(source->mutex);
        pixels = source->pixels;
    }
    if (pixels.isNull()) return false;
    return onUi(false, [&] {
        auto* window = findWindow(number);
        if (!window) return false;
        window->setTile(QPixmap::fromImage(pixels));
        window->repaint();
        return true;
    });
}

void setWindowBackgroundColour(int number, Colour colour) {
    callOnUi([&] {
        if (auto* window = findWindow(number)) window->setFill(toQColor(colour));
    });
}

} // namespace toolkit
