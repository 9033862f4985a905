// The reference of the start-up benchmark: a bare Qt Widgets window of the stream player's
// size, shown at once; it ends when the window is closed.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("bare");
    window.setFixedSize(410, 230);
    window.show();
    return application.exec();
}
