#pragma once
// Client of the community station directory (radio-browser). Its servers are found as the
// directory asks: the addresses of its round-robin name, each looked up back to a server's own
// name, tried in random order, the next one when one fails. Stations are searched by name, and
// a station the listener starts is reported back (the directory counts it as a click).
//
// The network work runs on a thread of each object's own; nothing here waits for the network.
// Text at this interface is program text (UTF-8). Everything the directory sends is outside
// input: it is bounded in size, parsed by Qt's JSON classes, and every field is checked or
// cleaned before it reaches the caller.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace directory {

struct Station {
    std::string name;    // malformed UTF-8 as "?", control characters as blanks
    std::string country; // the same
    std::string codec;   // the same ("MP3", "AAC" ...); "" when unknown
    int bitrate = 0;     // kbit/s; 0 when unknown
    std::string address; // http or https address to play, ASCII only; never empty
    std::string uuid;    // the directory's id of the station (hex digits and dashes), or ""
    std::string favicon; // http or https address of the station's icon, ASCII only; "" for none
};

inline constexpr std::size_t maxStations = 100;

struct Settings {
    // Scheme (http or https), host and optional port, e.g. "https://all.api.radio-browser.info".
    // The servers found are used with the same scheme and port. A host that is an address
    // literal is the one server, looked up no further.
    std::string base;
    std::string userAgent;       // "name/version", sent with every request
    int connectTimeoutMs = 4000; // a server (or a name lookup) silent this long is given up
    int answerLimitMs = 15000;   // the longest one server may take over one whole answer
    std::size_t maxAnswerBytes = std::size_t(4) << 20; // a longer answer counts as none
};

enum class Outcome {
    running,      // not finished yet
    found,        // stations hold 1..maxStations stations, most popular first
    nothingFound, // a server answered, with no playable station
    unavailable,  // no server answered usably, the name found no server, or the base is unusable
};

struct Result {
    Outcome outcome = Outcome::running;
    std::vector<Station> stations;
    std::string server; // "scheme://name[:port]" of the server that answered; "" otherwise
};

// A search of station names holding `name` (any text, the empty one finds the most
// popular stations): broken stations left out, the most clicked first, at most maxStations.
// `finished` is called once, on the search's own thread, when the outcome is known; it must
// return at once (waking a loop is what it is for).
class Search {
  public:
    Search(const Settings& settings, const std::string& name, std::function<void()> finished);
    // Stops unfinished work and waits for the search's thread; that takes no longer than the
    // thread needs to notice (a name lookup in progress is left to Qt's own lookup thread).
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    bool finished() const;
    Result result() const; // a copy; outcome running until finished

  private:
    struct Job;
    std::shared_ptr<Job> job_;
};

// Tells `server` (a Result's server) that the listener started the station `uuid`. The answer
// is not looked at; a uuid that is not hex digits and dashes sends nothing. Like Search, the
// destructor stops the request unfinished.
class ClickReport {
  public:
    ClickReport(const Settings& settings, const std::string& server, const std::string& uuid,
                std::function<void()> finished = {});
    ~ClickReport();
    ClickReport(const ClickReport&) = delete;
    ClickReport& operator=(const ClickReport&) = delete;

    bool finished() const;

  private:
    struct Job;
    std::shared_ptr<Job> job_;
};

} // namespace directory
