#pragma once
// What display pages may do on their own: show local files, nothing from the network, no
// navigation away to other schemes. What the program asks for (go to, reload) is always done.
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

namespace webview {

// Schemes a page may reach by itself.
bool isLocalScheme(const QString& scheme);

class RequestInterceptor : public QWebEngineUrlRequestInterceptor {
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

class ViewPage : public QWebEnginePage {
  public:
    ViewPage(QWebEngineProfile& profile, QObject* parent);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
};

} // namespace webview
