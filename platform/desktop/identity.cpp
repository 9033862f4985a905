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

namespace desktop {
namespace {

// Decoded by our own PNG reader rather than Qt's: the first image Qt reads makes it look
// through its image-format plugins, which nothing else at start-up needs. The pixels are the
// ones Qt's reader gives for the icons' 8-bit RGBA files, alpha not premultiplied.
QPixmap iconPixmap(std::span<const std::uint8_t> png) {
    const auto decoded = image::decodePngWithAlpha(png);
    if (!decoded) return {};
    QImage pixels(decoded->width, decoded->height, QImage::Format_ARGB32);
    for (int y = 0; y < decoded->height; ++y)
        std::memcpy(pixels.scanLine(y), decoded->argb.data() + std::size_t(y) * decoded->width,
                    std::size_t(decoded->width) * 4);
    return QPixmap::fromImage(pixels);
}

} // namespace

void nameProgram(const std::string& name) {
    const QString qname = QString::fromStdString(name);
    QCoreApplication::setApplicationName(qname); // X11 window class; kept by the application
    QGuiApplication::setDesktopFileName(qname);  // Wayland app id, the launcher entry it matches
    // The sound server reads this when the audio output connects; SDL has no hint for the
    // icon. A value the user has set stays.
    ::setenv("PULSE_PROP_application.icon_name", name.c_str(), 0);
}

void presentProgram(const std::string& name,
                    const std::vector<std::span<const std::uint8_t>>& iconPngs) {
    if (!qApp) return;
    nameWindowsClass(name);
    QIcon icon;
    for (const auto& png : iconPngs)
        if (const QPixmap pixmap = iconPixmap(png); !pixmap.isNull()) icon.addPixmap(pixmap);
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
    loadStockDialogTranslations();
}

} // namespace desktop
