#pragma once
// Opens the stand-in's stream off the UI thread: connecting, with the playlists and redirects
// the engine follows, can take seconds. One open is in flight at a time per opener; a newer begin,
// a cancel or the opener's end makes the older one's handle be freed as soon as it arrives.
#include "audio/audio.h"
#include "failure_cause.h"

#include <memory>
#include <optional>
#include <string>

namespace webview {

// Initialises the audio engine once per process, if the stand-in is the first to need it.
void ensureAudio();

struct OpenResult {
    audio::Handle handle = 0;                   // 0: nothing could be opened
    FailureCause cause = FailureCause::unknown; // why, where known
};

class StreamOpener {
  public:
    StreamOpener();
    ~StreamOpener();
    StreamOpener(const StreamOpener&) = delete;
    StreamOpener& operator=(const StreamOpener&) = delete;

    // Starts resolving and opening the FileName value (UTF-8) on a worker thread.
    void begin(const std::string& fileName);
    // Forgets the open in flight; its handle is freed when it comes.
    void cancel();
    // The finished open's result, once; nothing while in flight. The caller owns the handle.
    std::optional<OpenResult> take();

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

} // namespace webview
