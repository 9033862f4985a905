#pragma once
// The output: an SDL audio device, or without one a silent clock that takes the mix in real
// time, so that positions still advance. Either rests while no stream wants it: the device is
// closed, so that the sound server has no stream of ours to feed, and the clock sleeps, until a
// stream is started.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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

    // A stream was started or resumed: a resting output runs again. Any thread but the
    // output's own.
    void wake();
    // Brings the silent clock's mix up to now, so that what is measured next is what real time
    // has reached; nothing for a sound card, which takes the mix at its own pace. Any thread.
    void catchUp();
    // A stream that still had sound to give was freed: what the device holds of it need not be
    // heard, so a device that has nothing else to play rests at once. Any thread.
    void dropQueued();
    // How many frames handed to the sound device have not been heard yet: what the display
    // must look behind. 0 for the silent clock. Any thread.
    std::size_t unheardFrames() const;
    // How many times the output has taken the mix so far.
    std::uint64_t renders() const { return renders_.load(); }

    // Whether the output takes the mix: a stream was started and the output has not come to
    // rest since. Any thread.
    bool running() const { return running_.load(); }
    // What is heard may have changed without the output starting (a stream paused or freed):
    // whoever waits in waitForSound looks again. Any thread.
    void noteChange();
    // While the output rests, waits until it runs, a change is noted or `most` has passed.
    // Returns at once while it runs. Whether it runs. Any thread but the output's own.
    bool waitForSound(std::chrono::milliseconds most);

  private:
    struct Clock;
    struct DeviceRest;
    bool openDevice(int device);
    bool deviceOpens() const;
    bool startDevice();
    void stopDevice();
    void handOver(int frames);
    void startClock();
    void runClock();
    bool takeDue();
    static void callback(void* self, unsigned char* stream, int length);
    bool render(float* out, int frames);
    void restDevice();
    void setRunning(bool running);

    Mixer& mixer_;
    const std::atomic<float>& volume_;
    bool open_ = false;
    int rate_ = 44100;
    std::string kind_;
    std::string deviceName_; // empty for the default device
    bool namedDevice_ = false;
    unsigned device_ = 0;              // 0 while the device rests
    std::atomic<int> deviceFrames_{0}; // frames of one device buffer, as the driver gave it
    std::atomic<std::uint64_t> renders_{0};
    std::atomic<bool> running_{false};
    // Told of each start, rest and noted change; guards `changes_`.
    std::mutex soundMutex_;
    std::condition_variable soundChanged_;
    std::uint64_t changes_ = 0;
    std::unique_ptr<DeviceRest> rest_;
    std::unique_ptr<Clock> clock_;
};

} // namespace audio::detail
