#include "platform/PictureButton.h"
#include "platform/Errors.h"

#include "PlatformTestSupport.h"

#include <QDir>
#include <QFile>
#include <QEnterEvent>
#include <QTest>

#include <algorithm>
#include "tests/support/PointerEvents.h"

namespace {

// Records the button's events in order, and runs `command` on a click.
struct EventLog {
    explicit EventLog(PictureButton& b) {
        auto note = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        QObject::connect(&b, &PictureButton::mouseEnter, &b, note("enter"));
        QObject::connect(&b, &PictureButton::mouseLeave, &b, note("leave"));
        QObject::connect(&b, &PictureButton::mouseDown, &b, note("down"));
        QObject::connect(&b, &PictureButton::clicked, &b, note("click"));
        QObject::connect(&b, &PictureButton::mouseUp, &b, note("up"));
        QObject::connect(&b, &PictureButton::doubleClicked, &b, note("double"));
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;



class PictureButtonEvents : public ::testing::Test {
protected:
    void SetUp() override {
        button.resize(80, 40);
        button.show();
    }
    QPoint inside() const { return QPoint(40, 20); }
    QPoint outside() const { return QPoint(120, 20); }
    PictureButton button;
    EventLog log{button};
};

TEST_F(PictureButtonEvents, ClickGivesDownThenClickThenUp) {
    QTest::mousePress(&button, Qt::LeftButton, {}, inside());
    EXPECT_EQ(log.events, Events{"down"});
    QTest::mouseRelease(&button, Qt::LeftButton, {}, inside());
    EXPECT_EQ(log.events, (Events{"down", "click", "up"}));
}

TEST_F(PictureButtonEvents, ReleaseOutsideGivesUpWithoutClick) {
    QTest::mousePress(&button, Qt::LeftButton, {}, inside());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, outside());
    QTest::mousePress(&button, Qt::LeftButton, {}, inside());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(80, 20)); // one past the edge
    EXPECT_EQ(log.events, (Events{"down", "up", "down", "up"}));
}

TEST_F(PictureButtonEvents, OtherButtonsGiveDownAndUpButNoClick) {
    QTest::mouseClick(&button, Qt::RightButton, {}, inside());
    QTest::mouseClick(&button, Qt::MiddleButton, {}, inside());
    EXPECT_EQ(log.events, (Events{"down", "up", "down", "up"}));
}

TEST_F(PictureButtonEvents, DoubleClickGivesOneClickThenDoubleClick) {
    // Qt's widget sequence: press, release, double-click, release.
    QTest::mouseClick(&button, Qt::LeftButton, {}, inside());
    QTest::mouseDClick(&button, Qt::LeftButton, {}, inside());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, inside());
    EXPECT_EQ(log.events, (Events{"down", "click", "up", "double", "down", "up"}));
}

TEST_F(PictureButtonEvents, DoubleClickThroughTheWindowSystem) {
    QWindow* window = button.windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseDClick(window, Qt::LeftButton, {}, inside());
    Events pressesAndReleases;
    for (const auto& e : log.events)
        if (e != "enter" && e != "leave")
            pressesAndReleases.push_back(e);
    EXPECT_EQ(pressesAndReleases, (Events{"down", "click", "up", "double", "down", "up"}));
}

TEST_F(PictureButtonEvents, EnterAndLeave) {
    enter(&button);
    leave(&button);
    EXPECT_EQ(log.events, (Events{"enter", "leave"}));
}

TEST_F(PictureButtonEvents, DisabledTakesNoClicksButStillSeesThePointer) {
    button.Enabled = false;
    enter(&button);
    QTest::mouseClick(&button, Qt::LeftButton, {}, inside());
    QTest::mouseDClick(&button, Qt::LeftButton, {}, inside());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, inside());
    leave(&button);
    EXPECT_EQ(log.events, (Events{"enter", "leave"}));
    EXPECT_TRUE(button.isEnabled()); // never greyed
}

TEST_F(PictureButtonEvents, ButtonDisabledWhilePressedGivesNoClick) {
    QTest::mousePress(&button, Qt::LeftButton, {}, inside());
    button.Enabled = false;
    QTest::mouseRelease(&button, Qt::LeftButton, {}, inside());
    button.Enabled = true;
    QTest::mouseRelease(&button, Qt::LeftButton, {}, inside()); // a stray release
    EXPECT_EQ(log.events, Events{"down"});
}

