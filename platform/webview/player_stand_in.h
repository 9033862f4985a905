#pragma once
// The program side of the media-player stand-in of one view. When the view's page has loaded it
// ends what played before, asks the page script for the player object, plays the object's
// FileName through the audio engine and keeps the status strip in the page up to date. The
// page script reaches it over the web channel as "radioStandIn".
#include "audio/audio.h"
#include "status_text.h"
#include "stream_opener.h"

#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <string>

class QWebEnginePage;

namespace webview {

class PlayerStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap face READ face NOTIFY faceChanged)

  public:
    explicit PlayerStandIn(QWebEnginePage& page);
    ~PlayerStandIn() override;

    // Only a page of the program's own, a local file, has a player to look for.
    void pageLoaded(bool ok, bool ownPage);
    void stop(); // ends playback; the page's player shows the stopped state
    void fail(const std::string& reason); // ends playback; the player shows the error and why
    void shutdown();
    // Told of each change of the announced title (UTF-8, "" when there is none any more).
    void setTitleNotice(std::function<void(const std::string&)> notice);

    audio::Handle stream() const;
    std::string status() const; // UTF-8; "" when the page has no player
    // False while the page has loaded but the player is still being looked for or connecting.
    bool settled() const;
    QVariantMap face() const;

    // From the page script: the player object of scan `scanId`, if the page has one.
    Q_INVOKABLE void report(int scanId, bool found, const QString& fileName,
                            const QString& showStatusBar);

  signals:
    void faceChanged(const QVariantMap& face);

  private:
    void end();
    void start(const QString& fileName);
    void tick();
    void claimOpened();
    void follow();
    void setState(PlayerState state);
    void announceHeard();
    void setTitle(std::string title);
    PlayerState shownState() const;
    std::string shownStateText() const;
    void publish();

    QWebEnginePage* page_;
    StreamOpener opener_;
    QTimer timer_;
    int scanId_ = 0;
    bool scanPending_ = false;
    bool hasPlayer_ = false;
    bool stripVisible_ = true;
    bool stopRequested_ = false;
    bool stalled_ = false;
    bool ownPage_ = false;
    PlayerState state_ = PlayerState::none;
    audio::Handle handle_ = 0;
    std::string failure_; // UTF-8: why the player shows an error, given by the program
    std::string title_;   // UTF-8
    std::string elapsed_; // "m:ss"
    QVariantMap published_;
    std::function<void(const std::string&)> titleNotice_;
};

} // namespace webview
