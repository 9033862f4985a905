#pragma once
// One web view control: the engine's view with our page policy, the web channel to the page
// script and the media-player stand-in of that page; a view whose pages run their own scripts
// shows the program's display pages and feeds them what is heard.
#include "display_feed.h"
#include "player_stand_in.h"

#include <QUrl>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include <memory>
#include <string>

namespace webview {

class ViewPage;

class WebViewControl : public QWebEngineView {
    Q_OBJECT

  public:
    WebViewControl(QWidget* parent, bool runPageScripts);
    ~WebViewControl() override;

    void goTo(const std::string& address); // UTF-8; empty is ignored
    void reloadPage();
    void stopPage();
    void showFailure(const std::string& reason); // UTF-8

    std::string address() const; // UTF-8
    bool loaded() const { return loaded_; }
    PlayerStandIn& standIn() { return *standIn_; }
    int displayFrames() const { return feed_ ? feed_->framesSent() : 0; }

  private:
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void loadRequested();
    void load();
    void followUrl(const QUrl& url);

    ViewPage* page_;
    std::unique_ptr<QWebChannel> channel_;
    std::unique_ptr<PlayerStandIn> standIn_;
    std::unique_ptr<DisplayFeed> feed_; // display views only
    std::string address_;
    QUrl url_;
    bool loaded_ = false;
    int requested_ = 0; // loads asked for; only the newest one's end counts
    int started_ = 0;
    bool reloadWhenLoaded_ = false; // a reload asked for while a load was under way
};

} // namespace webview
