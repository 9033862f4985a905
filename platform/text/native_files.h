#pragma once
// File access by name. A path is program text (UTF-8, as Linux names files), so it opens the
// very file whatever the characters of its folders; a name from the disk that is not valid
// UTF-8 is also kept as its raw bytes so that it can still be opened.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace text {

inline constexpr std::size_t noSizeLimit = static_cast<std::size_t>(-1);

// Whole content of a regular file, or nothing when it cannot be opened or read, is not a
// regular file (a FIFO, a device, a folder: opened without blocking and refused), or holds
// more than maxBytes.
std::optional<std::string> readWholeFile(std::string_view path, std::size_t maxBytes = noSizeLimit);

// The same, saying why a file was not read, for a program that tells its user.
struct WholeFile {
    enum class Result { read, missing, tooLarge, unreadable };
    Result result = Result::unreadable;
    std::string content; // when read
};
WholeFile readFileUpTo(std::string_view path, std::size_t maxBytes);
// The last maxBytes of a regular file (all of a smaller one), for a log whose newest lines are
// at its end; what is no regular file is refused as above. Never tooLarge.
WholeFile readFileEnd(std::string_view path, std::size_t maxBytes);

// Writes the content to a new file beside the target, flushes it to disk and renames it over
// the target, so readers see the old or the new content, never a part. A symbolic link is
// followed and its final target replaced in the target's own folder, so the link stays a
// link. An existing target keeps its permission bits; a new file gets 0644 less the umask.
// False on any failure, in which case the target is untouched: the target exists but is
// read-only (no write bit, looked at even for root) or not a regular file, the folder cannot
// be written, the disk is full. A temporary left beside the target by a killed save is
// removed first (never followed, should it be a link).
bool replaceFile(std::string_view path, std::string_view content);

// Why the last replaceFile on this thread failed; none after a success.
enum class FileFailure { none, diskFull, readOnly, denied, other };
FileFailure lastReplaceFailure();

// Removes a file; a missing file is no error (returns false, harmlessly).
bool removeFile(std::string_view path);

bool fileExists(std::string_view path);
bool isDirectory(std::string_view path);

// One folder entry: its name as program text (a byte that is no UTF-8 shown as '?') and the
// exact bytes the file system knows it by, which open the very entry.
struct FolderEntry {
    std::string name;
    std::string nativeName;
};

// Calls visit with every entry name of a folder, "." and ".." included, in the order
// the file system delivers them. An empty folder text means the working directory. False when
// the folder cannot be read.
bool listFolder(std::string_view folder, const std::function<void(const std::string&)>& visit);
// The same, with each entry's native name as well.
bool listFolderEntries(std::string_view folder,
                       const std::function<void(const FolderEntry&)>& visit);

// The same with each entry's native name alone, as a view that is valid during the call: for
// folders of many thousand entries, most of which the caller passes over.
bool listFolderNativeNames(std::string_view folder,
                           const std::function<void(std::string_view)>& visit);

// The listener's configuration file at `relative` (such as "radioplayers/stations.conf"): under
// $XDG_CONFIG_HOME when that is an absolute path, else under $HOME/.config; "" when neither is
// known.
std::string userConfigFile(std::string_view relative);

// The listener's data folder at `relative` (such as "webplayer/"): under
// $XDG_DATA_HOME when that is an absolute path, else under $HOME/.local/share; "" when neither
// is known.
std::string userDataFolder(std::string_view relative);

// The listener's state file at `relative` (such as "radioplayers/history.tsv"), for what a
// program keeps of its own past: under $XDG_STATE_HOME when that is an absolute path, else under
// $HOME/.local/state; "" when neither is known.
std::string userStateFile(std::string_view relative);

// The listener's cache folder at `relative` (such as "radioplayers/favicons"), for what can be
// fetched again: under $XDG_CACHE_HOME when that is an absolute path, else under $HOME/.cache;
// "" when neither is known.
std::string userCacheFolder(std::string_view relative);

// Full path of the running program's own file; "" when the system does not tell or the path
// is too long to hold.
std::string programFilePath();

// Creates every folder along a path up to its last "/" (the folders that are there already are
// no error). False when one of them cannot be made.
bool makeFolders(std::string_view folder);

// True when files can be made in the folder (it can be written and entered). An empty folder
// text means the working directory.
bool folderIsWritable(std::string_view folder);

} // namespace text
