// What a desktop offers a program on the session bus, for tests: a notification server and a
// tray's StatusNotifierWatcher. Each thing a program does with them is one line of the log file
// given as the argument, tab-separated:
//   ready
//   notify  <id>  <replaces id>  <app icon>  <transient 0/1>  <summary>  <body>
//   item  <service>  <object path>  <its Menu property>  <its ToolTip's title>
// Run under the test's own bus (dbus-run-session); it serves until it is ended.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

constexpr auto notifications = "org.freedesktop.Notifications";
constexpr auto watcherName = "org.kde.StatusNotifierWatcher";
constexpr auto properties = "org.freedesktop.DBus.Properties";

// The one log both servers write to. The file is opened for appending, so lines already in it are
// kept.
class Log {
  public:
    explicit Log(const QString& file) : file_(file) {
        file_.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    void line(QStringList fields) {
        // Tabs and line breaks inside a field would split it or the line, so they become spaces: a
        // body of two lines is logged as one field.
        for (QString& field : fields)
            field.replace('\t', ' ').replace('\n', ' ');
        file_.write(fields.join('\t').toUtf8() + '\n');
        // Flushed after each line, so a test reading the file while this process runs sees whole
        // events at once.
        file_.flush();
    }

  private:
    QFile file_;
};

// A virtual object gets its calls as raw messages, so introspect describes the interface by hand
// and handleMessage must be kept in step with it.
class NotificationServer : public QDBusVirtualObject {
  public:
    explicit NotificationServer(Log& log) : log_(log) {}
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.Notifications\">"
            "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/><arg type=\"u\" "
            "direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
            "direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"as\" "
            "direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" "
            "direction=\"in\"/><arg type=\"u\" direction=\"out\"/></method>"
            "<method name=\"GetCapabilities\"><arg type=\"as\" direction=\"out\"/></method>"
            "<method name=\"CloseNotification\"><arg type=\"u\" direction=\"in\"/></method>"
            "</interface>");
    }
    // Returning false makes QtDBus answer the caller with an error, which is what unknown members
    // and a Notify with the wrong number of arguments get.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        const QString member = message.member();
        const QVariantList a = message.arguments();
        if (member == "Notify" && a.size() == 8) {
            const uint replaces = a[1].toUInt();
            // A known id is used again, anything else gets a new one. The first notice, replacing
            // 0, gets 1; one replacing 1 keeps 1; one replacing 7, not yet given out, gets 2.
            const uint id = replaces != 0 && replaces < next_ ? replaces : next_++;
            // The hints arrive still marshalled, as a QDBusArgument, and qdbus_cast unpacks them.
            // A missing transient hint is logged as 0.
            const QVariantMap hints = qdbus_cast<QVariantMap>(a[6]);
            log_.line({"notify", QString::number(id), QString::number(replaces), a[2].toString(),
                       hints.value("transient").toBool() ? "1" : "0", a[3].toString(),
                       a[4].toString()});
            // id is a uint, so the reply carries the unsigned type the introspection promises.
            return bus.send(message.createReply(QVariant::fromValue(id)));
        }
        if (member == "GetCapabilities") return bus.send(message.createReply(QStringList{"body"}));
        if (member == "CloseNotification") return bus.send(message.createReply());
        return false;
    }

  private:
    Log& log_;
    // Starts at 1 because 0 in a call means that nothing is replaced.
    uint next_ = 1;
};

