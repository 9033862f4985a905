// skin_generator: draws the five skin pictures of the two players.
//
//   skin_generator <folder>                        all five files into one folder
//   skin_generator <streamplayer-dir> <webplayer-dir>  each file into its program's folder
//
// The output is byte for byte the same on every run; the committed pictures are its output.
#include "encode.h"
#include "pictures.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <string>

namespace {

void writeAll(const std::string& streamDir, const std::string& webDir) {
    const skin::Fonts fonts;
    skin::writeFile(streamDir + "/player_skin.png", skin::encodePng(skin::playerSkin(fonts)));
    skin::writeFile(streamDir + "/catalogue_header.jpg",
                    skin::encodeJpeg(skin::catalogueHeader(fonts), 92));
    skin::writeFile(streamDir + "/about.png", skin::encodePng(skin::aboutPicture(fonts)));
    skin::writeFile(webDir + "/window_skin.png", skin::encodePng(skin::windowSkin(fonts)));
    skin::writeFile(webDir + "/list_skin.jpg", skin::encodeJpeg(skin::listSkin(fonts), 92));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> | <streamplayer-skin-dir> <webplayer-skin-dir>\n",
                     argv[0]);
        return 2;
    }
    // Fonts need a platform integration; nothing is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        writeAll(argv[1], argc == 3 ? argv[2] : argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skin_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
