#include "page_policy.h"

#include <QWebEngineSettings>

namespace webview {

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    // A program's load is a typed navigation of a main frame; a page's links, refreshes, forms,
    // frames, images and requests are not.
    bool programmatic = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
                        info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeTyped;
    if (!programmatic) info.block(true);
}

ViewPage::ViewPage(QWebEngineProfile& profile, bool runPageScripts, QObject* parent)
    : QWebEnginePage(&profile, parent) {
    auto* s = settings();
    // Governs the page's own scripts only; the stand-in runs in its own world regardless.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, runPageScripts);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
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
