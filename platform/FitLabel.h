#pragma once
// A one-line label whose text is never cut: a text wider than the label is
// drawn in a smaller font that fits; one that fits is drawn as any label's.
// Usable as a promoted QLabel in Designer forms (header "platform/FitLabel.h").
#include <QLabel>

class FitLabel : public QLabel {
    Q_OBJECT
public:
    explicit FitLabel(QWidget* parent = nullptr);
    // The font the text is drawn in at the label's present size.
    QFont shownFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
