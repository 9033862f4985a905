#include "engine_setup.h"

#include "page_policy.h"
#include "process/process_end.h"
#include "webview.h"

#include <QCoreApplication>
#include <QFile>
#include <QLatin1StringView>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <unistd.h>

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

// The engine describes its set-up on standard error at every start (some forty lines); the
// user asks for that with RADIO_WEBENGINE_LOG=1, everyone else is spared it.
bool engineLogWanted() {
    return qEnvironmentVariableIsSet("RADIO_WEBENGINE_LOG");
}

// Qt's own handler (or the one installed before), for every message that is not the engine's.
QtMessageHandler nextMessageHandler = nullptr;

// What the engine says at every start: its set-up, the sandbox turned off as root, and the
// OpenGL it is not given (the views draw in software on purpose, see drawWithoutOpenGL).
constexpr QLatin1StringView engineStartMessages[] = {
    QLatin1StringView("Sandboxing disabled by user."),
    QLatin1StringView("No suitable graphics backend found"),
    QLatin1StringView(
        "QXcbIntegration: Cannot create platform OpenGL context, neither GLX nor EGL are enabled"),
};

bool isEngineDiagnostic(const QMessageLogContext& context, const QString& message) {
    if (context.category && QLatin1StringView(context.category) == "qt.webenginecontext")
        return true;
    const QString text = message.trimmed();
    for (const auto known : engineStartMessages)
        if (text == known) return true;
    return false;
}

void dropEngineDiagnostics(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type != QtFatalMsg && isEngineDiagnostic(context, message)) return;
    if (nextMessageHandler) nextMessageHandler(type, context, message);
}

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
    // The programs speak Russian; the engine's own pages too, and pages without a charset
    // (the player page's typed address line) are then read as Windows-1251, not Windows-1252.
    if (!flags.contains("--lang=")) addFlag(flags, "--lang=ru");
    // The pages' scripts are a few lines: V8's interpreter runs them, its compilers are never
    // loaded (some 2 MB in the renderer). No page here needs WebAssembly; saying so spares the
    // warning that the interpreter turns it off (Chromium splits these flags at commas).
    if (!flags.contains("--js-flags=")) addFlag(flags, "--js-flags=--jitless,--no-expose-wasm");
    if (!engineLogWanted() && !flags.contains("--log-level=")) addFlag(flags, "--log-level=3");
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

// The web engine stops its browser threads only when the application object is destroyed,
// and the toolkit keeps that object for threads that may still call in.
bool engineThreadsLeft() {
    return QCoreApplication::instance() != nullptr;
}

QWebEngineProfile* makeProfile() {
    // No storage name: off the record, nothing written to the user's folders.
    auto* profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    // The player page carries no charset; its address line is in the system's code page.
    profile->settings()->setDefaultTextEncoding(QStringLiteral("windows-1251"));
    profile->setUrlRequestInterceptor(new RequestInterceptor(profile));
    installStandIn(*profile);
    return profile;
}

// Chromium draws the pages without the GPU already; the views then only show its pictures,
// which Qt Quick's software renderer does as well as OpenGL does. Without a GPU (a virtual X
// display) OpenGL would be Mesa's software one, and the engine's start alone creates an OpenGL
// context: that loads llvmpipe and LLVM, some 60 MB resident. So the views draw in software and
// the X platform offers no OpenGL, which spares the engine's context (nothing else here uses
// OpenGL). A QT_XCB_GL_INTEGRATION the user set is kept.
void drawWithoutOpenGL() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, false);
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

} // namespace

QWebEngineProfile& sharedProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) profile = makeProfile();
    return *profile;
}

void guardProcessEnd() {
    // Anew with every view, so that the end comes before the teardown of whatever the libraries
    // set up in the meantime.
    process::endAtExitWhile(engineThreadsLeft);
}

void prepareWebEngine() {
    // Chromium's sandbox cannot start as root (CI, containers); everyone else keeps it.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    addChromiumFlags();
    if (!engineLogWanted() && !nextMessageHandler)
        nextMessageHandler = qInstallMessageHandler(dropEngineDiagnostics);
    if (!QCoreApplication::instance()) drawWithoutOpenGL();
}

} // namespace webview
