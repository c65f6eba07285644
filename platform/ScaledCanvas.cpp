#include "platform/ScaledCanvas.h"

#include <QEvent>
#include <QFrame>
#include <QRegularExpression>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

const QRegularExpression& fontSizeRule()
{
    static const QRegularExpression rule(QStringLiteral("font-size:\\s*(\\d+)px"));
    return rule;
}

// Panels that only hold other placed widgets; the parts of other widgets
// (a combo box's edit, a grid's scroll bars) are theirs to place.
bool isPlainPanel(const QWidget* widget)
{
    const QMetaObject* kind = widget->metaObject();
    return kind == &QFrame::staticMetaObject || kind == &QWidget::staticMetaObject;
}

int scaled(int designPixels, double scale)
{
    return static_cast<int>(std::lround(designPixels * scale));
}

// Edges are scaled, not sizes, so widgets that touch in the design still touch.
QRect scaledRect(const QRect& design, double scale)
{
    const int left = scaled(design.x(), scale);
    const int top = scaled(design.y(), scale);
    return QRect(left, top, scaled(design.x() + design.width(), scale) - left,
                 scaled(design.y() + design.height(), scale) - top);
}

} // namespace

ScaledCanvas::ScaledCanvas(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    logPath_ = QString::fromLocal8Bit(qgetenv("RAVELON_LAYOUT_LOG"));
}

void ScaledCanvas::captureDesign()
{
    if (captured_)
        return;
    captured_ = true;
    capture(this, QPoint(0, 0));
}

void ScaledCanvas::capture(QWidget* parent, QPoint parentOnCanvas)
{
    for (QObject* object : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget->isWindow())
            continue;
        Placed entry;
        entry.widget = widget;
        entry.design = widget->geometry();
        entry.designOnCanvas = entry.design.translated(parentOnCanvas);
        const QRegularExpressionMatch font = fontSizeRule().match(widget->styleSheet());
        if (font.hasMatch())
            entry.fontPixels = font.captured(1).toInt();
        placed_.push_back(entry);
        if (!logPath_.isEmpty())
            widget->installEventFilter(this);
        if (isPlainPanel(widget))
            capture(widget, entry.designOnCanvas.topLeft());
    }
}

const ScaledCanvas::Placed* ScaledCanvas::placed(const QWidget* widget)
{
    captureDesign();
    for (const Placed& entry : placed_)
        if (entry.widget == widget)
            return &entry;
    return nullptr;
}

QRect ScaledCanvas::designGeometry(const QWidget* widget)
{
    const Placed* entry = placed(widget);
    return entry ? entry->design : QRect();
}

int ScaledCanvas::designFontPixels(const QWidget* widget)
{
    const Placed* entry = placed(widget);
    return entry ? entry->fontPixels : 0;
}

void ScaledCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ScaledCanvas::relayout()
{
    captureDesign();
    if (designSize_.isEmpty() || size().isEmpty())
        return;
    ++relayouts_;
    scale_ = std::min(double(width()) / designSize_.width(), double(height()) / designSize_.height());
    origin_ = QPoint((width() - scaled(designSize_.width(), scale_)) / 2,
                     (height() - scaled(designSize_.height(), scale_)) / 2);
    for (const Placed& entry : placed_) {
        QWidget* widget = entry.widget;
        if (!widget)
            continue;
        const QRect onCanvas = scaledRect(entry.designOnCanvas, scale_);
        const QPoint parentOnCanvas = entry.designOnCanvas.topLeft() - entry.design.topLeft();
        const QPoint parentOrigin = widget->parentWidget() == this
            ? -origin_
            : QPoint(scaled(parentOnCanvas.x(), scale_), scaled(parentOnCanvas.y(), scale_));
        widget->setGeometry(onCanvas.translated(-parentOrigin));
        if (entry.fontPixels > 0) {
            const QString sheet = widget->styleSheet();
            QString resized = sheet;
            resized.replace(fontSizeRule(),
                            QStringLiteral("font-size: %1px").arg(std::max(1, scaled(entry.fontPixels, scale_))));
            if (resized != sheet)
                widget->setStyleSheet(resized);
        }
    }
    writeLayoutLog();
}

bool ScaledCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        writeLayoutLog();
    return QWidget::eventFilter(watched, event);
}

void ScaledCanvas::writeLayoutLog() const
{
    if (logPath_.isEmpty() || !captured_)
        return;
    // Written whole and renamed, so a reader never sees half a layout.
    const std::string path = logPath_.toStdString();
    const std::string fresh = path + ".new";
    {
        std::ofstream log(fresh, std::ios::trunc);
        for (const Placed& entry : placed_) {
            const QWidget* widget = entry.widget;
            if (!widget || widget->objectName().isEmpty())
                continue;
            const QPoint at = widget->mapToGlobal(QPoint(0, 0));
            log << widget->objectName().toStdString() << ' ' << (widget->isVisible() ? 1 : 0) << ' ' << at.x()
                << ' ' << at.y() << ' ' << widget->width() << ' ' << widget->height() << ' '
                << (entry.fontPixels > 0 ? std::max(1, scaled(entry.fontPixels, scale_)) : 0) << '\n';
        }
    }
    std::rename(fresh.c_str(), path.c_str());
}
