#include "titles_heard.h"

#include "controls.h"
#include "history_window.h"
#include "state.h"

#include "store/history.h"
#include "webview/webview.h"

namespace webplayer {

void followTitles() {
    webview::setTitleNotice(control::playerView, titleAnnounced);
}

void titleAnnounced(const std::string& title) {
    state().announcedTitle = title;
    if (title.empty()) return;
    // A title the stream repeats, or one it had before a reconnect, is kept once (the store
    // sees it is the station's newest).
    if (store::History().append(state().played.name, title)) refreshHistoryWindow();
}

} // namespace webplayer
