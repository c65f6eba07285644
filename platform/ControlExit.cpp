#include "platform/ControlExit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "platform/Boxes.h"
#include "platform/HandlerGuard.h"
#include "platform/QtText.h"
#include "platform/StringGrid.h"

namespace {

// Forwards the application's focus changes to the bound controls.
class FocusMoves : public QObject {
    Q_OBJECT
public:
    explicit FocusMoves(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, &FocusMoves::moved);
    }
signals:
    void moved(QWidget* old, QWidget* now);
};

FocusMoves* focusMoves()
{
    static QPointer<FocusMoves> hub;
    if (!hub)
        hub = new FocusMoves(qApp);
    return hub;
}

// Set while the program hands the focus back to a refused control.
bool returning = false;

struct Returning {
    const bool outer = returning;
    Returning() { returning = true; }
    ~Returning() { returning = outer; }
};

QLineEdit* firstRefusedEdit(const std::vector<TypedText>& texts)
{
    for (const TypedText& typed : texts)
        if (typed.edit && !charactersOutsideCodePage(typed.text).empty())
            return typed.edit;
    return nullptr;
}

bool within(const QWidget* widget, const QWidget* control)
{
    for (; widget; widget = widget->parentWidget())
        if (widget == control)
            return true;
    return false;
}

} // namespace

void bindControlExit(QWidget* control, std::function<void()> handler)
{
    QObject::connect(focusMoves(), &FocusMoves::moved, control,
                     [control, handler = std::move(handler)](QWidget* old, QWidget* now) {
                         if (!returning && within(old, control) && now && now->window() == control->window() &&
                             !within(now, control))
                             runGuarded(handler);
                     });
}

#include "ControlExit.moc"

void returnFocusTo(QWidget* control)
{
    // A box in a window that is shut off (behind the window a refusal came
    // from) cannot take the keys, and its window is not raised for it.
    if (!control || !control->isVisible() || !control->isEnabled())
        return;
    const Returning program;
    control->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

void returnFocusToCell(StringGrid* grid, int col, int row)
{
    if (!grid || !grid->isVisible() || !grid->isEnabled() || row < 1 || row >= grid->RowCount() || col < 0 || col >= grid->ColCount())
        return;
    const Returning program;
    grid->activateWindow();
    grid->FocusCell(col, row);
}

bool RefuseOutsideCodePage(const std::vector<TypedText>& texts, const QString& closing)
{
    const QString refusal = codePageRefusal(texts, closing);
    if (refusal.isEmpty())
        return false;
    ShowUnicodeMessage(refusal);
    returnFocusTo(firstRefusedEdit(texts));
    return true;
}
