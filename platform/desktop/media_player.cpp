#include "media_player.h"

#include "mpris_adaptors.h"
#include "session_bus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEvent>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace desktop {
namespace {

constexpr auto objectPath = "/org/mpris/MediaPlayer2";
constexpr auto playerInterface = "org.mpris.MediaPlayer2.Player";
constexpr int readEveryMs = 500;
constexpr auto watchAfterChange = std::chrono::seconds(5);
constexpr std::size_t maxAddressBytes = 2048;

QString utf8(const std::string& text) {
    return QString::fromStdString(text).trimmed();
}

double sane(double volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
}

// A click or a key in a window may start, stop or change what plays.
class InputWatch : public QObject {
  public:
    explicit InputWatch(MediaPlayer::Service& service) : service_(service) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease)
            service_.keepWatching();
        return false;
    }

  private:
    MediaPlayer::Service& service_;
};

} // namespace

MediaPlayer::Service::Service(PlayerSetup s) : setup(std::move(s)) {
    const auto connection = sessionBus();
    if (!connection) return;
    bus = *connection;
    if (setup.nowPlaying) shown = setup.nowPlaying();
    shown.volume = sane(shown.volume);
    host = new QObject;
    new RootAdaptor(host, *this);
    new PlayerAdaptor(host, *this);
    if (!bus.registerObject(objectPath, host, QDBusConnection::ExportAdaptors)) return;
    registered = true;
    // A second copy of the player takes a name of its own, as MPRIS asks.
    busName = "org.mpris.MediaPlayer2." + QString::fromStdString(setup.name);
    if (!bus.registerService(busName)) {
        busName += ".instance" + QString::number(::getpid());
        if (!bus.registerService(busName)) busName.clear();
    }
    timer.setInterval(readEveryMs);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        refresh();
        if (shown.playback == Playback::stopped && std::chrono::steady_clock::now() > watchUntil)
            timer.stop();
    });
    inputWatch = new InputWatch(*this);
    QCoreApplication::instance()->installEventFilter(inputWatch);
    keepWatching();
}

MediaPlayer::Service::~Service() {
    timer.stop();
    delete inputWatch;
    if (!busName.isEmpty()) bus.unregisterService(busName);
    if (registered) bus.unregisterObject(objectPath);
    delete host;
}

void MediaPlayer::Service::command(Command c) {
    if (setup.command) setup.command(c);
    keepWatching();
}

void MediaPlayer::Service::setVolume(double volume) {
    if (!setup.canSetVolume || !setup.setVolume || !std::isfinite(volume)) return;
    setup.setVolume(std::clamp(volume, 0.0, 1.0));
    keepWatching();
}

void MediaPlayer::Service::openUri(const QString& uri) {
    if (!setup.openAddress) return;
    if (const auto address = openableAddress(uri.toStdString())) {
        setup.openAddress(*address);
        keepWatching();
    }
}

bool MediaPlayer::Service::canGoNext() const {
    return setup.canGoNext && (!setup.nowPlaying || setup.nowPlaying().canGoNext);
}

bool MediaPlayer::Service::canGoPrevious() const {
    return setup.canGoPrevious && (!setup.nowPlaying || setup.nowPlaying().canGoPrevious);
}

void MediaPlayer::Service::keepWatching() {
    watchUntil = std::chrono::steady_clock::now() + watchAfterChange;
    if (registered && !timer.isActive()) timer.start();
}

QString MediaPlayer::Service::playbackStatus() const {
    switch (shown.playback) {
    case Playback::playing:
        return "Playing";
    case Playback::paused:
        return "Paused";
    default:
        return "Stopped";
    }
}

QVariantMap MediaPlayer::Service::metadata() const {
    QVariantMap map;
    const QString track = shown.track ? QString("/org/mpris/MediaPlayer2/Track/%1").arg(shown.track)
                                      : QString("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    map["mpris:trackid"] = QVariant::fromValue(QDBusObjectPath(track));
    const QString title = utf8(shown.title), source = utf8(shown.source);
    const QString artist = utf8(shown.artist);
    if (!title.isEmpty() || !source.isEmpty())
        map["xesam:title"] = title.isEmpty() ? source : title;
    if (!artist.isEmpty()) {
        map["xesam:artist"] = QStringList{artist};
    } else if (!source.isEmpty()) {
        map["xesam:artist"] = QStringList{source};
    }
    if (!shown.artFile.empty()) {
        const QString file = QString::fromStdString(shown.artFile);
        if (QFileInfo(file).isFile())
            map["mpris:artUrl"] = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    }
    return map;
}

void MediaPlayer::Service::refresh() {
    if (!registered || !setup.nowPlaying) return;
    NowPlaying now = setup.nowPlaying();
    now.volume = sane(now.volume);
    if (now == shown) return;
    const NowPlaying before = shown;
    shown = now;
    QVariantMap changed;
    if (now.playback != before.playback) changed["PlaybackStatus"] = playbackStatus();
    if (now.title != before.title || now.artist != before.artist || now.source != before.source ||
        now.track != before.track || now.artFile != before.artFile)
        changed["Metadata"] = metadata();
    if (now.volume != before.volume) changed["Volume"] = now.volume;
    if (now.canGoNext != before.canGoNext) changed["CanGoNext"] = setup.canGoNext && now.canGoNext;
    if (now.canGoPrevious != before.canGoPrevious)
        changed["CanGoPrevious"] = setup.canGoPrevious && now.canGoPrevious;
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, "org.freedesktop.DBus.Properties",
                                                     "PropertiesChanged");
    signal << QString(playerInterface) << changed << QStringList();
    bus.send(signal);
}

std::optional<std::string> openableAddress(std::string_view uri) {
    if (uri.empty() || uri.size() > maxAddressBytes) return std::nullopt;
    for (const unsigned char c : uri)
        if (c < 0x20 || c == 0x7F) return std::nullopt;
    const QUrl url(QString::fromUtf8(uri.data(), qsizetype(uri.size())), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return std::nullopt;
    const QByteArray encoded = url.toEncoded(QUrl::FullyEncoded);
    if (encoded.size() > qsizetype(maxAddressBytes)) return std::nullopt;
    return encoded.toStdString();
}

MediaPlayer::MediaPlayer(PlayerSetup setup)
    : service_(std::make_unique<Service>(std::move(setup))) {}

MediaPlayer::~MediaPlayer() = default;

bool MediaPlayer::onBus() const {
    return !service_->busName.isEmpty();
}

void MediaPlayer::refresh() {
    service_->refresh();
}

} // namespace desktop
