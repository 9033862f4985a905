#pragma once
// The lock that every change of a shared file is made under: an exclusive flock on a lock file
// beside it, so that two players (or two parts of one) reading, changing and replacing the same
// file one after the other never undo each other's change.
#include <string>
#include <string_view>

namespace store {

// ".<name>.lock" in the file's own folder.
std::string lockFileOf(std::string_view file);

class FileLock {
  public:
    // Takes the lock of `file`, waiting a few seconds at most for another holder: a player
    // stopped while it holds the lock must not freeze the other for ever.
    explicit FileLock(std::string_view file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

} // namespace store
