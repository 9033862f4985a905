#pragma once
// File access by cp1251 names. On Linux the native names are UTF-8; a name that came from
// the disk and is not valid UTF-8 is kept as raw bytes so that it can still be opened.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// cp1251 path -> native (UTF-8) path.
std::string nativePath(std::string_view cp1251Path);
// native path -> cp1251 path (characters cp1251 lacks become '?').
std::string fromNativePath(std::string_view nativePath);

// Whole content of a file, or nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(std::string_view cp1251Path);

// Writes the content to a new file beside the target, flushes it to disk and renames it over
// the target, so readers see the old or the new content, never a part. False on any failure,
// in which case the target is untouched.
bool replaceFile(std::string_view cp1251Path, std::string_view content);

// Removes a file; a missing file is no error (returns false, harmlessly).
bool removeFile(std::string_view cp1251Path);

bool fileExists(std::string_view cp1251Path);
bool isDirectory(std::string_view cp1251Path);

// Calls visit with every entry name (cp1251) of a folder, "." and ".." included, in the order
// the file system delivers them. An empty folder text means the working directory. False when
// the folder cannot be read.
bool listFolder(std::string_view cp1251Folder,
                const std::function<void(const std::string&)>& visit);

} // namespace text