// A program folder with the three pictures of "AddPlayerBtn", each of its own size.
class PictureRule : public ScriptedBoxes {
protected:
    void SetUp() override {
        ScriptedBoxes::SetUp();
        ASSERT_TRUE(dir.isValid());
        appDir = tempPath(dir);
        QDir(dir.path()).mkdir("images");
        writeJpeg(appDir + "/images/AddPlayerBtn.jpg", 10, 5, Qt::red);
        writeJpeg(appDir + "/images/AddPlayerBtnOver.jpg", 20, 10, Qt::green);
        writeJpeg(appDir + "/images/AddPlayerBtnDown.jpg", 30, 15, Qt::blue);
        button.resize(80, 40);
        button.show();
    }
    std::string image(const char* file) const { return appDir + "//images//" + file; }
    void clickInside() {
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 20));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 20));
    }
    QTemporaryDir dir;
    std::string appDir;
    PictureButton button;
};

TEST_F(PictureRule, OverDownCommandOverPlain) {
    bindPictureRule(&button, "AddPlayerBtn", &appDir);
    std::vector<std::string> atCommand;
    QObject::connect(&button, &PictureButton::clicked, &button,
                     [&] { atCommand = button.pictureLog(); });
    enter(&button);
    clickInside();
    leave(&button);
    const std::vector<std::string> all{image("AddPlayerBtnOver.jpg"), image("AddPlayerBtnDown.jpg"),
                                       image("AddPlayerBtnOver.jpg"), image("AddPlayerBtn.jpg")};
    EXPECT_EQ(button.pictureLog(), all);
    EXPECT_EQ(atCommand, std::vector<std::string>(all.begin(), all.begin() + 2));
    EXPECT_EQ(button.lastPicture(), image("AddPlayerBtn.jpg"));
    EXPECT_EQ(button.pixmap().size(), QSize(10, 5));
    EXPECT_TRUE(BoxScript::shown().empty());
}

TEST_F(PictureRule, ReleaseOutsideLoadsTheOverPictureAndRunsNoCommand) {
    bindPictureRule(&button, "AddPlayerBtn", &appDir);
    int commands = 0;
    QObject::connect(&button, &PictureButton::clicked, &button, [&] { ++commands; });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 20));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(-3, 20));
    EXPECT_EQ(commands, 0);
    EXPECT_EQ(button.pictureLog(),
              (std::vector<std::string>{image("AddPlayerBtnDown.jpg"), image("AddPlayerBtnOver.jpg")}));
}

TEST_F(PictureRule, ProgramFolderIsReadAtEachEvent) {
    const std::string real = appDir;
    appDir = "/nowhere";
    bindPictureRule(&button, "AddPlayerBtn", &appDir);
    appDir = real;
    enter(&button);
    EXPECT_EQ(button.lastPicture(), image("AddPlayerBtnOver.jpg"));
}

TEST_F(PictureRule, MissingPictureShowsTheFileErrorAndKeepsThePicture) {
    bindPictureRule(&button, "AddPlayerBtn", &appDir);
    enter(&button);
    const qint64 shown = button.pixmap().cacheKey();
    QFile::remove(QString::fromStdString(appDir + "/images/AddPlayerBtnDown.jpg"));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 20));
    ASSERT_EQ(BoxScript::shown().size(), 1u);
    EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::ExceptionBox);
    EXPECT_EQ(BoxScript::shown()[0].text,
              "Cannot open file \"" + appDir + "/images/AddPlayerBtnDown.jpg\". No such file or directory.");
    EXPECT_EQ(button.pixmap().cacheKey(), shown);
    EXPECT_EQ(button.lastPicture(), image("AddPlayerBtnOver.jpg"));
    // Every later event that loads it fails again.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 20));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(BoxScript::shown().size(), 2u);
}

TEST_F(PictureRule, OnlyWhenEnabledDoesNothingWhileDisabled) {
    bindPictureRule(&button, "AddPlayerBtn", &appDir, PictureEvents::All,
                    PictureRuleOptions::OnlyWhenEnabled);
    int commands = 0;
    QObject::connect(&button, &PictureButton::clicked, &button, [&] { ++commands; });
    button.Enabled = false;
    enter(&button);
    clickInside();
    leave(&button);
    EXPECT_TRUE(button.pictureLog().empty());
    EXPECT_EQ(commands, 0);
    button.Enabled = true;
    enter(&button);
    EXPECT_EQ(button.pictureLog(), std::vector<std::string>{image("AddPlayerBtnOver.jpg")});
}

