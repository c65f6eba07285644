// Draws the program's pictures at build time.
//   MakePictures <faces table> --program-folder <dir>
//       dir/images/<base>.jpg, <base>Over.jpg, <base>Down.jpg, RegBtnGrey.jpg,
//       dir/ads/topad.jpg, dir/ads/sidead.jpg
//   MakePictures <faces table> --forms <dir>
//       dir/GoldImage.jpg, TopAd.jpg, SideAd.jpg, AppIcon.png, buttons/<base>.jpg
// Runs on the offscreen platform; the fonts need a QGuiApplication.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// One line of the faces table, with the fields in the table's order:
// base|width|height|colour|caption.
struct Face {
    QString base;
    int width = 0;
    int height = 0;
    QColor colour;
    QString caption;
};

// Plain, Over and Down are drawn for each face of the program folder; Grey is drawn only for the
// face named RegBtn.
enum class State { Plain, Over, Down, Grey };

// Matches the lower-case name exactly. An unknown name throws, which ends the run instead of
// drawing a button in a wrong colour.
QColor namedColour(const QString& name)
{
    if (name == "green") return QColor(24, 120, 56);
    if (name == "red") return QColor(176, 28, 28);
    if (name == "blue") return QColor(30, 70, 150);
    throw std::runtime_error("unknown colour " + name.toStdString());
}

// Reads the whole table or throws. A line such as RegBtn|120|40|green|Register gives a face 120
// wide and 40 high. Fields are not trimmed, so a space beside a separator becomes part of the
// name, colour or caption.
std::vector<Face> readFaces(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + path.toStdString());
    std::vector<Face> faces;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The # must be the very first character; after leading spaces the line is treated as a
        // face.
        if (line.trimmed().isEmpty() || line.startsWith('#')) continue;
        const QStringList parts = line.split('|');
        // Empty fields are counted, so a face may have an empty caption but must still have its
        // four separators.
        if (parts.size() != 5) throw std::runtime_error("bad line: " + line.toStdString());
        Face face{parts[0], parts[1].toInt(), parts[2].toInt(), namedColour(parts[3]), parts[4]};
        // toInt gives 0 for text that is not a number, so this also catches a misspelt width or
        // height.
        if (face.base.isEmpty() || face.width <= 0 || face.height <= 0)
            throw std::runtime_error("bad line: " + line.toStdString());
        faces.push_back(face);
    }
    // A table with nothing but comments would otherwise end in success without a single button.
    if (faces.empty()) throw std::runtime_error("no faces in " + path.toStdString());
    return faces;
}

// The format follows the file name: PNG with the default setting for .png, JPEG at quality 92 for
// everything else.
void save(const QImage& image, const QString& path)
{
    const bool png = path.endsWith(".png");
    if (!image.save(path, png ? "PNG" : "JPG", png ? -1 : 92))
        throw std::runtime_error("cannot write " + path.toStdString());
}

void makeDir(const QString& path)
{
    // mkpath also creates missing parent folders and succeeds when the folder is already there, so
    // the tool can be run again over its own output.
    if (!QDir().mkpath(path)) throw std::runtime_error("cannot create " + path.toStdString());
}

// The largest size up to maxPixels at which the one-line text fits the width.
QFont fittedFont(const QString& text, int maxPixels, int width, QFont font = QFont("DejaVu Sans"))
{
    // Set before measuring, since bold text is wider than regular text.
    font.setBold(true);
    // Tries whole sizes downwards and stops at the first that fits. The smallest tried is 9
    // pixels, which is kept even if the text is still too wide. maxPixels must be above 8 for any
    // size to be set.
    for (int px = maxPixels; px > 8; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) break;
    }
    return font;
}

