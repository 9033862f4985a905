// Numbered windows: option words, client size, tiled backgrounds, close requests.
#include "direct_frame.h"
#include "state.h"
#include "widgets.h"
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

void Window::centre() {
    if (!has(options_, windowOption::centre)) return;
    auto* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    winId(); // the platform window knows its frame, on some platforms even before it is shown
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) frame = knownFrame();
    if (isVisible() && frameGeometry() != geometry()) {
        const QRect outer = frameGeometry(), inner = geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
        knownFrame() = frame;
    }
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

bool Window::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Move) followPointer(this);
    if (event->type() == QEvent::Show && !recentred_) {
        // The frame is known only once the window manager has framed the window.
        recentred_ = true;
        QPointer<Window> self(this);
        for (int delay : {0, 100, 300}) {
            QTimer::singleShot(delay, this, [self] {
                if (self) self->centre();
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
        if (auto* window = findWindow(number)) {
            const QPoint position = window->pos();
            window->setFixedSize(window->width(), std::max(height, 0));
            window->move(position);
        }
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

Rect windowFrame(int number) {
    return onUi(Rect{}, [&] {
        auto* window = findWindow(number);
        if (!window) return Rect{};
        const QRect r = window->frameGeometry();
        return Rect{r.x(), r.y(), r.width(), r.height()};
    });
}

} // namespace toolkit
