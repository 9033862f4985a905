#include "page_policy.h"

#include <QFileInfo>
#include <QWebEngineSettings>

namespace webview {
namespace {

// A program's load is a typed navigation of a main frame; a page's links, refreshes, forms,
// frames, images and requests are not.
bool programmatic(const QWebEngineUrlRequestInfo& info) {
    return info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
           info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeTyped;
}

bool onThisMachine(const QUrl& url) {
    return url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
}

// The display pages share their script files, which come with them: a script (.js) that is a
// local file in the very folder of the local page that asks for it. Nothing else a page names.
bool scriptBesideItsPage(const QWebEngineUrlRequestInfo& info) {
    const QUrl& script = info.requestUrl();
    const QUrl& page = info.firstPartyUrl();
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeScript ||
        !onThisMachine(script) || !onThisMachine(page))
        return false;
    // By path: Qt reads a "localhost" host as a network share, the engine drops it.
    const QFileInfo file(script.path());
    return file.suffix() == QLatin1String("js") &&
           file.absolutePath() == QFileInfo(page.path()).absolutePath();
}

} // namespace

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (!programmatic(info) && !scriptBesideItsPage(info)) info.block(true);
}

ViewPage::ViewPage(QWebEngineProfile& profile, bool runPageScripts, QObject* parent)
    : QWebEnginePage(&profile, parent) {
    auto* s = settings();
    // Governs the page's own scripts only; the stand-in runs in its own world regardless.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, runPageScripts);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    // A display page loads its script files beside it (the interceptor lets nothing else by);
    // the player page loads nothing.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, runPageScripts);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
}

bool ViewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // Only the load the program started: never a link, a refresh, a form, a script's move, a
    // frame or a redirect, whatever its scheme.
    return isMainFrame && type == NavigationTypeTyped && url == expected_;
}

} // namespace webview