// Builds the picture in layers: body with border, then the inset shadow or the gloss, then the
// caption, which must come last to stay on top.
QImage drawFace(const Face& face, State state)
{
    QImage image(face.width, face.height, QImage::Format_RGB32);
    // JPEG has no transparency, so the corners outside the rounded body need a colour of their
    // own.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The inset is half the widest border, 3.0, so that border ends exactly at the picture's edge.
    // A face 120 wide has its body from 1.5 to 118.5.
    const QRectF body(1.5, 1.5, face.width - 3.0, face.height - 3.0);
    const qreal radius = face.height / 5.0;
    QColor top, bottom, border, text;
    switch (state) {
    case State::Plain:
        // In Qt lighter(135) makes the colour 35 percent brighter and darker(115) divides its
        // brightness by 1.15, so the body looks lit from above.
        top = face.colour.lighter(135);
        bottom = face.colour.darker(115);
        border = face.colour.darker(170);
        text = Qt::white;
        break;
    case State::Over:
        top = face.colour.lighter(185);
        bottom = face.colour.lighter(120);
        border = QColor(240, 190, 40);
        text = QColor(255, 250, 215);
        break;
    case State::Down:
        // Here the top is darker than the bottom, the reverse of the other states, which makes the
        // face look sunken.
        top = face.colour.darker(190);
        bottom = face.colour.darker(125);
        border = face.colour.darker(220);
        text = QColor(215, 215, 215);
        break;
    case State::Grey:
        top = QColor(214, 214, 214);
        bottom = QColor(168, 168, 168);
        border = QColor(140, 140, 140);
        text = QColor(122, 122, 122);
        break;
    }

    QLinearGradient fill(0, 0, 0, face.height);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(border, state == State::Over ? 3.0 : 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(body, radius, radius);

    if (state == State::Down) {
        // Inset: a shadow along the top and left edges inside the body.
        QPainterPath clip;
        clip.addRoundedRect(body, radius, radius);
        p.setClipPath(clip);
        p.setPen(QPen(QColor(0, 0, 0, 110), 4));
        p.setBrush(Qt::NoBrush);
        // Moved by 1.5, the 4 wide line covers 1 to 5 from the top, and the clip keeps 1.5 to 5.
        // At the bottom and right only half a pixel of it stays inside the body.
        p.drawRoundedRect(body.translated(1.5, 1.5), radius, radius);
        p.setClipping(false);
    } else if (state != State::Grey) {
        // Gloss on the upper half.
        QRectF gloss(body.left() + 3, body.top() + 2, body.width() - 6, body.height() / 2 - 2);
        QLinearGradient shine(0, gloss.top(), 0, gloss.bottom());
        shine.setColorAt(0, QColor(255, 255, 255, state == State::Over ? 120 : 90));
        shine.setColorAt(1, QColor(255, 255, 255, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(shine);
        p.drawRoundedRect(gloss, radius * 0.8, radius * 0.8);
    }

    // Keeps the caption clear of the border and the round corners. A face of 120 by 40 has a
    // margin of 14, which leaves 92 pixels for a caption of at most 16 pixels in size.
    const int margin = face.height / 4 + 4;
    p.setFont(fittedFont(face.caption, face.height * 2 / 5, face.width - 2 * margin));
    QRectF textRect = body;
    // The caption moves down and right with the pressed face.
    if (state == State::Down) textRect.translate(2, 2);
    // A soft shadow one pixel off, drawn before the caption so that it lies beneath. The pressed
    // and grey faces go without it and look flatter.
    if (state == State::Plain || state == State::Over) {
        p.setPen(QColor(0, 0, 0, 140));
        p.drawText(textRect.translated(1, 1), Qt::AlignCenter, face.caption);
    }
    p.setPen(text);
    p.drawText(textRect, Qt::AlignCenter, face.caption);
    return image;
}

// Draws a chip in proportion to its radius r. It leaves its own pen and brush set on the painter,
// so callers must set theirs again before drawing on.
void drawChip(QPainter& p, QPointF centre, qreal r, QColor colour)
{
    p.setPen(QPen(colour.darker(160), r * 0.04));
    p.setBrush(colour);
    p.drawEllipse(centre, r, r);
    // Edge stripes.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 6; ++i) {
        // Each stripe is the same rectangle at the top of the chip, turned about the centre.
        // Without save and restore the moves and turns would add up from one stripe to the next.
        p.save();
        p.translate(centre);
        p.rotate(i * 60.0);
        // Reaches from 0.98 to 0.72 of the radius, outside the inner ring at 0.62. For a radius of
        // 40 that is 39.2 to 28.8, with the ring at 24.8.
        p.drawRect(QRectF(-r * 0.12, -r * 0.98, r * 0.24, r * 0.26));
        p.restore();
    }
    p.setPen(QPen(Qt::white, r * 0.05, Qt::DashLine));
    p.setBrush(colour.lighter(115));
    p.drawEllipse(centre, r * 0.62, r * 0.62);
}

QImage drawGoldImage()
{
    // The table behind the clock, the players and the prize pool: a thin rail
    // round a wide gold felt, so text anywhere on it stands on gold.
    const int w = 992, h = 486;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF rail(1, 1, w - 2, h - 2);
    QLinearGradient railFill(0, 0, 0, h);
    railFill.setColorAt(0, QColor(30, 110, 60));
    railFill.setColorAt(1, QColor(12, 70, 34));
    p.setPen(QPen(QColor(8, 50, 24), 2));
    p.setBrush(railFill);
    p.drawRoundedRect(rail, 40, 40);

    // The felt lies 7 inside the rail, and its corner radius of 33 is the rail's 40 less the same
    // 7, so the rail stays equally wide round the corners.
    const QRectF gold = rail.adjusted(7, 7, -7, -7);
    // The radius is half the width, 488, while the top and bottom edges are only 235 from the
    // centre, about 0.48 of the way. The darker gold beyond 0.7 therefore shows towards the left
    // and right ends.
    QRadialGradient goldFill(gold.center(), gold.width() / 2);
    goldFill.setColorAt(0, QColor(255, 248, 222));
    goldFill.setColorAt(0.7, QColor(250, 230, 165));
    goldFill.setColorAt(1, QColor(236, 200, 110));
    p.setPen(QPen(QColor(184, 134, 11), 3));
    p.setBrush(goldFill);
    p.drawRoundedRect(gold, 33, 33);
    return image;
}

// The positions in the wide form are fixed and suit the 936 by 120 banner; the other form is
// partly scaled and suits 200 by 200.
QImage drawBanner(int w, int h, bool wide)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QRadialGradient felt(w / 2.0, h / 2.0, std::max(w, h) * 0.7);
    felt.setColorAt(0, QColor(34, 128, 66));
    felt.setColorAt(1, QColor(10, 62, 30));
    // Covers each pixel, which is needed because a new QImage starts with undefined content.
    p.fillRect(image.rect(), felt);
    p.setPen(QPen(QColor(212, 175, 55), 4));
    p.setBrush(Qt::NoBrush);
    // Half of the 4 wide line lies on each side, so an inset of 2 puts the outer edge of the frame
    // on the picture's edge.
    p.drawRect(QRectF(2, 2, w - 4, h - 4));

    QFont title("DejaVu Serif");
    title.setBold(true);
    QFont motto("DejaVu Sans");
    motto.setItalic(true);
    const QColor goldText(240, 205, 90);
    if (wide) {
        // With a radius of 40 on a height of 120 the chip spans 20 to 100, clear of the frame, and
        // leaves the middle to the text.
        drawChip(p, QPointF(70, h / 2.0), 40, QColor(176, 28, 28));
        drawChip(p, QPointF(w - 70, h / 2.0), 40, QColor(30, 70, 150));
        title.setPixelSize(54);
        p.setFont(title);
        p.setPen(goldText);
        p.drawText(QRectF(0, 8, w, 68), Qt::AlignCenter, "Tavendor Ravelon");
        motto.setPixelSize(26);
        p.setFont(motto);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 72, w, 36), Qt::AlignCenter, "Raise your game!");
    } else {
        // On a height of 200 the centre is at 72 and the radius 48, so the chip ends at 120, above
        // the title's box at 128.
        drawChip(p, QPointF(w / 2.0, h * 0.36), h * 0.24, QColor(176, 28, 28));
        // The title shrinks from 24 pixels until it fits 184 of the 200 pixels of width.
        p.setFont(fittedFont("Tavendor Ravelon", 24, w - 16, title));
        p.setPen(goldText);
        p.drawText(QRectF(0, h * 0.64, w, 34), Qt::AlignCenter, "Tavendor Ravelon");
        motto.setPixelSize(16);
        p.setFont(motto);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, h * 0.80, w, 26), Qt::AlignCenter, "Raise your game!");
    }
    return image;
}

