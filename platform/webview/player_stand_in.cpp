#include "player_stand_in.h"

#include "heard_stream.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace webview {
namespace {

constexpr int connectingPollMs = 25; // how soon a finished open starts playing
constexpr int playingPollMs = 250;   // title and elapsed time

const char* kindName(PlayerState state) {
    switch (state) {
    case PlayerState::connecting:
        return "connecting";
    case PlayerState::playing:
        return "playing";
    case PlayerState::stopped:
        return "stopped";
    case PlayerState::error:
        return "error";
    case PlayerState::none:
        break;
    }
    return "none";
}

QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

bool statusBarWanted(const QString& value) {
    QString v = value.trimmed().toLower();
    return v != QLatin1String("0") && v != QLatin1String("false");
}

} // namespace

PlayerStandIn::PlayerStandIn(QWebEnginePage& page) : page_(&page) {
    connect(&timer_, &QTimer::timeout, this, &PlayerStandIn::tick);
}

PlayerStandIn::~PlayerStandIn() {
    shutdown();
}

void PlayerStandIn::shutdown() {
    titleNotice_ = nullptr; // the program is going: nothing to tell it any more
    end();
    page_ = nullptr;
}

void PlayerStandIn::pageLoaded(bool ok, bool ownPage) {
    end();
    ++scanId_;
    hasPlayer_ = false;
    stopRequested_ = false;
    failure_.clear();
    ownPage_ = ownPage;
    scanPending_ = ok && ownPage && page_;
    // A page that did not load (the engine shows its error page) has no player to play.
    setState(scanPending_ ? PlayerState::none : PlayerState::error);
    if (!scanPending_) return;
    QPointer<PlayerStandIn> self(this);
    int id = scanId_;
    auto call =
        QStringLiteral("typeof radioStandInScan === 'function' && radioStandInScan(%1)").arg(id);
    page_->runJavaScript(call, QWebEngineScript::ApplicationWorld, [self, id](const QVariant& r) {
        if (!self || self->scanId_ != id || r.toBool()) return;
        // No page script ran in this document: it has no player either.
        self->scanPending_ = false;
        self->setState(PlayerState::error);
    });
}

void PlayerStandIn::report(int scanId, bool found, const QString& fileName,
                           const QString& showStatusBar) {
    // Only the answer to our own look at our own page counts: what else the page's world may
    // send cannot start anything.
    if (scanId != scanId_ || !scanPending_ || !ownPage_) return;
    scanPending_ = false;
    hasPlayer_ = found;
    if (!found) {
        setState(PlayerState::error); // nothing on the page to play
        return;
    }
    stripVisible_ = statusBarWanted(showStatusBar);
    if (stopRequested_)
        setState(failure_.empty() ? PlayerState::stopped : PlayerState::error);
    else
        start(fileName);
}

void PlayerStandIn::start(const QString& fileName) {
    setState(PlayerState::connecting);
    opener_.begin(fileName.toStdString());
    timer_.start(connectingPollMs);
}

void PlayerStandIn::stop() {
    end();
    stopRequested_ = true;
    failure_.clear();
    setState(PlayerState::stopped);
}

void PlayerStandIn::fail(const std::string& reason) {
    end();
    stopRequested_ = true; // a scan still under way must not start the page's address
    failure_ = reason;
    setState(PlayerState::error);
}

void PlayerStandIn::end() {
    timer_.stop();
    opener_.cancel();
    if (handle_) audio::freeStream(handle_);
    handle_ = 0;
    stalled_ = false;
    announceHeard();
    setTitle({});
    elapsed_.clear();
}

void PlayerStandIn::setTitleNotice(std::function<void(const std::string&)> notice) {
    titleNotice_ = std::move(notice);
}

void PlayerStandIn::setTitle(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
    // Copies: the program may set another notice, or end this stream, from within the notice.
    if (auto notice = titleNotice_) notice(std::string(title_));
}

void PlayerStandIn::tick() {
    if (state_ == PlayerState::connecting)
        claimOpened();
    else if (state_ == PlayerState::playing)
        follow();
    publish();
}

void PlayerStandIn::claimOpened() {
    auto opened = opener_.take();
    if (!opened) return;
    if (opened->handle == 0) {
        timer_.stop();
        failure_ = causeWords(opened->cause);
        setState(PlayerState::error);
        return;
    }
    handle_ = opened->handle;
    if (!audio::play(handle_)) {
        end();
        setState(PlayerState::error);
        return;
    }
    elapsed_ = elapsedText(0);
    setState(PlayerState::playing);
    timer_.start(playingPollMs);
}

void PlayerStandIn::follow() {
    int activity = audio::activityOf(handle_);
    if (activity == audio::activity::stopped) {
        end();
        setState(PlayerState::stopped);
        return;
    }
    stalled_ = activity == audio::activity::stalled;
    announceHeard();
    auto meta = audio::tags(handle_, audio::tagKind::meta);
    setTitle(meta ? streamTitle(*meta) : std::string());
    elapsed_ = elapsedText(audio::bytesToSeconds(handle_, audio::positionBytes(handle_)));
}

void PlayerStandIn::setState(PlayerState state) {
    state_ = state;
    announceHeard();
    publish();
}

void PlayerStandIn::announceHeard() {
    bool heard = state_ == PlayerState::playing && !stalled_ && handle_ != 0;
    HeardStream::instance().set(this, heard ? handle_ : 0);
}

PlayerState PlayerStandIn::shownState() const {
    return state_ == PlayerState::playing && stalled_ ? PlayerState::connecting : state_;
}

audio::Handle PlayerStandIn::stream() const {
    return state_ == PlayerState::playing ? handle_ : 0;
}

std::string PlayerStandIn::status() const {
    if (state_ == PlayerState::error && !failure_.empty()) return failureLine(failure_);
    return statusLine(shownState(), title_, elapsed_);
}

std::string PlayerStandIn::shownStateText() const {
    if (state_ == PlayerState::error && !failure_.empty()) return failureLine(failure_);
    return stateText(shownState());
}

bool PlayerStandIn::settled() const {
    return !scanPending_ && state_ != PlayerState::connecting;
}

QVariantMap PlayerStandIn::face() const {
    PlayerState shown = shownState();
    return {
        {QStringLiteral("visible"), hasPlayer_ && stripVisible_},
        {QStringLiteral("kind"), QString::fromLatin1(kindName(shown))},
        {QStringLiteral("state"), utf8(shownStateText())},
        {QStringLiteral("title"), utf8(title_)},
        {QStringLiteral("time"),
         state_ == PlayerState::playing ? QString::fromStdString(elapsed_) : QString()},
    };
}

void PlayerStandIn::publish() {
    QVariantMap now = face();
    if (now == published_) return;
    published_ = now;
    emit faceChanged(now);
}

} // namespace webview
