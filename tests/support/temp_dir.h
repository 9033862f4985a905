#pragma once
// Temporary folders for tests: the one place that makes and removes them.
#include <string>
#include <string_view>
#include <vector>

namespace radiotest {

// A fresh folder under the system's temp folder, removed with everything in it at the end.
// Entered, it is the working directory while it lives, and the previous one is back afterwards.
class TempDir {
  public:
    enum class Enter { no, yes };
    explicit TempDir(Enter enter = Enter::no);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; } // ends without "/"
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  private:
    std::string path_;
    std::string previous_; // the working directory before, when entered
};

// Every path under `folder` whose own name holds a '?', which a name turned into cp1251 and back
// gets.
std::vector<std::string> questionMarkNames(const std::string& folder);

} // namespace radiotest
