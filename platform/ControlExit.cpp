#include "platform/ControlExit.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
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

// After a refusal: the press that moved the focus out of the refused box is
// still being delivered (the focus moves before the press reaches the
// control it was aimed at). It and its release are dropped, so the box alone
// answered that click.
class DropLeavingPress : public QObject {
public:
    static void start(QWidget* keep)
    {
        auto* drop = new DropLeavingPress(keep);
        qApp->installEventFilter(drop);
        // The press in flight is delivered before the next pass of the loop.
        QTimer::singleShot(0, drop, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!receiver->isWidgetType() || within(static_cast<QWidget*>(receiver), keep_))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressDropped_ = true;
            return true;
        case QEvent::MouseButtonRelease: {
            // The click has ended: nothing more to drop.
            qApp->removeEventFilter(this);
            deleteLater();
            return pressDropped_;
        }
        default:
            return false;
        }
    }

private:
    explicit DropLeavingPress(QWidget* keep) : QObject(qApp), keep_(keep) {}

    QPointer<QWidget> keep_;
    bool pressDropped_ = false;
};

void closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
}

// Call before the box: a mouse button is down while a click is taking the
// operator out of the box.
bool leavingByClick()
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void afterRefusal(QWidget* control, bool byClick)
{
    closePopups();
    if (byClick)
        DropLeavingPress::start(control);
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
    if (!isBlockedByModal(control))
        control->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void returnFocusToCell(StringGrid* grid, int col, int row)
{
    if (!grid || !grid->isVisible() || !grid->isEnabled() || row < 1 || row >= grid->RowCount() || col < 0 || col >= grid->ColCount())
        return;
    const Returning program;
    if (!isBlockedByModal(grid))
        grid->activateWindow();
    grid->FocusCell(col, row);
}

void RefuseText(QWidget* control, const std::function<void()>& showBox)
{
    const bool byClick = leavingByClick();
    showBox();
    afterRefusal(control, byClick);
    returnFocusTo(control);
}

void RefuseText(QWidget* control, const std::string& message)
{
    RefuseText(control, [&] { ShowMessage(message); });
}

void RefuseText(QWidget* control, const QString& message)
{
    RefuseText(control, [&] { ShowUnicodeMessage(message); });
}

namespace {

void refuseCell(StringGrid* grid, int col, int row, const std::function<void()>& showBox)
{
    const bool byClick = leavingByClick();
    showBox();
    afterRefusal(grid, byClick);
    returnFocusToCell(grid, col, row);
}

} // namespace

void RefuseCell(StringGrid* grid, int col, int row, const std::string& message)
{
    refuseCell(grid, col, row, [&] { ShowMessage(message); });
}

void RefuseCell(StringGrid* grid, int col, int row, const QString& message)
{
    refuseCell(grid, col, row, [&] { ShowUnicodeMessage(message); });
}

bool RefuseOutsideCodePage(const std::vector<TypedText>& texts, const QString& closing)
{
    const QString refusal = codePageRefusal(texts, closing);
    if (refusal.isEmpty())
        return false;
    RefuseText(firstRefusedEdit(texts), refusal);
    return true;
}
