#include "platform/FitLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

FitLabel::FitLabel(QWidget* parent) : QLabel(parent) {}

QFont FitLabel::shownFont() const
{
    QFont shown = font();
    const int room = contentsRect().width();
    int width = QFontMetrics(shown).horizontalAdvance(text());
    if (width <= room || room <= 0)
        return shown;
    // Widths do not shrink exactly with the size; step down from the estimate.
    int pixels = std::max(1, shown.pixelSize() > 0 ? shown.pixelSize() * room / width
                                                  : QFontInfo(shown).pixelSize() * room / width);
    for (;;) {
        shown.setPixelSize(pixels);
        width = QFontMetrics(shown).horizontalAdvance(text());
        if (width <= room || pixels == 1)
            return shown;
        --pixels;
    }
}

void FitLabel::paintEvent(QPaintEvent* event)
{
    const QFont shown = shownFont();
    if (shown == font()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(shown);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()), text());
}
