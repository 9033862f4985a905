#include "x_session.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace streamplayer::testing {
namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return std::max(0, int(left.count()));
}

// Waits for the child's end: true once it is reaped, with its exit code (-1 for a signal);
// false when it still runs after timeoutMs.
bool reapChild(pid_t pid, int timeoutMs, int& code) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || done < 0) {
            code = done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void killChild(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    int ends[2];
    if (::pipe(ends) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ends[0]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        const std::string fd = std::to_string(ends[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                 "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd p{ends[0], POLLIN, 0};
    const auto end = Clock::now() + std::chrono::seconds(15);
    char c = 0;
    while (::poll(&p, 1, remainingMs(end)) > 0 && ::read(ends[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(ends[0]);
    if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int code = 0;
    if (!reapChild(pid_, 5000, code)) killChild(pid_);
}

WindowWatcher::WindowWatcher(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Structure events of the root too: a program answers a ping with them.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    // Round trip, so that no map after the constructor can be missed.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

WindowWatcher::~WindowWatcher() {
    if (connection_) xcb_disconnect(connection_);
}

std::uint32_t WindowWatcher::waitForMap(int timeoutMs) {
    return waitForMapped(timeoutMs, false);
}

std::uint32_t WindowWatcher::waitForPopup(int timeoutMs) {
    return waitForMapped(timeoutMs, true);
}

std::uint32_t WindowWatcher::waitForMapped(int timeoutMs, bool overrideRedirect) {
    if (!connection_) return 0;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            std::uint32_t mapped = 0;
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (bool(map->override_redirect) == overrideRedirect) mapped = map->window;
            }
            std::free(event);
            if (mapped) return mapped;
        }
        if (xcb_connection_has_error(connection_)) return 0;
        if (::poll(&p, 1, remainingMs(end)) <= 0) return 0;
    }
}

void WindowWatcher::requestClose(std::uint32_t window) {
    if (!connection_) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection_, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection_, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

bool WindowWatcher::pingAnswered(std::uint32_t window, int timeoutMs) {
    if (!connection_) return false;
    const xcb_atom_t protocols = atom(connection_, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(connection_, "_NET_WM_PING");
    static std::uint32_t serial = 0;
    const std::uint32_t mine = ++serial;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = ping;
    message.data.data32[1] = mine; // stands for the time stamp; the answer carries it back
    message.data.data32[2] = window;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
    // The answer goes to the root window, where this watcher listens.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            bool answer = false;
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
                answer =
                    m->type == protocols && m->data.data32[0] == ping && m->data.data32[1] == mine;
            }
            std::free(event);
            if (answer) return true;
        }
        if (xcb_connection_has_error(connection_)) return false;
        if (::poll(&p, 1, remainingMs(end)) <= 0) return false;
    }
}

bool WindowWatcher::mapped(std::uint32_t window) {
    if (!connection_) return false;
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool viewable = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    return viewable;
}

void WindowWatcher::iconify(std::uint32_t window) {
    if (!connection_) return;
    const xcb_atom_t state = atom(connection_, "WM_STATE");
    constexpr std::uint32_t iconicState = 3;
    const std::uint32_t value[] = {iconicState, XCB_WINDOW_NONE};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, state, state, 32, 2, value);
    xcb_flush(connection_);
}

void WindowWatcher::focusElsewhere() {
    if (!connection_) return;
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_NONE, root_, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

WindowWatcher::Geometry WindowWatcher::geometry(std::uint32_t window) {
    if (!connection_) return {};
    xcb_get_geometry_reply_t* size =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
    Geometry result;
    if (size && place) result = {place->dst_x, place->dst_y, size->width, size->height};
    std::free(size);
    std::free(place);
    return result;
}

std::vector<std::uint32_t> WindowWatcher::pixels(std::uint32_t window, int& width, int& height) {
    const Geometry size = geometry(window);
    width = size.width;
    height = size.height;
    if (!connection_ || width == 0 || height == 0) return {};
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          std::uint16_t(width), std::uint16_t(height), ~0u),
                            nullptr);
    std::vector<std::uint32_t> result;
    const auto count = std::size_t(width) * std::size_t(height);
    if (image && std::size_t(xcb_get_image_data_length(image)) >= count * 4) {
        const std::uint8_t* data = xcb_get_image_data(image);
        result.resize(count);
        for (std::size_t i = 0; i < count; ++i) // B, G, R, unused
            result[i] = std::uint32_t(data[4 * i + 2]) << 16 | std::uint32_t(data[4 * i + 1]) << 8 |
                        data[4 * i];
    }
    std::free(image);
    return result;
}

ProgramRun::ProgramRun(const std::string& program, const std::string& folder,
                       const std::string& display)
    : ProgramRun({std::filesystem::absolute(program).string()}, folder, display, {}) {}

ProgramRun::ProgramRun(const std::vector<std::string>& command, const std::string& folder,
                       const std::string& display, const Environment& extra,
                       const std::string& outputFile) {
    if (command.empty()) return;
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // The child changes its folder before it starts the program.
    pid_ = ::fork();
    if (pid_ != 0) return;
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    // As a terminal starts it, whatever the test runner ignores.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        ::signal(sig, SIG_DFL);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const auto& [name, value] : extra)
        ::setenv(name.c_str(), value.c_str(), 1);
    const int out = outputFile.empty()
                        ? ::open("/dev/null", O_WRONLY)
                        : ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

ProgramRun::~ProgramRun() {
    if (pid_ > 0) killChild(pid_);
}

int ProgramRun::wait(int timeoutMs) {
    int code = -1;
    if (pid_ <= 0 || !reapChild(pid_, timeoutMs, code)) return -1; // the destructor kills it
    pid_ = -1;
    return code;
}

} // namespace streamplayer::testing
