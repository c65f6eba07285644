#include "platform/WheelRule.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

bool changesByWheel(const QObject* object)
{
    if (qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object))
        return true;
    return qobject_cast<const QAbstractSlider*>(object) && !qobject_cast<const QScrollBar*>(object);
}

bool holdsTheKeys(const QWidget* control)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

// Such a control takes the keys by a click or Tab, never by the wheel: Qt
// would hand it the keys on the first notch (taking them from the box being
// typed in) and then let the notch change it.
void takeNoKeysByWheel(QWidget* control)
{
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
}

class WheelRule : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event of the program passes here: the type first.
        const QEvent::Type type = event->type();
        if ((type != QEvent::Polish && type != QEvent::Wheel) || !watched->isWidgetType() ||
            !changesByWheel(watched))
            return false;
        if (type == QEvent::Polish) {
            takeNoKeysByWheel(static_cast<QWidget*>(watched));
            return false;
        }
        if (holdsTheKeys(static_cast<QWidget*>(watched)))
            return false;
        // Not taken: the application hands the event on to the parent.
        event->ignore();
        return true;
    }
};

} // namespace

void installWheelRule()
{
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    // A child of the application object: a later application gets its own.
    installed = new WheelRule(qApp);
    qApp->installEventFilter(installed);
    // Those made before: the later ones are met when they are polished.
    for (QWidget* widget : QApplication::allWidgets())
        if (changesByWheel(widget))
            takeNoKeysByWheel(widget);
}
