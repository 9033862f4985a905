#pragma once
// The display pages' feed of one view: while a stand-in's stream is heard and the view can be
// seen, about 20 times a second the levels and spectrum of that stream go to the page the view
// shows, if it is one of the program's own (a local file in the folder of the view's first
// page) and asks for them; once it stops, one call tells the page that nothing is heard.
// Nothing runs while nothing is heard or the window is hidden or minimised.
//
// A page asks by defining radioDisplay(left, right, bars) in its own script, with
// radioDisplay.bars the number of spectrum bars it draws; radioDisplay(null) clears it. The
// values are numbers only (display_values.h). Frames travel in twos, one call for two frames
// measured a frame's time apart (radioDisplay(left, right, bars, nextLeft, nextRight,
// nextBars)), which the page draws as far apart: each call crosses over to the page's process
// and wakes half a dozen threads on the way, whatever it carries. A frame may also come alone.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "display_values.h"

#include <optional>
#include <string>
#include <vector>

class QWebEnginePage;
class QWidget;
class QWindow;

namespace webview {

class DisplayFeed : public QObject {
  public:
    DisplayFeed(QWebEnginePage& page, QWidget& view);

    void setOwnFolder(const QUrl& firstPage); // local pages beside this one are the program's
    bool ownPage(const QUrl& url) const;
    void loadStarted();
    void loadEnded(bool ok, const QUrl& url);
    int framesSent() const { return frames_; } // to the pages, since the view was made

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void askForBars();
    bool seen() const;
    void update();
    void tick();
    void hand(DisplayFrame frame);
    void flush();
    void send(const std::string& call);
    void watchWindow();

    QWebEnginePage& page_;
    QWidget& view_;
    QPointer<QWindow> watchedWindow_;
    QTimer timer_;
    QString folder_;     // absolute path of the program's pages; empty: none
    QUrl shown_;         // the page loaded, when it is one of ours
    int ask_ = 0;        // which page's answer about its bars is wanted
    int bars_ = -1;      // what the page shown draws; -1: it asks for nothing (or has not said)
    bool drawn_ = false; // the page was given frames since it was last cleared
    int frames_ = 0;
    DisplayFrame last_; // the frame measured last, and how often in a row
    int repeats_ = 0;
    std::optional<DisplayFrame> held_; // measured, waiting for the one after it
    std::vector<float> magnitudes_;
};

} // namespace webview