TEST_F(PictureRule, EventsLeftOutOfTheMaskLoadNothing) {
    bindPictureRule(&button, "AddPlayerBtn", &appDir, PictureEvents::All & ~PictureEvents::Up);
    enter(&button);
    clickInside();
    EXPECT_EQ(button.pictureLog(),
              (std::vector<std::string>{image("AddPlayerBtnOver.jpg"), image("AddPlayerBtnDown.jpg")}));
    button.clearPictureLog();
    EXPECT_TRUE(button.pictureLog().empty());
}

TEST_F(PictureRule, PicturePathsFollowTheProgramForm) {
    EXPECT_EQ(picturePath("/app", "ResultsBtn", PictureFace::Plain), "/app//images//ResultsBtn.jpg");
    EXPECT_EQ(picturePath("/app", "ResultsBtn", PictureFace::Over), "/app//images//ResultsBtnOver.jpg");
    EXPECT_EQ(picturePath("/app", "UpUpBtn", PictureFace::Down), "/app//images//UpUpBtnDown.jpg");
}

TEST(PictureButtonPaint, PictureIsStretchedProportionally) {
    PictureButton button;
    button.resize(100, 100);
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    button.setPictureImage(wide);
    const QImage shown = button.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(95, 45)), QColor(Qt::red));
    EXPECT_NE(QColor(shown.pixel(50, 75)), QColor(Qt::red));
}

TEST(PictureButtonPaint, PixmapFromAFormIsShownTheSameWay) {
    PictureButton button;
    button.resize(100, 100);
    QPixmap tall(10, 40);
    tall.fill(Qt::blue);
    static_cast<QLabel&>(button).setPixmap(tall);
    const QImage shown = button.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(20, 95)), QColor(Qt::blue));
    EXPECT_NE(QColor(shown.pixel(60, 50)), QColor(Qt::blue));
}

} // namespace

namespace {

// A click whose command shows a box: the box takes the pointer's leave before
// the release's up; where the pointer is when the box has gone decides the face.
TEST_F(PictureRule, AfterABoxTheFaceFollowsThePointer) {
    const struct {
        const char* name;
        bool pointerBackOver;
        const char* face;
    } cases[] = {
        {"pointer elsewhere", false, "AddPlayerBtn.jpg"},
        {"pointer back over the button", true, "AddPlayerBtnOver.jpg"},
    };
    for (const auto& c : cases) {
        PictureButton shown;
        shown.resize(80, 40);
        shown.move(100, 100);
        shown.show();
        bindPictureRule(&shown, "AddPlayerBtn", &appDir);
        QObject::connect(&shown, &PictureButton::clicked, &shown, [&] {
            leave(&shown);
            QCursor::setPos(c.pointerBackOver ? shown.mapToGlobal(QPoint(10, 10)) : QPoint(600, 500));
        });
        QCursor::setPos(shown.mapToGlobal(QPoint(40, 20)));
        enter(&shown);
        QTest::mousePress(&shown, Qt::LeftButton, {}, QPoint(40, 20));
        QTest::mouseRelease(&shown, Qt::LeftButton, {}, QPoint(40, 20));
        EXPECT_EQ(shown.lastPicture(), image(c.face)) << c.name;
        // A later leave of the pointer still shows the plain face, once.
        leave(&shown);
        EXPECT_EQ(shown.lastPicture(), image("AddPlayerBtn.jpg")) << c.name;
    }
}

TEST_F(PictureRule, AWindowActiveAgainShowsThePlainFaceWhenThePointerHasGone) {
    bindPictureRule(&button, "AddPlayerBtn", &appDir);
    QObject::connect(&button, &PictureButton::clicked, &button, [&] { leave(&button); });
    QCursor::setPos(button.mapToGlobal(QPoint(40, 20)));
    enter(&button);
    clickInside();
    // The box closed with the pointer still over the button.
    EXPECT_EQ(button.lastPicture(), image("AddPlayerBtnOver.jpg"));
    QCursor::setPos(button.mapToGlobal(QPoint(300, 300)));
    const size_t loads = button.pictureLog().size();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&button, &activate);
    EXPECT_EQ(button.lastPicture(), image("AddPlayerBtn.jpg"));
    QApplication::sendEvent(&button, &activate);
    EXPECT_EQ(button.pictureLog().size(), loads + 1);
}

} // namespace
