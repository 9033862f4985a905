#include "notifications.h"

#include "session_bus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace desktop {
namespace {

constexpr auto service = "org.freedesktop.Notifications";
constexpr auto path = "/org/freedesktop/Notifications";
constexpr int answerTimeoutMs = 5000;
constexpr int serverDecidesHowLong = -1;
// Servers take the body as a little markup; a title is shown as it stands.
QString plain(const std::string& text) {
    return QString::fromStdString(text).trimmed().toHtmlEscaped();
}

} // namespace

struct Notifier::Sender {
    QString program, shownName;
    std::optional<QDBusConnection> bus;
    uint lastId = 0; // the server's number of the notice shown last; 0 before the first
    std::unique_ptr<QDBusPendingCallWatcher> inFlight;
    std::optional<Notice> waiting; // the newest notice while one is on its way

    QDBusMessage notifyCall(const Notice& notice) const {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
        QVariantMap hints;
        // Gone when it goes off the screen: the next title makes it stale anyway.
        hints[QStringLiteral("transient")] = true;
        hints[QStringLiteral("desktop-entry")] = program;
        const QString icon = notice.iconFile.empty()
                                 ? program
                                 : QUrl::fromLocalFile(QString::fromStdString(notice.iconFile))
                                       .toString(QUrl::FullyEncoded);
        call << shownName << lastId << icon << QString::fromStdString(notice.summary).trimmed()
             << plain(notice.body) << QStringList() << hints << serverDecidesHowLong;
        return call;
    }

    void send(const Notice& notice) {
        inFlight = std::make_unique<QDBusPendingCallWatcher>(
            bus->asyncCall(notifyCall(notice), answerTimeoutMs));
        QObject::connect(inFlight.get(), &QDBusPendingCallWatcher::finished,
                         [this](QDBusPendingCallWatcher* answered) { answer(*answered); });
    }

    void answer(QDBusPendingCallWatcher& answered) {
        const QDBusPendingReply<uint> reply = answered;
        if (!reply.isError()) lastId = reply.value();
        // Deleted later: this runs inside the watcher's own signal.
        inFlight.release()->deleteLater();
        if (waiting) {
            const Notice next = std::move(*waiting);
            waiting.reset();
            send(next);
        }
    }
};

Notifier::Notifier(std::string program, std::string shownName)
    : sender_(std::make_unique<Sender>()) {
    sender_->program = QString::fromStdString(program);
    sender_->shownName = QString::fromStdString(shownName);
    sender_->bus = sessionBus();
}

Notifier::~Notifier() = default;

void Notifier::show(const Notice& notice) {
    if (!sender_->bus) return;
    if (sender_->inFlight) {
        sender_->waiting = notice;
        return;
    }
    sender_->send(notice);
}

bool Notifier::onBus() const {
    return sender_->bus.has_value();
}

} // namespace desktop
