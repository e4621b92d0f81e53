// screen-grab FILE.png [X Y WIDTH HEIGHT]: writes a picture of the screen of the X server the
// environment names, or of that rectangle of it (the whole-program check's screenshot under
// Xvfb). Exit code 0 when the picture was written, 1 otherwise.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: screen-grab FILE.png [X Y WIDTH HEIGHT]\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    const QPixmap picture = argc == 6 ? screen->grabWindow(0, std::atoi(argv[2]), std::atoi(argv[3]),
                                                           std::atoi(argv[4]), std::atoi(argv[5]))
                                      : screen->grabWindow(0);
    return !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
