#pragma once
// The toolkit's registries: windows, controls, images, fonts and the event queue. Windows,
// controls, fonts and events are touched on the UI thread only; each image has a lock of its
// own because any thread may draw on it.
#include "dialog_answers.h" // the dialogs' answers that tests may set
#include "raster.h"
#include "toolkit.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

class QApplication;

namespace toolkit::detail {

class Window;

enum class Kind { label, hyperlink, image, entry, editor, list, columnList, checkBox, foreign };

struct Control {
    QPointer<QWidget> widget;
    int window = -1;
    Kind kind = Kind::label;
};

// Guards one image. Drawing takes it for every small step (a bar is twenty-four of them) and
// another thread wants it only now and then, so taking a free lock is one atomic exchange;
// a thread that finds it held sleeps until it is let go.
class ImageLock {
  public:
    void lock() {
        while (held_.exchange(true, std::memory_order_acquire))
            held_.wait(true, std::memory_order_relaxed);
    }
    void unlock() {
        held_.store(false, std::memory_order_release);
        held_.notify_one();
    }

  private:
    std::atomic<bool> held_{false};
};

struct Image {
    ImageLock mutex;
    QImage pixels;           // Format_RGB32; shared only with a window background, copied
                             // before it is drawn on
    raster::Surface surface; // the rows of `pixels`, for drawing
    std::uint32_t mode = 0;
    Colour front = 0;
};

// A picture being decoded on a worker thread, for the image that will be decoded from these bytes.
struct ImageAhead {
    std::span<const std::uint8_t> bytes;
    std::future<std::optional<QImage>> pixels; // waits for the worker when it goes
};

struct State {
    std::unique_ptr<QApplication> app;
    std::jthread sessionBusAhead; // joined when the toolkit is released
    std::map<int, QPointer<Window>> windows;
    std::map<int, Control> controls;
    std::map<int, QFont> fonts;
    std::map<std::string, QString> fontFiles; // font files registered, with their family
    int lastWindow = -1;
    std::deque<Event> events;
    std::mutex answersMutex; // tests may set the answers before initialise
    FileDialogAnswer fileDialogAnswer;
    MessageBoxAnswer messageBoxAnswer;
    QuestionAnswer questionAnswer;
    MenuAnswer menuAnswer;

    // The program's text of every label and link, by control number, kept as it is set: another
    // thread that sets the text a label already shows needs no hand-over.
    std::mutex labelTextsMutex;
    std::map<int, Text> labelTexts;

    std::mutex imagesMutex;
    std::map<int, std::shared_ptr<Image>> images;
    std::atomic<std::uint64_t> imagesGeneration{0}; // counts changes to `images`, under its mutex
    std::map<int, ImageAhead> imagesAhead;          // under imagesMutex too
};

// Lives until the process ends: other threads may still call in while it exits.
State& state();

bool isUiThread();
// Runs work on the UI thread and waits; false when it could not run (not initialised, released).
bool callOnUi(const std::function<void()>& work);
template <class R, class F> R onUi(R fallback, F&& work) {
    R result = fallback;
    callOnUi([&] { result = work(); });
    return result;
}
// Releases every cross-thread call that waits and refuses new ones until initialise.
void closeCrossThreadCalls();
void openCrossThreadCalls();
// Cross-thread calls the UI thread has carried out so far (read on the UI thread).
std::uint64_t callsServed();
// The wake-up of waitForWork: any thread raises it, the wait takes it.
void raiseWake();
bool wakeRaised();
void takeWake();

// Registry access, UI thread only.
Window* findWindow(int number);
Control* findControl(int number);
QWidget* widgetOf(int control);
void releaseControl(int number);
void releaseControlsOf(int window);
void addControl(int number, QWidget* widget, Kind kind);

std::shared_ptr<Image> findImage(int number);

// Queues an event and wakes waitEvent.
void postEvent(const Event& event);
// The widget behind each kind of control raises its control events through this; nothing the
// program does to a widget raises one.
void postControlEvent(int control, int type);

// Conversions at the widget boundary.
QString toQt(const Text& text);
Text fromQt(const QString& text);
QColor toQColor(Colour colour);
// A window's title: an empty one goes over as a null string, which the platform leaves empty
// where it would put the application's name into an empty one.
QString titleText(const Text& title);

} // namespace toolkit::detail
