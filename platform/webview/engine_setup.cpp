#include "engine_setup.h"

#include "page_policy.h"
#include "webview.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <unistd.h>

extern const unsigned char webview_stand_in_js[];
extern const std::size_t webview_stand_in_js_size;

namespace webview {
namespace {

// Display pages need no network at all; these keep Chromium's own services quiet too.
constexpr const char* quietFlags[] = {
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-domain-reliability",
    "--disable-sync",
    "--no-pings",
    "--disable-breakpad",
};

void addChromiumFlags() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char* flag : quietFlags) {
        if (!flags.contains(flag)) flags += (flags.isEmpty() ? "" : " ") + QByteArray(flag);
    }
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
    static QPointer<QWebEngineProfile> profile;
    if (!profile) profile = makeProfile();
    return *profile;
}

void prepareWebEngine() {
    // Chromium's sandbox cannot start as root (CI, containers); everyone else keeps it.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    addChromiumFlags();
    if (!QCoreApplication::instance()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace webview
