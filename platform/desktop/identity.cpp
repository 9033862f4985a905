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
