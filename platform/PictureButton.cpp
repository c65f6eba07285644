#include "platform/PictureButton.h"

#include "platform/HandlerGuard.h"
#include "platform/Jpeg.h"
#include "platform/WheelRule.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

PictureButton::PictureButton(QWidget* parent) : QLabel(parent) {
    // Every window with picture buttons, and so every window test, gets the
    // wheel rule without a step of its own.
    installWheelRule();
}

void PictureButton::LoadPicture(const std::string& programPath) {
    pictureLog_.push_back(programPath);
    setPictureImage(loadJpegPicture(programPath));
    lastPicture_ = programPath;
}

void PictureButton::setPictureImage(const QImage& image) {
    setPixmap(QPixmap::fromImage(image));
}

void PictureButton::paintEvent(QPaintEvent* event) {
    // Also a pixmap set from a Designer form goes through here.
    const QPixmap picture = pixmap();
    if (picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // Scaled once per picture and size, not on every paint.
    const QSize shown = picture.size().scaled(size(), Qt::KeepAspectRatio);
    if (scaledFrom_ != picture.cacheKey() || scaled_.size() != shown) {
        scaled_ = shown == picture.size() ? picture
                                          : picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaledFrom_ = picture.cacheKey();
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, scaled_);
}

void PictureButton::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    pointerLeft_ = false;
    leaveOwed_ = true;
    emit mouseEnter();
}

void PictureButton::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    pointerLeft_ = true;
    leaveOwed_ = false;
    emit mouseLeave();
}

bool PictureButton::event(QEvent* event) {
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::WindowActivate)
        leaveIfPointerGone();
    return handled;
}

bool PictureButton::pointerOver() const {
    return isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
}

void PictureButton::leaveIfPointerGone() {
    // The leave already came (a box took the pointer), but a later down or up
    // showed the image as if the pointer were still over it.
    if (pointerLeft_ && leaveOwed_ && !pointerOver()) {
        leaveOwed_ = false;
        emit mouseLeave();
    }
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    if (!Enabled) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ |= event->button();
    pressedSinceRelease_ = true;
    if (event->button() == Qt::LeftButton)
        clickPending_ = true;
    leaveOwed_ = true;
    emit mouseDown();
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!Enabled) {
        event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    event->accept();
    // The second press of a double click, which Qt may also have delivered as
    // a press just before; its release gives no second click.
    const bool pressReported = pressedSinceRelease_ && (pressed_ & Qt::LeftButton);
    pressed_ |= Qt::LeftButton;
    pressedSinceRelease_ = true;
    clickPending_ = false;
    QPointer<PictureButton> alive(this);
    emit doubleClicked();
    if (alive && !pressReported) {
        leaveOwed_ = true;
        emit mouseDown();
    }
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    const bool reported = pressed_ & button;
    pressed_ &= ~button;
    pressedSinceRelease_ = false;
    if (!Enabled || !reported) {
        event->ignore();
        return;
    }
    event->accept();
    const bool click = button == Qt::LeftButton && clickPending_
        && rect().contains(event->position().toPoint());
    if (button == Qt::LeftButton)
        clickPending_ = false;
    QPointer<PictureButton> alive(this);
    if (click)
        emit clicked();
    if (!alive)
        return;
    leaveOwed_ = true;
    emit mouseUp();
    if (alive)
        leaveIfPointerGone();
}

std::string picturePath(const std::string& appDir, const std::string& baseName, PictureFace face) {
    const char* suffix = face == PictureFace::Over ? "Over" : face == PictureFace::Down ? "Down" : "";
    return appDir + "//images//" + baseName + suffix + ".jpg";
}

void bindPictureRule(PictureButton* button, std::string baseName, const std::string* appDir,
                     PictureEvents events, PictureRuleOptions options) {
    const bool onlyWhenEnabled = options == PictureRuleOptions::OnlyWhenEnabled;
    auto loader = [button, baseName, appDir, onlyWhenEnabled](PictureFace face) {
        return [button, baseName, appDir, onlyWhenEnabled, face] {
            if (onlyWhenEnabled && !button->Enabled)
                return;
            runGuarded([&] { button->LoadPicture(picturePath(*appDir, baseName, face)); });
        };
    };
    auto has = [events](PictureEvents e) { return (events & e) != PictureEvents::None; };
    if (has(PictureEvents::Enter))
        QObject::connect(button, &PictureButton::mouseEnter, button, loader(PictureFace::Over));
    if (has(PictureEvents::Down))
        QObject::connect(button, &PictureButton::mouseDown, button, loader(PictureFace::Down));
    if (has(PictureEvents::Up))
        QObject::connect(button, &PictureButton::mouseUp, button, loader(PictureFace::Over));
    if (has(PictureEvents::Leave))
        QObject::connect(button, &PictureButton::mouseLeave, button, loader(PictureFace::Plain));
}
