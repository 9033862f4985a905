/*
 * Drives another program's accessible objects by running gdbus once per request and reading its
 * printed reply as text. The constructor asks the session bus for the accessibility bus's address,
 * which every later call uses. find() walks from the registry's desktop to the application and
 * from there to the wanted object; the bus name and path it returns are what press(), setText()
 * and text() need.
 */
#include "a11y_client.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

namespace radiotest {
namespace {

// Wraps a word for the shell that popen() starts: a quote inside closes the string, adds an
// escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (const char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What a gdbus command prints, its errors included.
std::string gdbus(const std::string& arguments) {
    const std::string command = "timeout 20 gdbus " + arguments + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return {};
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        text.append(buffer, n);
    return text;
}

// The first string of a reply such as "('text',)" or "(<'text'>,)"; "" when there is none.
std::string firstString(const std::string& reply) {
    // A backslash and the character after it are taken as one unit, so \' inside the text does not
    // end it; the escapes stay in the result as printed.
    static const std::regex string(R"('((?:[^'\\]|\\.)*)')");
    std::smatch match;
    return std::regex_search(reply, match, string) ? match[1].str() : std::string();
}

constexpr auto registryRoot = "/org/a11y/atspi/accessible/root";

} // namespace

AccessibilityBus::AccessibilityBus() {
    const std::string reply = gdbus("call --session --dest org.a11y.Bus --object-path "
                                    "/org/a11y/bus --method org.a11y.Bus.GetAddress");
    // Errors arrive in the same text, so only a reply that opens as a string tuple gives an
    // address; otherwise connected() stays false.
    if (reply.starts_with("('")) address_ = firstString(reply);
}

std::string AccessibilityBus::call(const AccessibleObject& object, const std::string& method,
                                   const std::string& arguments) {
    // The -- ends gdbus's options, so an argument such as -1 is passed on as a value.
    return gdbus("call --address " + quoted(address_) + " --dest " + quoted(object.bus) +
                 " --object-path " + quoted(object.path) + " --method " + method +
                 (arguments.empty() ? "" : " -- " + arguments));
}

AccessibleObject AccessibilityBus::described(std::string bus, std::string path) {
    AccessibleObject object{std::move(bus), std::move(path), {}, {}};
    object.role = firstString(call(object, "org.a11y.atspi.Accessible.GetRoleName"));
    object.name = firstString(
        call(object, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible Name"));
    return object;
}

std::optional<AccessibleObject>
AccessibilityBus::search(const AccessibleObject& from, const std::string& role,
                         const std::function<bool(const std::string&)>& matches) {
    // "([(':1.0', objectpath '/org/...'), (':1.0', '/org/...')],)": the type is named once.
    static const std::regex child(R"(\('([^']*)', (?:objectpath )?'([^']*)'\))");
    const std::string children = call(from, "org.a11y.atspi.Accessible.GetChildren");
    for (std::sregex_iterator it(children.begin(), children.end(), child), end; it != end; ++it) {
        AccessibleObject object = described((*it)[1].str(), (*it)[2].str());
        // An object of the wanted role that does not match is passed over with its whole subtree;
        // only objects of other roles are descended into, depth first.
        if (object.role == role) {
            const std::string said = role == "text" ? text(object) : object.name;
            if (matches(said)) return object;
            continue;
        }
        if (auto found = search(object, role, matches)) return found;
    }
    return std::nullopt;
}

std::optional<AccessibleObject>
AccessibilityBus::find(const std::string& application, const std::string& role,
                       const std::function<bool(const std::string&)>& matches, int timeoutMs) {
    if (!connected()) return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const AccessibleObject desktop{"org.a11y.atspi.Registry", registryRoot, "desktop frame", ""};
    // At least one round runs, even with a timeout of 0, and the time is checked only between
    // rounds, so a slow walk can end later than timeoutMs. The application is looked up anew each
    // round, as it may not be on the bus yet.
    do {
        const auto program = search(desktop, "application",
                                    [&](const std::string& name) { return name == application; });
        if (program)
            if (auto found = search(*program, role, matches)) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

bool AccessibilityBus::press(const AccessibleObject& object) {
    return call(object, "org.a11y.atspi.Action.DoAction", "0").starts_with("(true,)");
}

bool AccessibilityBus::setText(const AccessibleObject& object, const std::string& text) {
    return call(object, "org.a11y.atspi.EditableText.SetTextContents", quoted(text))
        .starts_with("(true,)");
}

std::string AccessibilityBus::text(const AccessibleObject& object) {
    // The offsets 0 and -1 ask for the whole text.
    const std::string reply = call(object, "org.a11y.atspi.Text.GetText", "0 -1");
    return reply.starts_with("('") ? firstString(reply) : std::string();
}

} // namespace radiotest
