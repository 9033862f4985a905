// icon_generator: draws both players' icons at every theme size.
//
//   icon_generator <folder>    streamplayer-<size>.png and webplayer-<size>.png into folder
//
// The output is byte for byte the same on every run; the committed icons are its output.
#include "encode.h"
#include "icons.h"
#include "png_alpha.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // paths need the application object, nothing shows
    QGuiApplication app(argc, argv);
    try {
        const std::string folder = argv[1];
        for (const int size : icons::sizes) {
            const std::string suffix = "-" + std::to_string(size) + ".png";
            skin::writeFile(folder + "/streamplayer" + suffix,
                            icons::encodePngWithAlpha(icons::streamplayerIcon(size)));
            skin::writeFile(folder + "/webplayer" + suffix,
                            icons::encodePngWithAlpha(icons::webplayerIcon(size)));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "icon_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
