#include "web_view_control.h"

#include "engine_setup.h"
#include "page_address.h"
#include "page_policy.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>

namespace webview {

WebViewControl::WebViewControl(QWidget* parent, bool runPageScripts)
    : QWebEngineView(parent), page_(new ViewPage(sharedProfile(), runPageScripts, this)),
      channel_(std::make_unique<QWebChannel>()), standIn_(std::make_unique<PlayerStandIn>(*page_)) {
    if (runPageScripts) feed_ = std::make_unique<DisplayFeed>(*page_, *this);
    // Until its page has drawn, and where a page draws nothing, the view shows the window's own
    // background beneath it rather than a white box.
    page_->setBackgroundColor(Qt::transparent);
    setPage(page_);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::NoFocus);
    channel_->registerObject(QStringLiteral("radioStandIn"), standIn_.get());
    page_->setWebChannel(channel_.get(), QWebEngineScript::ApplicationWorld);
    connect(page_, &QWebEnginePage::loadingChanged, this, &WebViewControl::loadingChanged);
    connect(page_, &QWebEnginePage::urlChanged, this, &WebViewControl::followUrl);
}

WebViewControl::~WebViewControl() {
    feed_.reset();
    standIn_->shutdown();
    page_->setWebChannel(nullptr);
    delete page_;
}

void WebViewControl::loadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        started_ = requested_;
        loaded_ = false;
        if (feed_) feed_->loadStarted();
        return;
    }
    if (started_ != requested_) return; // an older load that a newer request cut short
    if (reloadWhenLoaded_) {
        // The page file was replaced while this load read it: load it once more.
        reloadWhenLoaded_ = false;
        load();
        return;
    }
    loaded_ = true;
    bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    if (feed_) feed_->loadEnded(ok, page_->url());
    // A stopped load leaves the document that was shown, and its stand-in already stopped.
    // Only local pages of a player view may play: a display view shows display pages.
    if (info.status() != QWebEngineLoadingInfo::LoadStoppedStatus)
        standIn_->pageLoaded(ok, !feed_ && page_->url().isLocalFile());
}

void WebViewControl::loadRequested() {
    ++requested_;
    loaded_ = false;
}

void WebViewControl::load() {
    loadRequested();
    page_->expect(url_);
    page_->load(url_);
}

void WebViewControl::goTo(const std::string& address) {
    if (address.empty()) return;
    address_ = address;
    url_ = pageUrl(address);
    if (feed_) feed_->setOwnFolder(url_); // the first page names the folder of our own
    reloadWhenLoaded_ = false;            // this load reads the page as it is now
    load();
}

void WebViewControl::reloadPage() {
    if (url_.isEmpty()) return;
    if (!loaded_) {
        // The engine drops a navigation to the address it is still loading; reload once that
        // load is over, so the page written since is the one that plays.
        reloadWhenLoaded_ = true;
        return;
    }
    // A fresh load of the address the program gave, never the engine's Reload: that one is
    // dropped while the first load is still under way, and after a failed load the view may
    // show something else.
    load();
}

void WebViewControl::stopPage() {
    reloadWhenLoaded_ = false;
    page_->triggerAction(QWebEnginePage::Stop);
    standIn_->stop();
}

void WebViewControl::showFailure(const std::string& reason) {
    reloadWhenLoaded_ = false;
    page_->triggerAction(QWebEnginePage::Stop);
    standIn_->fail(reason);
}

std::string WebViewControl::address() const {
    return address_;
}

void WebViewControl::followUrl(const QUrl& url) {
    if (url.isEmpty() || url == url_) return;
    // Pages cannot navigate by themselves; should the engine still show another address (its
    // own error page, say), that is what the view reports. Reloads still load the program's.
    address_ = url.toString().toStdString();
}

} // namespace webview
