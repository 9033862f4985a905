#include "titles_heard.h"

#include "controls.h"
#include "history_window.h"
#include "state.h"
#include "title_notices.h"
#include "tray.h"

#include "store/history.h"
#include "webview/webview.h"

namespace webplayer {

void followTitles() {
    webview::setTitleNotice(control::playerView, titleAnnounced);
}

void titleAnnounced(const std::string& title) {
    state().announcedTitle = title;
    refreshTray();
    if (title.empty()) return;
    // A title the stream repeats, or one it had before a reconnect, is kept once (the store
    // sees it is the station's newest).
    if (store::History().append(state().played.name, title)) refreshHistoryWindow();
    noticeTitle(state().played.name, title);
}

} // namespace webplayer
