#include "mpris_adaptors.h"

namespace desktop {

RootAdaptor::RootAdaptor(QObject* host, MediaPlayer::Service& service)
    : QDBusAbstractAdaptor(host), service_(service) {}

QString RootAdaptor::identity() const {
    return QString::fromStdString(service_.setup.identity);
}

QString RootAdaptor::desktopEntry() const {
    return QString::fromStdString(service_.setup.name);
}

QStringList RootAdaptor::uriSchemes() const {
    if (!service_.setup.openAddress) return {};
    return {"http", "https"};
}

void RootAdaptor::Raise() {
    service_.command(Command::raise);
}

void RootAdaptor::Quit() {
    service_.command(Command::quit);
}

PlayerAdaptor::PlayerAdaptor(QObject* host, MediaPlayer::Service& service)
    : QDBusAbstractAdaptor(host), service_(service) {}

QString PlayerAdaptor::playbackStatus() const {
    return service_.playbackStatus();
}

QVariantMap PlayerAdaptor::metadata() const {
    return service_.metadata();
}

double PlayerAdaptor::volume() const {
    return service_.shown.volume;
}

void PlayerAdaptor::setVolume(double volume) {
    service_.setVolume(volume);
}

bool PlayerAdaptor::canGoNext() const {
    return service_.canGoNext();
}

bool PlayerAdaptor::canGoPrevious() const {
    return service_.canGoPrevious();
}

void PlayerAdaptor::Next() {
    if (service_.canGoNext()) service_.command(Command::next);
}

void PlayerAdaptor::Previous() {
    if (service_.canGoPrevious()) service_.command(Command::previous);
}

void PlayerAdaptor::OpenUri(const QString& uri) {
    service_.openUri(uri);
}

void PlayerAdaptor::Pause() {
    service_.command(Command::pause);
}

void PlayerAdaptor::PlayPause() {
    service_.command(Command::playPause);
}

void PlayerAdaptor::Stop() {
    service_.command(Command::stop);
}

void PlayerAdaptor::Play() {
    service_.command(Command::play);
}

} // namespace desktop
