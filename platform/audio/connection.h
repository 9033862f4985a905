#pragma once
// A network connection opened through FFmpeg's protocols (http, https, mmsh, mmst), with what
// its answer told before any audio is decoded: the content type, the address it was finally
// served from after redirects, and the first bytes of its body when they had to be looked at.
// It is read either as a playlist (a bounded body) or handed to the decoder whole, read-ahead
// included, so that nothing is requested twice.
#include "pcm_source.h"

#include <memory>
#include <string>

struct AVIOContext;

namespace audio::detail {

// What a connection's blocking calls check, so that they end at the deadline or on a stop.
// It stays at one address for the connection's whole life, the decoder's reads included.
struct Interrupt {
    Clock::time_point deadline = Clock::time_point::max();
    const std::atomic<bool>* stop = nullptr;
    bool network = false;

    static int check(void* opaque);
};

// Why a connection gave nothing, where that is plain (the values of audio::urlFailure).
enum class ConnectFailure { unknown = 0, noAnswer = 1, refused = 2, notFound = 3 };

class Connection {
  public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects and reads the answer's head, within the deadline of `params`. Nothing on
    // failure, and then `failure` tells why where it can. An answer that a redirect brought
    // from anywhere but an http or https address is no answer.
    static std::unique_ptr<Connection> open(const std::string& url, const NetParams& params,
                                            ConnectFailure& failure);

    const std::string& contentType() const { return contentType_; }
    const std::string& finalUrl() const { return finalUrl_; }

    // Reads until `size` bytes have been read ahead in all, or the body ends; false when the
    // connection broke off or the deadline passed before that.
    bool readAhead(std::size_t size);
    const std::string& ahead() const { return ahead_; }
    bool ended() const { return ended_; } // the whole body has been read ahead

    // For the decoder: the connection, its read-ahead bytes and its interrupt, taken over
    // together (the connection's calls refer to the interrupt where it stands).
    AVIOContext* releaseIo();
    std::string takeAhead();
    std::unique_ptr<Interrupt> takeInterrupt();

  private:
    Connection() = default;
    bool endsAtClose() const; // the answer stated no length, so its body ends with the connection

    std::unique_ptr<Interrupt> interrupt_;
    AVIOContext* io_ = nullptr;
    std::string contentType_;
    std::string finalUrl_;
    std::string ahead_;
    bool ended_ = false;
};

// An FFmpeg option of an I/O context or the protocol under it, as text ("" when missing).
std::string ioOptionText(AVIOContext* io, const char* name);

} // namespace audio::detail
