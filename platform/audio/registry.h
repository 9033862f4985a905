#pragma once
// Open streams by handle. Handles count up and are not handed out again; a lookup gives a
// shared reference, so a stream freed meanwhile by another thread stays valid for that call.
#include "audio/audio.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace audio::detail {

class Stream;

class Registry {
  public:
    Handle add(std::shared_ptr<Stream> stream);
    std::shared_ptr<Stream> find(Handle handle) const;
    std::shared_ptr<Stream> take(Handle handle); // removes it

  private:
    mutable std::mutex lock_;
    std::unordered_map<Handle, std::shared_ptr<Stream>> streams_;
    Handle next_ = 1;
};

} // namespace audio::detail
