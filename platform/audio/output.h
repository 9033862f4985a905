#pragma once
// The output: an SDL audio device, or without one a silent clock that takes the mix in real
// time, so that positions still advance.
#include <atomic>
#include <memory>
#include <string>

namespace audio::detail {

class Mixer;

class Output {
  public:
    Output(Mixer& mixer, const std::atomic<float>& volume);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // device -1 = the default device, 0 = no sound (the silent clock), n = the n-th device.
    bool open(int device, int rate);
    bool isOpen() const { return open_; }
    int rate() const { return rate_; }
    std::string kind() const { return kind_; }

  private:
    struct Clock;
    bool openDevice(int device);
    void startClock();
    static void callback(void* self, unsigned char* stream, int length);

    Mixer& mixer_;
    const std::atomic<float>& volume_;
    bool open_ = false;
    int rate_ = 44100;
    std::string kind_;
    unsigned device_ = 0;
    std::unique_ptr<Clock> clock_;
};

} // namespace audio::detail
