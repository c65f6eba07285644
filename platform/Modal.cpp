// ShowModal: the class library's modal forms disable the windows that are
// visible when the form opens and leave windows shown later alone. Qt's own
// window modality blocks every window under the same parent (the member list
// opened from the set-up window, both children of the main window), so the
// blocking is done here: spontaneous input to the blocked windows is dropped.
#include "platform/Boxes.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <list>
#include <vector>

namespace {

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool isTransient(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

// The window an event's receiver belongs to; a menu or a drop-down list
// belongs to the window that opened it, an action to the widget that owns it.
QWidget* owningWindow(QObject* receiver) {
    QObject* o = receiver;
    while (o && !o->isWidgetType())
        o = o->parent();
    for (auto* w = static_cast<QWidget*>(o); w; w = w->parentWidget())
        if (w->isWindow() && !isTransient(w))
            return w;
    return nullptr;
}

class ModalBlocker : public QObject {
public:
    using Blocked = std::vector<QPointer<QWidget>>;

    Blocked* begin(QDialog* dialog) {
        Blocked blocked;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != dialog && w->isVisible() && !isTransient(w) && !dialog->isAncestorOf(w))
                blocked.emplace_back(w);
        if (sessions_.empty())
            qApp->installEventFilter(this);
        sessions_.push_back(std::move(blocked));
        return &sessions_.back();
    }

    void end(Blocked* session) {
        sessions_.remove_if([session](const Blocked& b) { return &b == session; });
        if (sessions_.empty())
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // The shortcut map sends its events itself, never spontaneous.
        const bool fromOperator = event->spontaneous() || event->type() == QEvent::Shortcut;
        if (!fromOperator || !isInput(event->type()))
            return false;
        QWidget* owner = owningWindow(receiver);
        if (!owner || !isBlocked(owner))
            return false;
        if (event->type() == QEvent::Close)
            event->ignore();
        return true;
    }

public:
    bool isBlocked(const QWidget* window) const {
        for (const auto& session : sessions_)
            for (const auto& w : session)
                if (w == window)
                    return true;
        return false;
    }

private:
    std::list<Blocked> sessions_; // stable addresses while nested
};

ModalBlocker& blocker() {
    static auto* b = new ModalBlocker; // lives as long as the application
    return *b;
}

std::function<void(QDialog*)>& driver() {
    static std::function<void(QDialog*)> d;
    return d;
}

class EndWatch : public QObject {
public:
    explicit EndWatch(QEventLoop* loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};

} // namespace

bool isBlockedByModal(const QWidget* window) {
    return window && blocker().isBlocked(window->window());
}

void setModalDriverForTests(std::function<void(QDialog*)> d) {
    driver() = std::move(d);
}

int ShowModal(QDialog* dialog) {
    QPointer<QDialog> alive(dialog);
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();

    struct Session {
        ModalBlocker::Blocked* blocked;
        explicit Session(QDialog* d) : blocked(blocker().begin(d)) {}
        ~Session() { blocker().end(blocked); }
    } session(dialog);

    QEventLoop loop;
    EndWatch watch(&loop);
    dialog->installEventFilter(&watch);
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);

    dialog->setWindowModality(Qt::NonModal);
    dialog->setResult(0);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();

    if (driver()) {
        driver()(dialog);
        if (alive && alive->isVisible())
            alive->reject(); // a test that forgets to close never hangs
    } else if (alive && alive->isVisible()) {
        loop.exec(QEventLoop::DialogExec);
    }

    if (alive)
        alive->removeEventFilter(&watch);
    if (previouslyActive && previouslyActive->isVisible())
        previouslyActive->activateWindow();
    return alive ? alive->result() : int(QDialog::Rejected);
}
