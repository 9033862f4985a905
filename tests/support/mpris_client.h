#pragma once
// A media-player client for the tests of the players' media keys: gdbus on the test's session
// bus, the way a desktop's media widget calls the MPRIS interface. Each call returns gdbus's
// output (its reply, or its error); they block, so a test runs them on a worker while its
// player serves the bus.
#include <cstdio>
#include <memory>
#include <string>

namespace radiotest {

// The output of a gdbus command line made only of the tests' own constant words.
inline std::string gdbus(const std::string& arguments) {
    const std::string command = "timeout 20 gdbus " + arguments + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return "popen failed";
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        text.append(buffer, n);
    return text;
}

inline std::string mprisCall(const std::string& busName, const std::string& playerMethod) {
    return "call --session --dest " + busName +
           " --object-path /org/mpris/MediaPlayer2 --method org.mpris.MediaPlayer2.Player." +
           playerMethod;
}

// Reads a property of `interface` ("org.mpris.MediaPlayer2" or its ".Player").
inline std::string mprisGet(const std::string& busName, const std::string& interface,
                            const std::string& name) {
    return "call --session --dest " + busName +
           " --object-path /org/mpris/MediaPlayer2 --method "
           "org.freedesktop.DBus.Properties.Get " +
           interface + " " + name;
}

inline std::string mprisSetVolume(const std::string& busName, const std::string& value) {
    return "call --session --dest " + busName +
           " --object-path /org/mpris/MediaPlayer2 --method "
           "org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player Volume '<" +
           value + ">'";
}

inline std::string busNames() {
    return "call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
           "--method org.freedesktop.DBus.ListNames";
}

} // namespace radiotest
