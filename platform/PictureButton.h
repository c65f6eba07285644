#pragma once
// An image that acts as a command button: enter, leave, down, click (released
// over the image, before up), up and double click. "Enabled" is a flag that
// handlers ask; the widget itself is never greyed. Usable as a promoted
// QLabel in Designer forms (header "platform/PictureButton.h").
//
// Events, as the class library's image control gives them:
// - mouseEnter / mouseLeave whenever the pointer comes over / leaves the image,
//   enabled or not (Qt sends the leave of a pressed button after the release).
// - Any mouse button: mouseDown on the press, mouseUp on the release, even
//   when released outside the image.
// - Left button only: clicked on the release when the pointer is still over
//   the image, just before mouseUp.
// - A double click: the second press gives doubleClicked, then mouseDown; its
//   release gives mouseUp and no second click.
// - While Enabled is false: no down, up, click or double click (a disabled
//   image takes no clicks); enter and leave still come.
// - A box shown by a click takes the pointer's leave before the release's
//   mouseUp: when the pointer is elsewhere after the up (or when the window
//   is active again), a second mouseLeave follows, so the image shows the
//   pointer where it is.
#include <QLabel>
#include <QPixmap>
#include <string>
#include <vector>

class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
    // Loads the JPEG picture file (program path) and shows it at once; on
    // failure the picture stays and the error is raised.
    void LoadPicture(const std::string& programPath);
    // The last program path loaded successfully (empty before the first).
    const std::string& lastPicture() const { return lastPicture_; }
    // Every LoadPicture attempt, successful or not, in order.
    const std::vector<std::string>& pictureLog() const { return pictureLog_; }
    void clearPictureLog() { pictureLog_.clear(); }
    bool Enabled = true;
    // The picture shown, scaled to the widget with its proportions kept.
    void setPictureImage(const QImage& image);
signals:
    void mouseEnter();
    void mouseLeave();
    void mouseDown();
    void clicked();
    void mouseUp();
    void doubleClicked();
protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
private:
    QPixmap scaled_;                   // the picture at the size shown
    qint64 scaledFrom_ = 0;            // cacheKey of the picture scaled_ was made from
    std::string lastPicture_;
    std::vector<std::string> pictureLog_;
    Qt::MouseButtons pressed_;         // buttons whose press we reported
    bool pressedSinceRelease_ = false;
    bool clickPending_ = false;        // the left press may still become a click
    bool pointerLeft_ = false;         // a leave came and no enter since
    bool leaveOwed_ = false;           // enter, down or up told since the last leave
    bool pointerOver() const;
    void leaveIfPointerGone();
};

// The picture rule of the program's picture buttons, bound once per button:
// enter loads base + "Over.jpg", down base + "Down.jpg", up base + "Over.jpg",
// leave base + ".jpg", each from *appDir + "//images//" (read at each event).
// Each load runs guarded: a missing file shows the exception box and the
// picture stays. Events left out of the mask are not bound, for the buttons
// whose windows handle them their own way.
enum class PictureEvents : unsigned { None = 0, Enter = 1, Leave = 2, Down = 4, Up = 8, All = 15 };
constexpr PictureEvents operator|(PictureEvents a, PictureEvents b) {
    return PictureEvents(unsigned(a) | unsigned(b));
}
constexpr PictureEvents operator&(PictureEvents a, PictureEvents b) {
    return PictureEvents(unsigned(a) & unsigned(b));
}
constexpr PictureEvents operator~(PictureEvents a) {
    return PictureEvents(~unsigned(a) & unsigned(PictureEvents::All));
}

enum class PictureRuleOptions { None, OnlyWhenEnabled }; // OnlyWhenEnabled: nothing at all while !Enabled

enum class PictureFace { Plain, Over, Down };
// *appDir + "//images//" + baseName + "" / "Over" / "Down" + ".jpg"
std::string picturePath(const std::string& appDir, const std::string& baseName, PictureFace face);

void bindPictureRule(PictureButton* button, std::string baseName, const std::string* appDir,
                     PictureEvents events = PictureEvents::All,
                     PictureRuleOptions options = PictureRuleOptions::None);
