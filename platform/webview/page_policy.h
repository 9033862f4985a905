#pragma once
// What a view's page may do by itself: nothing beyond showing what the program gave it. It
// loads no other address, opens no window, reads no other file (but the scripts beside it) and
// sends nothing out; its own scripts run only where the program says the pages shown are its own.
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

namespace webview {

// Lets through only the loads the program asks for (the main document of a view) and the script
// files that lie beside a local page; everything else a page pulls in or sends by itself, local
// or not, is blocked.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor {
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

class ViewPage : public QWebEnginePage {
  public:
    ViewPage(QWebEngineProfile& profile, bool runPageScripts, QObject* parent);

    // The address the program asks for next: the only one this page may go to.
    void expect(const QUrl& url) { expected_ = url; }

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

  private:
    QUrl expected_;
};

} // namespace webview