// Plays the tray's side: it accepts items, then asks each one for its properties and logs what it
// says about itself.
class TrayWatcher : public QDBusVirtualObject {
  public:
    explicit TrayWatcher(Log& log) : log_(log) {}
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg type=\"s\" direction=\"in\"/>"
            "</method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg type=\"s\" direction=\"in\"/>"
            "</method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "</interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        const QString member = message.member();
        const QVariantList a = message.arguments();
        // Property reads come to the same handler as ordinary calls, since a virtual object has no
        // Qt properties for QtDBus to answer from.
        if (message.interface() == properties) {
            if (member == "Get" && a.size() == 2) {
                // Get returns a D-Bus variant, hence the QDBusVariant around the value; a[0] is
                // the interface and a[1] the property name.
                return bus.send(
                    message.createReply(QVariant::fromValue(QDBusVariant(value(a[1].toString())))));
            }
            if (member == "GetAll") {
                QVariantMap all;
                for (const char* name : {"RegisteredStatusNotifierItems",
                                         "IsStatusNotifierHostRegistered", "ProtocolVersion"})
                    all[name] = value(name);
                return bus.send(message.createReply(all));
            }
            return false;
        }
        if (member == "RegisterStatusNotifierItem" && a.size() == 1) {
            // Answered before the item is questioned, so a program waiting for this reply is free
            // to answer in turn.
            bus.send(message.createReply());
            // A path alone names an object of the caller's own.
            const QString given = a[0].toString();
            // From caller :1.7, "/Tray" means the object /Tray at :1.7. A service name such as
            // "org.example.Item" means /StatusNotifierItem at that service.
            const bool isPath = given.startsWith('/');
            const QString service = isPath ? message.service() : given;
            const QString path = isPath ? given : QStringLiteral("/StatusNotifierItem");
            items_ << service;
            describe(bus, service, path);
            return true;
        }
        if (member == "RegisterStatusNotifierHost") return bus.send(message.createReply());
        return false;
    }

  private:
    QVariant value(const QString& name) const {
        if (name == "RegisteredStatusNotifierItems") return items_;
        if (name == "IsStatusNotifierHostRegistered") return true;
        if (name == "ProtocolVersion") return 0;
        return {};
    }
    // The item's menu and tooltip, asked for without holding up the item's own calls.
    void describe(const QDBusConnection& bus, const QString& service, const QString& path) {
        QDBusMessage get = QDBusMessage::createMethodCall(service, path, properties, "GetAll");
        get << QStringLiteral("org.kde.StatusNotifierItem");
        // On the heap because the answer comes after this function has returned. The call is given
        // up after ten seconds, which also ends in the finished signal.
        auto* watch = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(get, 10000));
        QObject::connect(watch, &QDBusPendingCallWatcher::finished,
                         [this, service, path](QDBusPendingCallWatcher* w) {
                             const QDBusMessage reply = w->reply();
                             QVariantMap all;
                             // An error reply carries a text at most, which casts to an empty map.
                             // The item line is then still written, with its menu and tooltip
                             // empty, so a test can see that the item registered.
                             if (!reply.arguments().isEmpty())
                                 all = qdbus_cast<QVariantMap>(reply.arguments().front());
                             const QString menu =
                                 qdbus_cast<QDBusObjectPath>(all.value("Menu")).path();
                             log_.line({"item", service, path, menu, tooltipTitle(all)});
                             // Not deleted at once, because this runs inside the watcher's own
                             // signal.
                             w->deleteLater();
                         });
    }
    // ToolTip is (icon name, icon pixmaps, title, text); the title is what a listener reads.
    static QString tooltipTitle(const QVariantMap& all) {
        // const selects the reading overloads of beginStructure and beginArray; on a non-const
        // argument the writing ones would be called.
        const QDBusArgument tip = all.value("ToolTip").value<QDBusArgument>();
        // Without a ToolTip the value is a default QDBusArgument, which is no structure and must
        // not be read as one.
        if (tip.currentType() != QDBusArgument::StructureType) return {};
        QString icon, title, text;
        tip.beginStructure();
        tip >> icon;
        // The pixmaps are not logged, but an argument can only be read in order, so each one is
        // stepped through to reach the title behind them.
        tip.beginArray();
        while (!tip.atEnd()) {
            int w = 0, h = 0;
            QByteArray bytes;
            tip.beginStructure();
            tip >> w >> h >> bytes;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title >> text;
        tip.endStructure();
        // Title "Radio" with text "Song" gives "Radio | Song"; without a text the title stands
        // alone.
        return title + (text.isEmpty() ? QString() : " | " + text);
    }

    Log& log_;
    QStringList items_;
};

} // namespace

// Exits with 2 on wrong arguments and 1 when an object or a name cannot be registered. The log is
// made before the two servers, which hold references to it, and so outlives them.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bus_peers <log file>\n");
        return 2;
    }
    Log log(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    NotificationServer server(log);
    TrayWatcher watcher(log);
    // The objects go first, so that neither name is taken while nothing answers behind it. A name
    // already owned by another process also ends the program here.
    if (!bus.registerVirtualObject("/org/freedesktop/Notifications", &server) ||
        !bus.registerVirtualObject("/StatusNotifierWatcher", &watcher) ||
        !bus.registerService(notifications) || !bus.registerService(watcherName)) {
        std::fprintf(stderr, "bus_peers: not on the session bus\n");
        return 1;
    }
    // Written only once both names are held, so a test that waits for this line can start its
    // program without racing the registration.
    log.line({"ready"});
    return app.exec();
}
