#pragma once
// Notices on the desktop (org.freedesktop.Notifications): the program has one at a time, and a
// new one replaces the one before instead of piling up beside it. The bus is never waited for:
// a notice is sent and its answer taken when it comes. Without a session bus or a notification
// server nothing shows and nothing is said.
#include <memory>
#include <string>

namespace desktop {

struct Notice {
    std::string summary;  // UTF-8: what happened (the title heard)
    std::string body;     // UTF-8: where (the station); shown as plain text
    std::string iconFile; // a picture file for the notice (a station's icon); "" for the program's
};

// UI thread only; lives no longer than the application object.
class Notifier {
  public:
    // `program`: the program's launcher entry and icon name; `shownName`: the name the desktop
    // gives the sender.
    Notifier(std::string program, std::string shownName);
    ~Notifier();
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    // Shows the notice in place of the last one. One still on its way to the server is
    // followed by the newest only, once its answer says which notice to replace.
    void show(const Notice& notice);
    bool onBus() const;

    struct Sender;

  private:
    std::unique_ptr<Sender> sender_;
};

} // namespace desktop
