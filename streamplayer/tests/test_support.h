#pragma once
// Small helpers of the stream player's tests: temporary working folders and files.
#include <string>
#include <string_view>

namespace streamplayer::testing {

// A fresh folder under the system's temp folder, made the working directory while it lives;
// removed with everything in it afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; } // native, ends without "/"
    std::string file(std::string_view name) const;    // path + "/" + name

  private:
    std::string path_;
    std::string previous_;
};

void writeFile(const std::string& nativePath, std::string_view bytes);
std::string readFile(const std::string& nativePath); // "" when missing
bool exists(const std::string& nativePath);

// A quiet 16-bit stereo 44.1 kHz WAV file.
void writeWav(const std::string& nativePath, double seconds);

// UTF-8 literal -> program text (cp1251).
std::string cp(std::string_view utf8);

} // namespace streamplayer::testing
