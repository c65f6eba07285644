// screenshot <out.png>                 grabs the whole X screen into a PNG
// screenshot --check-not-blank <png>   exit 0 when the picture shows something
// screenshot --ink-rows <png> x y w h   prints the first and last row of the
//                                      rectangle that hold dark ink, "top bottom"
// Used by the real-window tests under Xvfb.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A blank screen, or one plain window on it, has a few flat colours; anything
// with text or pictures has many more from anti-aliasing alone.
constexpr int kBlankColourLimit = 8;

int checkNotBlank(const char* path)
{
    QImage image;
    if (!image.load(QString::fromLocal8Bit(path))) {
        std::fprintf(stderr, "screenshot: cannot read %s\n", path);
        return 1;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(line[x]);
            if (colours.size() > kBlankColourLimit) return 0;
        }
    }
    return 1;
}

// Dark text (black digits) on the light clock background.
int inkRows(const char* path, int x, int y, int w, int h)
{
    QImage image;
    if (!image.load(QString::fromLocal8Bit(path))) {
        std::fprintf(stderr, "screenshot: cannot read %s\n", path);
        return 1;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    const QRect area = QRect(x, y, w, h).intersected(image.rect());
    int top = -1, bottom = -1;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int col = area.left(); col <= area.right(); ++col) {
            const QRgb c = line[col];
            if (qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80) {
                if (top < 0) top = row;
                bottom = row;
                break;
            }
        }
    }
    if (top < 0) {
        std::fprintf(stderr, "screenshot: no ink in the rectangle\n");
        return 1;
    }
    std::printf("%d %d\n", top, bottom);
    return 0;
}

// Test machines run without a session; the runtime folder is not used.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith("QStandardPaths: XDG_RUNTIME_DIR")) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) std::abort();
}

int grab(int argc, char** argv, const char* path)
{
    qInstallMessageHandler(quietHandler);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "screenshot: no screen\n");
        return 1;
    }
    const QPixmap picture = screen->grabWindow(0);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--check-not-blank") == 0) return checkNotBlank(argv[2]);
    if (argc == 7 && std::strcmp(argv[1], "--ink-rows") == 0)
        return inkRows(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    if (argc == 2 && argv[1][0] != '-') return grab(argc, argv, argv[1]);
    std::fprintf(stderr, "usage: screenshot <out.png> | screenshot --check-not-blank <png> | "
                         "screenshot --ink-rows <png> x y w h\n");
    return 2;
}
