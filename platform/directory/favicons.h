#pragma once
// Stations' icons, the favicon addresses the directory gives: each fetched once, on a thread of
// its own, and kept as a file in the listener's cache folder, so that the desktop's media
// controls and notices can show it. What a server sends is outside input: the fetch is bounded
// in size and time, and only a PNG, JPEG or ICO picture (by its content) is kept.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace directory {

inline constexpr std::size_t maxFaviconBytes = 256 * 1024;
inline constexpr int faviconConnectTimeoutMs = 3000; // silent this long: no icon
inline constexpr int faviconAnswerLimitMs = 5000;    // the longest a whole fetch may take

// "radioplayers/favicons" in the listener's cache folder ($XDG_CACHE_HOME, else ~/.cache); ""
// when neither is known.
std::string faviconFolder();

// UI thread only (one thread at a time).
class Favicons {
  public:
    // Keeps the icons in `folder` (made when the first is kept); `fetched` is called on a fetch's
    // own thread when one ends, and must return at once (waking a loop is what it is for).
    Favicons(std::string folder, std::string userAgent, std::function<void()> fetched);
    // Stops the fetches unfinished and waits for their threads.
    ~Favicons();
    Favicons(const Favicons&) = delete;
    Favicons& operator=(const Favicons&) = delete;

    // The file that holds the icon at `address` (an http or https address), named by a hash of
    // the address; "" while it is being fetched, and when it cannot be had: no such address, no
    // answer in time, an answer too large or no picture. The first ask for an address that is
    // not kept starts its fetch; an address is fetched at most once while this object lives.
    std::string fileFor(const std::string& address);

    struct Cache;

  private:
    std::string folder_, userAgent_;
    std::function<void()> fetched_;
    std::unique_ptr<Cache> cache_; // made by the first ask
};

} // namespace directory
