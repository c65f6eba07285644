// Replacing an advertisement picture: the question, the picture dialog, the
// file written only after the picture decodes, and the picture shown at once
// and at the next start-up.
#include <QImage>
#include <QTest>
#include <filesystem>

#include "clock/MainWindow.h"
#include "clock/Startup.h"
#include "platform/Boxes.h"
#include "platform/FileDialogs.h"
#include "platform/PictureButton.h"
#include "tests/support/AppDirFixture.h"

namespace fs = std::filesystem;

namespace {

struct Advert {
    const char* name;
    PictureButton* (*picture)();
    void (TForm1::*handler)(TObject*);
    const char* file;
    const char* question;
    const char* title;
};

const Advert Adverts[] = {
    {"top", [] { return Form1->TopAd; }, &TForm1::TopAdClick, "ads/topad.jpg",
     "Would you like to permanently replace this image with one of your own (936x120pixels)?",
     "Select JPG image to replace the top image (936x120)"},
    {"side", [] { return Form1->SideAd; }, &TForm1::SideAdClick, "ads/sidead.jpg",
     "Would you like to permanently replace this image with one of your own (200x200pixels)?",
     "Select JPG image to replace the side image (200x200)"},
};

class Advertisement : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        createForms();
        BoxScript::clear();
        FileDialogScript::clear();
    }
    std::string picture(const char* name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const std::string file = path(name);
        EXPECT_TRUE(image.save(QString::fromStdString(file), "JPG"));
        return file;
    }
    static void click(const Advert& ad) { (Form1->*ad.handler)(Form1); }
};

TEST_F(Advertisement, AGoodPictureReplacesTheFileAndShowsAtOnce)
{
    for (const Advert& ad : Adverts) {
        const std::string chosen = picture("mine.jpg", 400, 400);
        BoxScript::clear();
        FileDialogScript::clear();
        BoxScript::answerYes(true);
        FileDialogScript::answer(chosen);
        click(ad);
        ASSERT_EQ(BoxScript::shown().size(), 1u) << ad.name;
        EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::YesNo);
        EXPECT_EQ(BoxScript::shown()[0].caption, "Replace Image");
        EXPECT_EQ(BoxScript::shown()[0].text, ad.question);
        EXPECT_EQ(BoxScript::shown()[0].icon, BoxIcon::None);
        ASSERT_EQ(FileDialogScript::shown().size(), 1u);
        EXPECT_EQ(FileDialogScript::shown()[0].kind, FileDialogKind::OpenPicture);
        EXPECT_EQ(FileDialogScript::shown()[0].filter,
                  "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
        EXPECT_EQ(FileDialogScript::shown()[0].title, ad.title);
        // Copied byte for byte, its size kept; shown scaled into the box.
        EXPECT_EQ(readFile(path(ad.file)), readFile(chosen)) << ad.name;
        EXPECT_EQ(ad.picture()->lastPicture(), Form1->AppDir + "//ads//" + fs::path(ad.file).filename().string());
        EXPECT_EQ(ad.picture()->pixmap().size(), QSize(400, 400));
    }
    // The replaced pictures are the ones the next start-up loads.
    DestroyForms();
    createForms();
    EXPECT_EQ(Form1->TopAd->pixmap().size(), QSize(400, 400));
    EXPECT_EQ(Form1->SideAd->pixmap().size(), QSize(400, 400));
}

TEST_F(Advertisement, AFileThatIsNoJpegPictureChangesNothingAndSaysSo)
{
    for (const Advert& ad : Adverts) {
        const std::string before = readFile(path(ad.file));
        const QSize shown = ad.picture()->pixmap().size();
        for (const std::string& bytes : {std::string("not a picture"), std::string(),
                                         readFile(path(ad.file)).substr(0, 20)}) {
            writeFile(path("broken.jpg"), bytes);
            BoxScript::clear();
            BoxScript::answerYes(true);
            FileDialogScript::answer(path("broken.jpg"));
            click(ad);
            EXPECT_EQ(BoxScript::texts().back(),
                      "\"" + path("broken.jpg") + "\" is not a JPEG picture. The picture was not replaced.");
            EXPECT_EQ(BoxScript::shown().back().kind, BoxKind::MessageDialog);
            EXPECT_EQ(readFile(path(ad.file)), before) << ad.name;
            EXPECT_EQ(ad.picture()->lastPicture(), Form1->AppDir + "\\" + std::string(ad.file).replace(3, 1, "\\"));
            EXPECT_EQ(ad.picture()->pixmap().size(), shown);
        }
    }
}

TEST_F(Advertisement, NoOrCancelChangesNothing)
{
    for (const Advert& ad : Adverts) {
        const std::string before = readFile(path(ad.file));
        FileDialogScript::clear();
        BoxScript::answerYes(false);
        click(ad);
        EXPECT_TRUE(FileDialogScript::shown().empty()) << ad.name;
        BoxScript::answerYes(true);
        FileDialogScript::answer(std::nullopt);
        click(ad);
        EXPECT_EQ(FileDialogScript::shown().size(), 1u) << ad.name;
        EXPECT_EQ(readFile(path(ad.file)), before);
        EXPECT_EQ(ad.picture()->pictureLog().size(), 1u); // the start-up load only
    }
}

TEST_F(Advertisement, FilesThatCannotBeReadOrWrittenGoToTheExceptionBox)
{
    const Advert& side = Adverts[1];
    BoxScript::answerYes(true);
    FileDialogScript::answer(path("nowhere.jpg"));
    Form1->SideAd->doubleClicked(); // bound through the handler guard
    EXPECT_EQ(BoxScript::shown().back().kind, BoxKind::ExceptionBox);
    EXPECT_NE(BoxScript::texts().back().find("Cannot open file"), std::string::npos);

    const std::string chosen = picture("mine.jpg", 50, 50);
    fs::remove_all(path("ads"));
    BoxScript::answerYes(true);
    FileDialogScript::answer(chosen);
    Form1->SideAd->doubleClicked();
    EXPECT_EQ(BoxScript::shown().back().kind, BoxKind::ExceptionBox);
    EXPECT_NE(BoxScript::texts().back().find("Cannot create file"), std::string::npos);
    EXPECT_NE(side.picture()->pixmap().size(), QSize(50, 50));
}

TEST_F(Advertisement, ADoubleClickOnEitherPictureAsks)
{
    Form1->show();
    QTest::mouseDClick(Form1->TopAd, Qt::LeftButton);
    QTest::mouseDClick(Form1->SideAd, Qt::LeftButton);
    const std::vector<std::string> texts = BoxScript::texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], Adverts[0].question);
    EXPECT_EQ(texts[1], Adverts[1].question);
}

} // namespace
