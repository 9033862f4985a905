#include "engine_setup.h"

#include "page_policy.h"
#include "webview.h"

#include <QCoreApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <cstdlib>
#include <unistd.h>

// Exported by Qt Core for the application object's destructor (declared in a private header).
Q_CORE_EXPORT void qt_call_post_routines();

extern const unsigned char webview_stand_in_js[];
extern const std::size_t webview_stand_in_js_size;

namespace webview {
namespace {

// Display pages need no network at all; these keep Chromium's own services quiet too. The
// pages are small local files: one renderer serves them all, drawn without the GPU.
constexpr const char* engineFlags[] = {
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-domain-reliability",
    "--disable-sync",
    "--no-pings",
    "--disable-breakpad",
    "--renderer-process-limit=1",
    "--disable-gpu",
};

bool sandboxOff(const QByteArray& flags) {
    return qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX") == QLatin1String("1") ||
           flags.contains("--no-sandbox");
}

void addFlag(QByteArray& flags, const char* flag) {
    if (!flags.contains(flag)) flags += (flags.isEmpty() ? "" : " ") + QByteArray(flag);
}

void addChromiumFlags() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char* flag : engineFlags)
        addFlag(flags, flag);
    // Without a sandbox the zygote processes only cost memory (about 100 MB resident).
    if (sandboxOff(flags)) addFlag(flags, "--no-zygote");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

QString standInScript() {
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString source;
    if (channel.open(QIODevice::ReadOnly)) source = QString::fromUtf8(channel.readAll());
    source += QLatin1Char('\n');
    source += QString::fromUtf8(reinterpret_cast<const char*>(webview_stand_in_js),
                                qsizetype(webview_stand_in_js_size));
    return source;
}

void installStandIn(QWebEngineProfile& profile) {
    QWebEngineScript script;
    script.setName(QStringLiteral("radio-stand-in"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(standInScript());
    profile.scripts()->insert(script);
}

QPointer<QWebEngineProfile>& profileSlot() {
    static QPointer<QWebEngineProfile> profile;
    return profile;
}

// The web engine shuts its browser threads down from a routine the application object runs
// when it is destroyed. A process that ends with the application object still alive would tear
// the engine down under running threads (heap corruption at exit), so the end of the process
// runs that routine if nobody has yet; once run, the application object's own call does nothing.
void shutDownEngineAtExit() {
    if (!QCoreApplication::instance()) return;
    delete profileSlot().data();
    qt_call_post_routines();
}

QWebEngineProfile* makeProfile() {
    // No storage name: off the record, nothing written to the user's folders.
    auto* profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    profile->setUrlRequestInterceptor(new RequestInterceptor(profile));
    installStandIn(*profile);
    return profile;
}

} // namespace

QWebEngineProfile& sharedProfile() {
    auto& profile = profileSlot();
    if (!profile) {
        // The engine's routine ends by asking for the current GL context; that thread storage
        // is made on first use, and must outlive the routine, so it is made before it.
        (void)QOpenGLContext::currentContext();
        static const bool registered = std::atexit(shutDownEngineAtExit) == 0;
        (void)registered;
        profile = makeProfile();
    }
    return *profile;
}

void prepareWebEngine() {
    // Chromium's sandbox cannot start as root (CI, containers); everyone else keeps it.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    addChromiumFlags();
    if (!QCoreApplication::instance()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace webview
