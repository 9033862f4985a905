#include "identity.h"

#include "translations.h"
#include "window_class.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdlib>

namespace desktop {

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
    for (const auto& png : iconPngs) {
        QImage image;
        if (image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"))
            icon.addPixmap(QPixmap::fromImage(image));
    }
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
    loadStockDialogTranslations();
}

} // namespace desktop
