#pragma once
// Which stream a stand-in's player is heard playing now: the newest one to start. A registry
// of the UI thread, which the display views follow.
#include "audio/audio.h"

#include <QObject>

#include <utility>
#include <vector>

namespace webview {

class HeardStream : public QObject {
    Q_OBJECT

  public:
    static HeardStream& instance();

    // `handle` 0: that player is not heard (stopped, failed, connecting or stalled).
    void set(const QObject* player, audio::Handle handle);
    audio::Handle current() const; // 0 when nothing is heard

  signals:
    void changed();

  private:
    std::vector<std::pair<const QObject*, audio::Handle>> heard_; // oldest first
};

} // namespace webview
