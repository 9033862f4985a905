#pragma once
// Assistive technology's hands on a program (AT-SPI, the Linux desktop's accessibility bus):
// an object found by its role and name, a link pressed and an entry's text set, as a screen
// reader or a test robot does it. Through gdbus on the accessibility bus of the test's session
// bus; the same on X11 and on Wayland, where no other program can click for the user. Qt
// programs take part when the desktop turns accessibility on, or with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
#include <functional>
#include <optional>
#include <string>

namespace radiotest {

struct AccessibleObject {
    std::string bus;  // the program's name on the accessibility bus
    std::string path; // the object's path there
    std::string role; // AT-SPI's role name: "link", "text", "label", ...
    std::string name;
};

class AccessibilityBus {
  public:
    // The session bus starts the accessibility bus when first asked.
    AccessibilityBus();
    bool connected() const { return !address_.empty(); }

    // The first object of the program named `application` (its application name) with this
    // role whose name, or for an entry its text, `matches`; asked anew until timeoutMs.
    std::optional<AccessibleObject>
    find(const std::string& application, const std::string& role,
         const std::function<bool(const std::string& nameOrText)>& matches, int timeoutMs);
    // The object's first action ("Press" for a link); false when it has none or failed.
    bool press(const AccessibleObject& object);
    // All of an entry's text replaced, as typed; false when it takes no text.
    bool setText(const AccessibleObject& object, const std::string& text);
    // An entry's text; "" when it has none.
    std::string text(const AccessibleObject& object);

  private:
    std::string call(const AccessibleObject& object, const std::string& method,
                     const std::string& arguments = {});
    std::optional<AccessibleObject> search(const AccessibleObject& from, const std::string& role,
                                           const std::function<bool(const std::string&)>& matches);
    AccessibleObject described(std::string bus, std::string path);

    std::string address_;
};

} // namespace radiotest
