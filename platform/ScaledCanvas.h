#pragma once
// A fixed design picture shown at any size. The widgets placed on the canvas
// (and on the plain panels among them) keep the positions and sizes the form
// gives them on the design size; the whole picture is scaled uniformly to the
// canvas, keeping its proportions, and centred in what is left over. Fonts
// given in a style sheet as "font-size: Npx" are set at the scaled pixel size,
// so text stays crisp. A widget shown or hidden moves nothing else.
//
// A resize costs one relayout; nothing else relays out. Pictures scale
// themselves once per size (PictureButton, QLabel with scaled contents).
//
// Test seam: when the environment variable RAVELON_LAYOUT_LOG names a file,
// every relayout and every show or hide of a placed widget rewrites it with
// one line per placed widget, "<name> <shown> <x> <y> <width> <height> <font px>",
// in screen coordinates, "shown" being 1 when the widget is visible on screen.
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

class ScaledCanvas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QSize designSize READ designSize WRITE setDesignSize)
public:
    explicit ScaledCanvas(QWidget* parent = nullptr);

    QSize designSize() const { return designSize_; }
    void setDesignSize(const QSize& size) { designSize_ = size; }

    // The factor the design is drawn at (1 until the first relayout).
    double scale() const { return scale_; }
    // A placed widget's design geometry, relative to its parent; null if the
    // widget is not placed on the canvas.
    QRect designGeometry(const QWidget* widget);
    // A placed widget's design font size in pixels; 0 when it has none.
    int designFontPixels(const QWidget* widget);
    int relayoutCount() const { return relayouts_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QPointer<QWidget> widget;
        QRect design;       // relative to the parent, design pixels
        QRect designOnCanvas;
        int fontPixels = 0; // from the style sheet; 0 = none
    };
    void captureDesign();
    void capture(QWidget* parent, QPoint parentOnCanvas);
    void relayout();
    void writeLayoutLog() const;
    const Placed* placed(const QWidget* widget);

    QSize designSize_{1016, 714};
    double scale_ = 1.0;
    QPoint origin_;
    bool captured_ = false;
    int relayouts_ = 0;
    QString logPath_;
    std::vector<Placed> placed_;
};
