// A second reference of the start-up benchmark: the bare window with what the stream player's
// first frame shows as text, each a plain Qt label at the player's place, and a one-line entry.
// What a Qt program pays to show those texts at all, against what the player pays.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

struct Text {
    int x, y, width, height;
    const char* text;
};

constexpr Text texts[] = {
    {24, 190, 30, 15, "Vol -"},
    {59, 190, 30, 15, "Vol +"},
    {20, 138, 70, 15, "A-ROCK"},
    {100, 138, 70, 15, "Kiss FM"},
    {180, 138, 70, 15, "Makkirus"},
    {260, 138, 70, 15, "Радио 13"},
    {330, 138, 70, 15, "Luga Radio"},
    {20, 210, 180, 15, "Show / Hide playlist mp3"},
    {270, 163, 55, 15, "Playlist FM"},
    {340, 163, 55, 15, "Load FM"},
    {100, 190, 20, 15, "50"},
    {110, 111, 55, 15, "Open mp3"},
    {45, 111, 25, 15, "Play"},
    {180, 111, 33, 15, "Pause"},
    {388, 8, 10, 15, "?"},
    {388, 111, 10, 12, "#"},
    {318, 111, 45, 15, "00:00"},
    {375, 111, 10, 12, "#"},
    {240, 111, 60, 15, "0:00  minute"},
    {10, 111, 25, 15, "<<<<"},
    {75, 111, 25, 15, ">>>>"},
    {10, 8, 110, 15, "Information"},
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("labelled");
    window.setFixedSize(410, 230);
    for (const Text& t : texts)
        (new QLabel(QString::fromUtf8(t.text), &window))->setGeometry(t.x, t.y, t.width, t.height);
    auto* entry = new QLineEdit("http://127.0.0.1:8000/stream", &window);
    entry->setFrame(false);
    entry->setGeometry(132, 189, 270, 15);
    window.show();
    return application.exec();
}
