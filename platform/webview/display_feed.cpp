#include "display_feed.h"

#include "heard_stream.h"

#include "audio/audio.h"

#include <QEvent>
#include <QFileInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace webview {
namespace {

constexpr int frameMs = 50; // about 20 frames a second
// A frame like the one before is handed over only this many times: enough for a page's bars to
// fall to rest; then the page is left alone (and costs nothing) until the sound changes.
constexpr int repeatsToRest = 20;

// The page's own world may redefine anything but its address: each call checks that the
// document is still a local one before it hands over the numbers.
QString guarded(const std::string& call) {
    return QStringLiteral("location.protocol === 'file:' && typeof radioDisplay === 'function' "
                          "&& void ") +
           QString::fromStdString(call);
}

} // namespace

DisplayFeed::DisplayFeed(QWebEnginePage& page, QWidget& view)
    : page_(page), view_(view), magnitudes_(1024) {
    timer_.setInterval(frameMs);
    connect(&timer_, &QTimer::timeout, this, &DisplayFeed::tick);
    connect(&HeardStream::instance(), &HeardStream::changed, this, &DisplayFeed::update);
    view_.installEventFilter(this);
    if (QWidget* top = view_.window(); top != &view_) top->installEventFilter(this);
    watchWindow();
}

void DisplayFeed::setOwnFolder(const QUrl& firstPage) {
    if (folder_.isEmpty() && firstPage.isLocalFile())
        folder_ = QFileInfo(firstPage.toLocalFile()).absolutePath();
}

bool DisplayFeed::ownPage(const QUrl& url) const {
    return !folder_.isEmpty() && url.isLocalFile() &&
           QFileInfo(url.toLocalFile()).absolutePath() == folder_;
}

void DisplayFeed::loadStarted() {
    ++ask_;
    shown_.clear();
    bars_ = -1;
    drawn_ = false;
    update();
}

void DisplayFeed::loadEnded(bool ok, const QUrl& url) {
    ++ask_;
    shown_ = ok && ownPage(url) ? url : QUrl();
    bars_ = -1;
    drawn_ = false;
    last_ = {};
    held_.reset();
    if (!shown_.isEmpty()) askForBars();
    update();
}

void DisplayFeed::askForBars() {
    QPointer<DisplayFeed> self(this);
    int id = ask_;
    page_.runJavaScript(
        QStringLiteral("location.protocol === 'file:' && typeof radioDisplay === 'function' ? "
                       "Number(radioDisplay.bars) : -1"),
        QWebEngineScript::MainWorld, [self, id](const QVariant& answer) {
            if (!self || self->ask_ != id) return;
            bool number = false;
            double bars = answer.toDouble(&number);
            self->bars_ = number && bars >= 0 ? int(std::min<double>(bars, maxDisplayBars)) : -1;
            self->update();
        });
}

bool DisplayFeed::seen() const {
    const QWidget* top = view_.window();
    if (!view_.isVisible() || top->isMinimized()) return false;
    const QWindow* window = top->windowHandle();
    return window && window->isExposed();
}

void DisplayFeed::update() {
    bool wanted = bars_ >= 0 && HeardStream::instance().current() != 0 && seen();
    if (wanted == timer_.isActive()) return;
    if (wanted) {
        timer_.start();
        tick();
        return;
    }
    timer_.stop();
    held_.reset(); // a frame not yet handed over is no longer what is heard
    if (drawn_ && bars_ >= 0) send(displayClearCall());
    drawn_ = false;
    last_ = {};
}

void DisplayFeed::tick() {
    audio::Handle stream = HeardStream::instance().current();
    if (!stream || bars_ < 0) return update();
    std::uint32_t level = audio::level(stream);
    if (level == 0xFFFFFFFF || !audio::fft2048(stream, magnitudes_.data())) return;
    DisplayFrame frame = displayFrame(level, magnitudes_.data(), bars_);
    if (frame == last_ && ++repeats_ > repeatsToRest) return flush();
    if (frame != last_) repeats_ = 0;
    last_ = frame;
    hand(std::move(frame));
}

// Holds a frame until the next one, then hands both over in one call.
void DisplayFeed::hand(DisplayFrame frame) {
    if (!held_) {
        held_ = std::move(frame);
        return;
    }
    send(displayCall(*held_, frame));
    held_.reset();
    drawn_ = true;
    frames_ += 2;
}

// The frame held goes alone when no other follows it: the sound has come to rest.
void DisplayFeed::flush() {
    if (!held_) return;
    send(displayCall(*held_));
    held_.reset();
    drawn_ = true;
    ++frames_;
}

void DisplayFeed::send(const std::string& call) {
    page_.runJavaScript(guarded(call), QWebEngineScript::MainWorld);
}

void DisplayFeed::watchWindow() {
    QWindow* window = view_.window()->windowHandle();
    if (!window || window == watchedWindow_) return;
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window;
    window->installEventFilter(this);
}

bool DisplayFeed::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
    case QEvent::PlatformSurface:
        watchWindow();
        // Exposure changes are applied after the window's own handling of the event.
        QMetaObject::invokeMethod(this, &DisplayFeed::update, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace webview
