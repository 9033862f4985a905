#pragma once
// Shared pieces of the web player's tests: temporary folders, and a started program in a fresh
// program folder driven through toolkit events as a user would.
#include "event_loop.h"

#include "support/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace webplayer::testing {

// A temporary folder, removed with everything in it. path() ends with "/", as the program's
// folders do.
class TempFolder {
  public:
    const std::string& path() const { return path_; }

  private:
    radiotest::TempDir folder_;
    std::string path_ = folder_.path() + "/";
};

// $XDG_CONFIG_HOME at a temporary folder of its own for as long as it lives, so that a test's
// settings files stay its own.
class ConfigFolder {
  public:
    ConfigFolder();
    ~ConfigFolder();
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;
    std::string path() const { return folder_.path(); } // ends with "/"

  private:
    TempFolder folder_;
    std::optional<std::string> previous_;
};

// $XDG_DATA_HOME, $XDG_STATE_HOME and $XDG_CONFIG_HOME at folders of their own for as long as it
// lives: the listener's stations, the titles heard and the settings stay the test's own.
class ListenerFolders {
  public:
    ListenerFolders();
    ~ListenerFolders();
    ListenerFolders(const ListenerFolders&) = delete;
    ListenerFolders& operator=(const ListenerFolders&) = delete;
    std::string myStationsFile() const {
        return folder_.path() + "data/radioplayers/my-stations.m3u";
    }
    std::string historyFile() const { return folder_.path() + "state/radioplayers/history.tsv"; }
    std::string settingsFile() const {
        return folder_.path() + "config/radioplayers/webplayer.conf";
    }

  private:
    TempFolder folder_;
    std::optional<std::string> previous_[3]; // of each variable, in the order they are set
};

// Files by native (UTF-8) path, for checking what the program wrote.
using radiotest::readFile; // "" when missing
bool fileExists(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
void makeFolder(const std::string& path);

// Copies the three display pages into folder.
void copyDisplayPages(const std::string& folder);

// The platform, once per test process.
void initialisePlatformOnce();

// Serves the toolkit's events for about ms, handling each as the program's loop would.
void serve(int ms);
// The same until done() holds, at most about timeoutMs; whether it held.
bool serveUntil(const std::function<bool()>& done, int timeoutMs);

// The web player, started with its program file in programFolder() and the working directory
// at workFolder() (where "список.txt" is looked for).
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A left click on the control as a user would, then the loop's handling of its event.
    Next click(int control);

    std::string programFolder() const { return temp_.path() + "program/"; }
    std::string workFolder() const { return temp_.path() + "work/"; }
    std::string playerPage() const; // bytes of the player page, "" when there is none
    std::string listFile() const;   // native path of the list file

    ListenerFolders listener;

  private:
    TempFolder temp_;
    std::string previousDirectory_;
};

} // namespace webplayer::testing
