#pragma once
// The player as the MPRIS adaptors see it: the program's setup and what was last published.
#include "media_player.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>

namespace desktop {

struct MediaPlayer::Service {
    explicit Service(PlayerSetup s);
    ~Service();

    void command(Command c);          // a command from the bus
    void setVolume(double volume);    // from the bus: anything a client sends
    void refresh();                   // publishes what changed
    void keepWatching();              // reads again soon: something may be about to change
    void openUri(const QString& uri); // from the bus: anything a client sends
    QString playbackStatus() const;
    QVariantMap metadata() const;
    bool canGoNext() const; // as the program says now
    bool canGoPrevious() const;

    PlayerSetup setup;
    NowPlaying shown;
    QDBusConnection bus{QString()};
    QString busName;
    QObject* host = nullptr; // carries the adaptors; owned here
    QObject* inputWatch = nullptr;
    QTimer timer;
    std::chrono::steady_clock::time_point watchUntil{};
    bool registered = false;
};

} // namespace desktop
