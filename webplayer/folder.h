#pragma once
// Where the program keeps its pages (programFolder) and how pages are addressed.
#include <functional>
#include <string>
#include <string_view>

namespace webplayer {

// Everything up to and including the last "/" (or "\") of a path.
std::string folderOf(std::string_view path);

// The per-user data folder (cp1251, trailing "/"), "" when there is no home to put it in.
std::string userDataFolder();

// Where an installed program's display pages are (<prefix>/share/webplayer/ beside
// <prefix>/bin/), "" when they lie beside the program or are not there.
std::string installedPagesFolder(const std::string& programFolder);

// The program's own folder when it can be written and holds the pages; otherwise (read-only,
// or installed with its pages under share/) the per-user folder, created, with the display
// pages copied into it. Falls back to the program's folder when there is no per-user folder
// either.
using WritableTest = std::function<bool(const std::string& folder)>;
std::string chooseProgramFolder(const std::string& programFile, const std::string& userFolder,
                                const WritableTest& writable);
std::string chooseProgramFolder(const std::string& programFile);

// "file://localhost/" + folder + name. Only %, # and ? of the folder are escaped: they would
// otherwise end the path or start an escape.
std::string fileAddress(std::string_view folder, std::string_view name);

} // namespace webplayer
