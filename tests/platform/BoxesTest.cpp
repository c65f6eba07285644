#include "platform/Boxes.h"
#include "platform/Errors.h"

#include "PlatformTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <stdexcept>

namespace {

using Boxes = ScriptedBoxes;

void expectBox(const ShownBox& box, BoxKind kind, const std::string& caption,
               const std::string& text, BoxIcon icon) {
    EXPECT_EQ(box.kind, kind);
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.icon, icon);
}

TEST_F(Boxes, EachKindCarriesItsCaption) {
    ShowSystemMessage("Error while loading file!");
    ShowMessage("Player registrations must be enabled to record results.");
    AskYesNo("Would you like to permanently replace this image?", "Replace Image");
    AskYesNo("Starting new game now. Rezero prize pool values?", "Rezero prize pool?",
             BoxIcon::Question);
    ShowException(Exception("Boom!"));

    const auto& shown = BoxScript::shown();
    ASSERT_EQ(shown.size(), 5u);
    expectBox(shown[0], BoxKind::SystemMessage, "", "Error while loading file!", BoxIcon::None);
    expectBox(shown[1], BoxKind::MessageDialog, "Tavendor Dealvane",
              "Player registrations must be enabled to record results.", BoxIcon::None);
    expectBox(shown[2], BoxKind::YesNo, "Replace Image",
              "Would you like to permanently replace this image?", BoxIcon::None);
    expectBox(shown[3], BoxKind::YesNo, "Rezero prize pool?",
              "Starting new game now. Rezero prize pool values?", BoxIcon::Question);
    expectBox(shown[4], BoxKind::ExceptionBox, "Tavendor Dealvane", "Boom!", BoxIcon::Error);
    EXPECT_EQ(BoxScript::texts().front(), "Error while loading file!");
}

TEST_F(Boxes, ExceptionBoxAddsAFullStopAfterACharacterAboveIt) {
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"Cannot open file \"x\". No such file or directory",
         "Cannot open file \"x\". No such file or directory."},
        {"JPEG error #53", "JPEG error #53."},
        {"Ends with a stop.", "Ends with a stop."},
        {"Shouts!", "Shouts!"},
        {"Quoted \"x\"", "Quoted \"x\""},
        {"Comma,", "Comma,"},
        {"Dash-", "Dash-"},
        {"Slash/", "Slash/."},
        {"Digit 0", "Digit 0."},
        {"Caf\xE9", "Caf\xE9."}, // a Windows-1252 byte above 0x7F compares above '.'
        {"", ""},
    };
    for (const auto& c : cases) {
        BoxScript::clear();
        ShowException(EFOpenError(c.message));
        ASSERT_EQ(BoxScript::shown().size(), 1u);
        EXPECT_EQ(BoxScript::shown()[0].text, c.shown) << c.message;
    }
}

TEST_F(Boxes, ForeignExceptionsShowAnEmptyMessage) {
    ShowException(std::runtime_error("not one of ours"));
    ShowUnknownException();
    ASSERT_EQ(BoxScript::shown().size(), 2u);
    for (const auto& box : BoxScript::shown())
        expectBox(box, BoxKind::ExceptionBox, "Tavendor Dealvane", "", BoxIcon::Error);
}

TEST_F(Boxes, YesNoAnswersComeFromTheQueueAndDefaultToNo) {
    BoxScript::answerYes(true);
    BoxScript::answerYes(false);
    EXPECT_TRUE(AskYesNo("first?", "c"));
    EXPECT_FALSE(AskYesNo("second?", "c"));
    EXPECT_FALSE(AskYesNo("nothing queued?", "c"));
    BoxScript::answerYes(true);
    BoxScript::clear();
    EXPECT_FALSE(AskYesNo("cleared?", "c"));
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"cleared?"});
}

TEST_F(Boxes, BoxLogGetsOneLinePerBox) {
    QTemporaryDir dir;
    const std::string log = tempPath(dir) + "/boxes.log";
    qputenv("RAVELON_BOX_LOG", QByteArray::fromStdString(log));
    ShowSystemMessage("Error while loading file!");
    AskYesNo("Two\nlines\tand a tab", "Replace Image");
    ShowException(Exception("Caf\xE9"));
    ShowUnicodeMessage(QString::fromUtf8("\"\xC5\x81\" \xC3\xA9"));
    qunsetenv("RAVELON_BOX_LOG");
    ShowMessage("not logged");

    EXPECT_EQ(readBytes(log),
              "SystemMessage\t\tError while loading file!\n"
              "YesNo\tReplace Image\tTwo\\nlines\\tand a tab\n"
              "ExceptionBox\tTavendor Dealvane\tCaf\xC3\xA9.\n"
              "MessageDialog\tTavendor Dealvane\t\"\xC5\x81\" \xC3\xA9\n");
}

// The real boxes, answered by pressing their buttons.
class RealBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        BoxScript::disable();
        BoxScript::clear();
    }
    void TearDown() override { BoxScript::clear(); }

    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        Qt::WindowModality modality = Qt::NonModal;
    };

    // Presses `press` on the next box that comes up and notes what it showed.
    void pressWhenShown(QMessageBox::StandardButton press) {
        QTimer::singleShot(0, [this, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                    box->windowModality()};
            box->button(press)->click();
        });
    }
    Seen seen;
};

TEST_F(RealBoxes, ExceptionBoxShowsTitleTextAndErrorIcon) {
    pressWhenShown(QMessageBox::Ok);
    ShowException(Exception("Cannot open file \"<x>\". No such file or directory"));
    EXPECT_EQ(seen.title, "Tavendor Dealvane");
    EXPECT_EQ(seen.text, "Cannot open file \"<x>\". No such file or directory.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    ASSERT_EQ(BoxScript::shown().size(), 1u);
}

TEST_F(RealBoxes, SystemMessageHasNoCaptionAndOneButton) {
    pressWhenShown(QMessageBox::Ok);
    ShowSystemMessage("Error while loading file!");
    // Blank, not empty: X11 shows the program file's name for an empty title.
    EXPECT_EQ(seen.title, " ");
    EXPECT_EQ(BoxScript::shown().back().caption, "");
    EXPECT_EQ(seen.text, "Error while loading file!");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
}

TEST_F(RealBoxes, UnicodeMessageShowsLettersTheCodePageLacks) {
    pressWhenShown(QMessageBox::Ok);
    ShowUnicodeMessage(QString::fromUtf8("\xC5\x81 \xC3\xA9"));
    EXPECT_EQ(seen.title, "Tavendor Dealvane");
    EXPECT_EQ(seen.text, QString::fromUtf8("\xC5\x81 \xC3\xA9"));
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"\xC5\x81 \xC3\xA9"});
}

TEST_F(RealBoxes, YesNoReturnsThePressedAnswer) {
    pressWhenShown(QMessageBox::Yes);
    EXPECT_TRUE(AskYesNo("Unregister?", "", BoxIcon::Question));
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    pressWhenShown(QMessageBox::No);
    EXPECT_FALSE(AskYesNo("Unregister?", ""));
    EXPECT_EQ(BoxScript::shown().size(), 2u);
}

} // namespace
