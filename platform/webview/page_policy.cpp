#include "page_policy.h"

#include <QWebEngineSettings>

namespace webview {

bool isLocalScheme(const QString& scheme) {
    return scheme == QLatin1String("file") || scheme == QLatin1String("qrc") ||
           scheme == QLatin1String("data") || scheme == QLatin1String("blob") ||
           scheme == QLatin1String("about");
}

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (isLocalScheme(info.requestUrl().scheme())) return;
    // The program may point a view at any address; what that page pulls in by itself is blocked.
    bool programmatic = info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeTyped ||
                        info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeReload;
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame && programmatic)
        return;
    info.block(true);
}

ViewPage::ViewPage(QWebEngineProfile& profile, QObject* parent) : QWebEnginePage(&profile, parent) {
    auto* s = settings();
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
}

bool ViewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool) {
    if (type == NavigationTypeTyped || type == NavigationTypeReload) return true;
    return isLocalScheme(url.scheme());
}

} // namespace webview
