#include "platform/Forms.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QLabel>
#include <QWidget>

#include <algorithm>

void ShowModeless(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void UseDesignFont(QWidget* window, const char* family)
{
    const QStringList families{QString::fromLatin1(family), "DejaVu Sans Condensed", "Liberation Sans Narrow",
                               "Arial Narrow"};
    // Each control gets the list itself: a child does not take a parent's
    // list of families, only its first.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        QFont font = widget->font();
        font.setFamilies(families);
        widget->setFont(font);
    }
    auto fit = [window](QWidget* widget) {
        int wanted = widget->sizeHint().width();
        if (wanted <= widget->width())
            return;
        // Grown to the right as far as the window goes; a text wider still
        // gets a smaller size of the same face.
        const int room = window->width() - widget->x() - 2;
        QFont font = widget->font();
        while (wanted > room && font.pointSizeF() > 6) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
            widget->setFont(font);
            wanted = widget->sizeHint().width();
        }
        widget->resize(std::min(wanted, std::max(room, widget->width())), widget->height());
    };
    for (QLabel* label : window->findChildren<QLabel*>())
        if (!label->wordWrap())
            fit(label);
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        fit(box);
}

namespace {
class PasswordCharacterStyle : public QProxyStyle {
public:
    explicit PasswordCharacterStyle(char shown) : shown_(shown) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return static_cast<unsigned char>(shown_);
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
private:
    char shown_;
};
} // namespace

void SetPasswordCharacter(QLineEdit* edit, char shown)
{
    auto* style = new PasswordCharacterStyle(shown);
    style->setParent(edit);
    edit->setStyle(style);
}

void KeepOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const int x = std::max(room.left(), std::min(frame.left(), room.left() + room.width() - frame.width()));
    const int y = std::max(room.top(), std::min(frame.top(), room.top() + room.height() - frame.height()));
    if (x != frame.left() || y != frame.top())
        window->move(x, y);
}
