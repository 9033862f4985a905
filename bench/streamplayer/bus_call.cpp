#include "bus_call.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <chrono>
#include <thread>

namespace streamplayer::bench {

namespace {

// QtDBus serves its connections from a thread of its own, which wants an application object.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "streamplayer_zap_probe";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) static QCoreApplication application(argc, argv);
}

QDBusMessage playerCall(const std::string& busName, const char* interface, const char* method) {
    return QDBusMessage::createMethodCall(QString::fromStdString(busName),
                                          "/org/mpris/MediaPlayer2", interface, method);
}

} // namespace

struct MediaControlsCaller::Connection {
    QString name;
    QDBusConnection bus;
};

MediaControlsCaller::MediaControlsCaller(const std::string& busAddress) {
    ensureApplication();
    static int made = 0;
    const QString name = QString("zap-%1").arg(++made);
    connection_ = std::make_unique<Connection>(
        Connection{name, QDBusConnection::connectToBus(QString::fromStdString(busAddress), name)});
}

MediaControlsCaller::~MediaControlsCaller() {
    const QString name = connection_->name;
    connection_.reset();
    QDBusConnection::disconnectFromBus(name);
}

bool MediaControlsCaller::waitForPlayer(const std::string& busName, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        const QDBusMessage reply = connection_->bus.call(
            playerCall(busName, "org.freedesktop.DBus.Peer", "Ping"), QDBus::Block, 2000);
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void MediaControlsCaller::openUri(const std::string& busName, const std::string& address) {
    QDBusMessage call = playerCall(busName, "org.mpris.MediaPlayer2.Player", "OpenUri");
    call << QString::fromStdString(address);
    call.setAutoStartService(false);
    connection_->bus.send(call);
}

} // namespace streamplayer::bench
