// Simulated user input, delivered to the real widgets as the window system would deliver it,
// and the pixels of images and windows as they are drawn.
#include "check_box.h"
#include "column_list.h"
#include "list_box.h"
#include "state.h"
#include "testing.h"
#include "window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <chrono>

namespace toolkit::detail {
namespace {

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void click(QWidget* target, QPoint at, bool twice) {
    QPointer<QWidget> guard(target);
    sendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    if (guard) sendMouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    if (!twice) return;
    if (guard) sendMouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    if (guard) sendMouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// A right click as Qt on X11 delivers it: the press, the request for a context menu there (made
// as the button goes down), then the release.
void rightClick(QWidget* target, QPoint at) {
    QPointer<QWidget> guard(target);
    sendMouse(target, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    if (!guard) return;
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &request);
    if (guard) sendMouse(target, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
}

// Makes the window the one that takes the keys, as the window system does when the user clicks
// it; what it needs to answer is served meanwhile, for two seconds at most.
void activate(QWidget* window) {
    if (QApplication::activeWindow() == window) return;
    window->activateWindow();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (QApplication::activeWindow() != window && std::chrono::steady_clock::now() < until)
        serveWithoutInput(10);
}

// Press and release, with the character a printable key types, as a keyboard sends them.
void sendKey(QWidget* widget, int qtKey) {
    const QString typed = qtKey >= 0x20 && qtKey <= 0x7E ? QString(QChar(qtKey)).toLower() : "";
    const auto modifiers = qtKey == Qt::Key_Plus ? Qt::ShiftModifier : Qt::NoModifier;
    QPointer<QWidget> guard(widget);
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, typed);
    QApplication::sendEvent(widget, &press);
    if (!guard) return;
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, typed);
    QApplication::sendEvent(widget, &release);
}

QWidget* inputTarget(QWidget* widget) {
    if (auto* area = dynamic_cast<QAbstractScrollArea*>(widget)) return area->viewport();
    return widget;
}

// Where a click lands on entry `index`, or below the last entry when the list lacks it.
QPoint entryPoint(QWidget* widget, int index) {
    if (auto* list = dynamic_cast<ListBox*>(widget)) {
        const QAbstractItemModel* entries = list->model();
        if (index >= 0 && index < list->count()) {
            list->scrollTo(entries->index(index, 0));
            return list->visualRect(entries->index(index, 0)).center();
        }
        const int rows = list->count();
        const QRect last = rows ? list->visualRect(entries->index(rows - 1, 0)) : QRect();
        return QPoint(3, last.isNull() ? 3 : last.bottom() + 3);
    }
    if (auto* table = dynamic_cast<ColumnList*>(widget)) {
        if (index >= 0 && index < table->rowCount()) {
            const QModelIndex cell = table->model()->index(index, 0);
            table->scrollTo(cell);
            return table->visualRect(cell).center();
        }
        const int rows = table->rowCount();
        const QRect last = rows ? table->visualRect(table->model()->index(rows - 1, 0)) : QRect();
        return QPoint(3, last.isNull() ? 3 : last.bottom() + 3);
    }
    return widget->rect().center();
}

// What the window system holds of the window's client area, once the updates that are due
// have been carried out as the next loop turn would.
QImage grabFromScreen(int number) {
    auto* w = findWindow(number);
    if (!w || !w->windowHandle()) return {};
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

std::vector<std::uint32_t> pixelsOf(const QImage& image, int& width, int& height) {
    width = image.width();
    height = image.height();
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::copy(row, row + width, pixels.begin() + std::ptrdiff_t(y) * width);
    }
    return pixels;
}

QImage grab(int number) {
    auto* window = findWindow(number);
    if (!window) return {};
    window->ensurePolished();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace
} // namespace toolkit::detail

namespace toolkit {
using namespace detail;

void clickControl(int control) {
    callOnUi([&] {
        QWidget* widget = widgetOf(control);
        if (!widget) return;
        QWidget* target = inputTarget(widget);
        QPoint at = target->rect().center();
        if (dynamic_cast<CheckBox*>(widget)) at = QPoint(std::min(7, widget->width() / 2), at.y());
        click(target, at, false);
    });
}

void hoverControl(int control, bool inside) {
    callOnUi([&] {
        QWidget* widget = widgetOf(control);
        if (!widget) return;
        // The pointer itself goes there too: what is under it decides, as for a person's.
        if (inside) {
            const QPointF at = QPointF(widget->rect().center());
            QCursor::setPos(widget->mapToGlobal(at.toPoint()));
            QEnterEvent event(at, at, QPointF(widget->mapToGlobal(at)));
            QApplication::sendEvent(widget, &event);
        } else {
            QCursor::setPos(widget->window()->mapToGlobal(QPoint(-1, -1)));
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(widget, &event);
        }
    });
}

void clickListEntry(int control, int index, bool doubleClick) {
    callOnUi([&] {
        QWidget* widget = widgetOf(control);
        if (!widget) return;
        click(inputTarget(widget), entryPoint(widget, index), doubleClick);
    });
}

void rightClickControl(int window, int control, int row) {
    callOnUi([&] {
        QWidget* widget = control < 0 ? findWindow(window) : widgetOf(control);
        if (!widget) return;
        QWidget* target = control < 0 ? widget : inputTarget(widget);
        rightClick(target, row >= 0 ? entryPoint(widget, row) : target->rect().center());
    });
}

void minimiseWindow(int window) {
    callOnUi([&] {
        if (auto* shown = findWindow(window)) shown->showMinimized();
    });
}

void pressMenuKey(int window, int control) {
    callOnUi([&] {
        auto* shown = findWindow(window);
        if (!shown || !shown->windowHandle()) return;
        activate(shown);
        if (QWidget* widget = control < 0 ? nullptr : widgetOf(control)) {
            widget->setFocus(Qt::OtherFocusReason);
        } else if (QWidget* focus = shown->focusWidget()) {
            focus->clearFocus();
        }
        // To the platform window, which hands it to the widget that has the focus.
        const QPoint pointer = QCursor::pos();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, shown->mapFromGlobal(pointer),
                                  pointer);
        QApplication::sendEvent(shown->windowHandle(), &request);
    });
}

void pressKey(int control, int qtKey) {
    callOnUi([&] {
        QWidget* widget = widgetOf(control);
        if (!widget) return;
        widget->setFocus(Qt::OtherFocusReason);
        sendKey(widget, qtKey);
    });
}

void pressWindowKey(int window, int qtKey) {
    callOnUi([&] {
        if (auto* w = findWindow(window)) sendKey(w, qtKey);
    });
}

void turnWheel(int window, int control, int notches) {
    callOnUi([&] {
        QWidget* target = control < 0 ? findWindow(window) : widgetOf(control);
        if (!target) return;
        target = inputTarget(target);
        const QPointF at = QPointF(target->rect().center());
        QWheelEvent event(at, QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, notches * 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    });
}

Colour imagePixel(int number, int x, int y) {
    auto image = findImage(number);
    if (!image) return 0;
    std::lock_guard lock(image->mutex);
    if (!image->pixels.valid(x, y)) return 0;
    const QRgb p = image->pixels.pixel(x, y);
    return rgb(qRed(p), qGreen(p), qBlue(p));
}

std::vector<std::uint32_t> grabWindow(int window, int& width, int& height) {
    std::vector<std::uint32_t> pixels;
    width = height = 0;
    callOnUi([&] { pixels = pixelsOf(grab(window), width, height); });
    return pixels;
}

Colour grabPixel(int window, int x, int y) {
    return onUi(Colour{0}, [&] {
        const QImage image = grab(window);
        if (!image.valid(x, y)) return Colour{0};
        const QRgb p = image.pixel(x, y);
        return rgb(qRed(p), qGreen(p), qBlue(p));
    });
}

Colour screenPixel(int window, int x, int y) {
    return onUi(Colour{0}, [&] {
        const QImage image = grabFromScreen(window);
        if (!image.valid(x, y)) return Colour{0};
        const QRgb p = image.pixel(x, y);
        return rgb(qRed(p), qGreen(p), qBlue(p));
    });
}

std::vector<std::uint32_t> grabScreen(int window, int& width, int& height) {
    std::vector<std::uint32_t> pixels;
    width = height = 0;
    callOnUi([&] { pixels = pixelsOf(grabFromScreen(window), width, height); });
    return pixels;
}

bool saveScreenshot(int window, const std::string& pngPath) {
    return onUi(false, [&] {
        const QImage image = grab(window);
        return !image.isNull() && image.save(QString::fromStdString(pngPath), "PNG");
    });
}

Rect windowFrame(int window) {
    return onUi(Rect{}, [&] {
        auto* shown = findWindow(window);
        if (!shown) return Rect{};
        const QRect r = shown->frameGeometry();
        return Rect{r.x(), r.y(), r.width(), r.height()};
    });
}

Rect clientOnScreen(int window) {
    return onUi(Rect{}, [&] {
        auto* shown = findWindow(window);
        if (!shown) return Rect{};
        const QPoint origin = shown->mapToGlobal(QPoint(0, 0));
        return Rect{origin.x(), origin.y(), shown->width(), shown->height()};
    });
}

Rect workArea(int window) {
    return onUi(Rect{}, [&] {
        auto* shown = findWindow(window);
        auto* screen = shown && shown->screen() ? shown->screen() : nullptr;
        if (!screen) return Rect{};
        const QRect area = screen->availableGeometry();
        return Rect{area.x(), area.y(), area.width(), area.height()};
    });
}

} // namespace toolkit