// The advertisement the operator is meant to replace.
QImage drawPlaceholderAd(int w, int h, bool wide)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, QColor(250, 247, 238));
    fill.setColorAt(1, QColor(232, 224, 204));
    p.fillRect(image.rect(), fill);
    p.setPen(QPen(QColor(150, 120, 60), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 6, w - 12, h - 12));

    QFont big("DejaVu Sans");
    big.setBold(true);
    QFont small("DejaVu Sans");
    // Taken from the picture's real size, for instance 936 x 120, so the hint to the operator
    // follows if the size is changed.
    const QString size = QString("%1 x %2").arg(w).arg(h);
    if (wide) {
        big.setPixelSize(44);
        p.setFont(big);
        p.setPen(QColor(90, 60, 20));
        p.drawText(QRectF(0, 14, w, 58), Qt::AlignCenter, "Your advertisement here");
        small.setPixelSize(18);
        p.setFont(small);
        p.setPen(QColor(110, 90, 60));
        p.drawText(QRectF(0, 72, w, 30), Qt::AlignCenter,
                   "Double-click this picture to replace it with your own (JPEG, " + size + ")");
    } else {
        // The text below wraps at spaces, so only its longest word has to fit on one line. It is
        // measured against w - 28, a little less than the box of w - 20 it is drawn in.
        p.setFont(fittedFont("advertisement", 26, w - 28, big));
        p.setPen(QColor(90, 60, 20));
        p.drawText(QRectF(10, 20, w - 20, 100), Qt::AlignCenter | Qt::TextWordWrap,
                   "Your advertisement here");
        small.setPixelSize(14);
        p.setFont(small);
        p.setPen(QColor(110, 90, 60));
        p.drawText(QRectF(12, 118, w - 24, 64), Qt::AlignCenter | Qt::TextWordWrap,
                   "Double-click to replace it with your own (JPEG, " + size + ")");
    }
    return image;
}

