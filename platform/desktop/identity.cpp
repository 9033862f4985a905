#include "identity.h"

#include "translations.h"
#include "window_class.h"

#include "image/decode.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

namespace desktop {
namespace {

// Decoded by our own PNG reader rather than Qt's: the first image Qt reads makes it look
// through its image-format plugins, which nothing else at start-up needs. The pixels are the
// ones Qt's reader gives for the icons' 8-bit RGBA files, alpha not premultiplied.
std::vector<std::optional<image::Pixels>>
decodedSizes(const std::vector<std::span<const std::uint8_t>>& pngs) {
    std::vector<std::optional<image::Pixels>> sizes;
    sizes.reserve(pngs.size());
    for (const auto& png : pngs)
        sizes.push_back(image::decodePngWithAlpha(png));
    return sizes;
}

QPixmap iconPixmap(const image::Pixels& decoded) {
    QImage pixels(decoded.width, decoded.height, QImage::Format_ARGB32);
    for (int y = 0; y < decoded.height; ++y)
        std::memcpy(pixels.scanLine(y), decoded.argb.data() + std::size_t(y) * decoded.width,
                    std::size_t(decoded.width) * 4);
    return QPixmap::fromImage(pixels);
}

} // namespace

void nameProgram(const std::string& name, const std::string& shownName) {
    const QString qname = QString::fromStdString(name);
    QCoreApplication::setApplicationName(qname); // X11 window class; kept by the application
    QGuiApplication::setDesktopFileName(qname);  // Wayland app id, the launcher entry it matches
    // Read when the audio output connects, which may be on any thread later: set now, while
    // nothing else reads the environment. SDL takes its hint for the client's name from here
    // (the output's own default is the file name); its PulseAudio output passes no role and
    // has no hint for the icon, so the sound server's own variables carry those. A value the
    // user has set stays.
    ::setenv("SDL_AUDIO_DEVICE_APP_NAME", shownName.c_str(), 0);
    ::setenv("PULSE_PROP_application.icon_name", name.c_str(), 0);
    ::setenv("PULSE_PROP_media.role", "music", 0);
}

WindowIcon::WindowIcon(std::vector<std::span<const std::uint8_t>> pngs)
    : decoding_(std::async(std::launch::async,
                           [pngs = std::move(pngs)] { return decodedSizes(pngs); })) {}

const std::vector<std::optional<image::Pixels>>& WindowIcon::sizes() const {
    if (decoding_.valid()) sizes_ = decoding_.get();
    return sizes_;
}

namespace {
void giveIcon(const std::vector<std::optional<image::Pixels>>& sizes) {
    if (!qApp) return;
    QIcon icon;
    for (const auto& size : sizes)
        if (size)
            if (const QPixmap pixmap = iconPixmap(*size); !pixmap.isNull()) icon.addPixmap(pixmap);
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
}
} // namespace

namespace {
// Where the desktop looks for data, the listener's own folder first.
std::vector<std::filesystem::path> dataFolders() {
    std::vector<std::filesystem::path> folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home == '/') {
        folders.emplace_back(home);
    } else if (const char* user = std::getenv("HOME"); user && *user == '/') {
        folders.push_back(std::filesystem::path(user) / ".local/share");
    }
    const char* system = std::getenv("XDG_DATA_DIRS");
    std::string_view list = system && *system ? system : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        const auto end = list.find(':');
        const std::string_view folder = list.substr(0, end);
        if (!folder.empty() && folder.front() == '/') folders.emplace_back(folder);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return folders;
}
} // namespace

std::string programIconFile(const std::string& name) {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::vector<std::filesystem::path> folders;
    if (!error) folders.push_back(program.parent_path().parent_path() / "share");
    for (auto& folder : dataFolders())
        folders.push_back(std::move(folder));
    for (const auto& folder : folders)
        for (const char* size : {"256x256", "128x128", "64x64", "48x48"}) {
            const auto file = folder / "icons/hicolor" / size / "apps" / (name + ".png");
            if (std::filesystem::is_regular_file(file, error)) return file.string();
        }
    return {};
}

void presentProgram(const std::string& name) {
    if (!qApp) return;
    nameWindowsClass(name);
    loadStockDialogTranslations();
}

void giveWindowsIcon(const WindowIcon& icon) {
    giveIcon(icon.sizes());
}

void presentProgram(const std::string& name,
                    const std::vector<std::span<const std::uint8_t>>& iconPngs) {
    presentProgram(name);
    giveIcon(decodedSizes(iconPngs));
}

} // namespace desktop