QImage drawIcon()
{
    // The only picture with an alpha channel: the area round the chip stays transparent, which is
    // why it has to be saved as PNG.
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The radius of 30 leaves room in the 64 pixel square for the outline, which adds 0.6.
    drawChip(p, QPointF(32, 32), 30, QColor(176, 28, 28));
    return image;
}

// Writes three pictures for each face. File names come from the base alone, so a base used twice
// in the table keeps the pictures of its last line.
void writeProgramFolder(const std::vector<Face>& faces, const QString& dir)
{
    makeDir(dir + "/images");
    makeDir(dir + "/ads");
    for (const Face& face : faces) {
        save(drawFace(face, State::Plain), dir + "/images/" + face.base + ".jpg");
        save(drawFace(face, State::Over), dir + "/images/" + face.base + "Over.jpg");
        save(drawFace(face, State::Down), dir + "/images/" + face.base + "Down.jpg");
        // Tied to this exact name; a table without RegBtn gives no grey picture and no error.
        if (face.base == "RegBtn")
            save(drawFace(face, State::Grey), dir + "/images/RegBtnGrey.jpg");
    }
    save(drawPlaceholderAd(936, 120, true), dir + "/ads/topad.jpg");
    save(drawPlaceholderAd(200, 200, false), dir + "/ads/sidead.jpg");
}

void writeForms(const std::vector<Face>& faces, const QString& dir)
{
    // Creating this folder also creates dir itself, which the pictures saved below depend on.
    makeDir(dir + "/buttons");
    // The forms get only the plain face, at the same size as in the program folder.
    for (const Face& face : faces)
        save(drawFace(face, State::Plain), dir + "/buttons/" + face.base + ".jpg");
    save(drawGoldImage(), dir + "/GoldImage.jpg");
    save(drawBanner(936, 120, true), dir + "/TopAd.jpg");
    save(drawBanner(200, 200, false), dir + "/SideAd.jpg");
    save(drawIcon(), dir + "/AppIcon.png");
}

// Build machines often run without a session; the runtime folder is not used.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Drops this one message by its opening words; all others go to the error stream.
    if (message.startsWith("QStandardPaths: XDG_RUNTIME_DIR")) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    // Installed before the application object, whose construction can already produce the message
    // to be dropped.
    qInstallMessageHandler(quietHandler);
    // Qt reads this while the application object is constructed, so it must be set first. It
    // replaces any value from the caller, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Qt has already taken its own options out of this list, which leaves the program name, table,
    // mode and folder.
    const QStringList args = app.arguments();
    // The count is tested first, so args[2] is looked at only when it exists. Wrong usage gives
    // exit code 2, a failure during the work 1.
    if (args.size() != 4 || (args[2] != "--program-folder" && args[2] != "--forms")) {
        std::fprintf(stderr, "usage: MakePictures <faces table> --program-folder|--forms <dir>\n");
        return 2;
    }
    try {
        // The whole table is read and checked before any folder or picture is made, so a bad line
        // writes nothing. A failure while saving leaves the pictures already written.
        const std::vector<Face> faces = readFaces(args[1]);
        if (args[2] == "--forms")
            writeForms(faces, args[3]);
        else
            writeProgramFolder(faces, args[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MakePictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
