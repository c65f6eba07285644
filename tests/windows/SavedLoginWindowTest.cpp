// The login store as the installation ships it: an empty login table in the
// program folder, so that showing the synchronisation window on a fresh
// installation reports nothing and ticking the box saves into it.
#include "platform/Boxes.h"
#include "platform/QtText.h"
#include "platform/SecretStore.h"
#include "sync/SavedLogin.h"
#include "sync/SyncWindow.h"
#include "tests/league/LoginTestSupport.h"
#include "tests/support/AppDirFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

// The tests compare the full list of shown boxes with this text for equality, so rewording the
// window's message means changing it here too.
const char* const CannotSavePassword =
    "The password cannot be saved: the desktop's keyring (Secret Service) is not available. Only the user name is "
    "saved.";

// Runs the tests against a fresh program folder with secrets kept in memory, so passwords are
// protected and read back without touching the desktop's keyring. The forms are not made here: a
// test may first exchange the secret backend, and then calls createForms() itself.
class ShippedLoginStore : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        setSecretBackendForTests(std::make_shared<MemorySecrets>());
        // The key is dropped after the backend is exchanged, so that a key obtained through the
        // previous backend is not used with the new one.
        ForgetLoginKey();
    }
    void TearDown() override
    {
        // The backend is global to the process. Passing null takes the memory store out again, and
        // the key is dropped with it, before the base class clears up.
        setSecretBackendForTests(nullptr);
        ForgetLoginKey();
        AppDirFixture::TearDown();
    }
};

TEST_F(ShippedLoginStore, IsAnEmptyLoginTableAsTheWriterWritesIt)
{
    ASSERT_TRUE(std::filesystem::exists(path("Weblogin.xml")));
    TClientDataSet designed("UserDataSet", {{"User", FieldKind::Text, LoginUserWidth},
                                            {"Pass", FieldKind::Text, LoginPassWidth}});
    designed.SetLogChanges(false);
    // The comparison is byte for byte: the same two columns in another layout would fail, even if
    // they loaded equally well.
    EXPECT_EQ(readFile(path("Weblogin.xml")), designed.saveToBytes());

    SavedLogin login(dir.string());
    login.UserDataSet.LoadFromFile(path("Weblogin.xml"));
    ASSERT_EQ(login.UserDataSet.FieldCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TField& field = login.UserDataSet.Fields(i);
        EXPECT_EQ(field.FieldName(), i == 0 ? "User" : "Pass");
        EXPECT_EQ(field.Kind(), FieldKind::Text);
        EXPECT_EQ(field.Size(), i == 0 ? LoginUserWidth : LoginPassWidth);
    }
    EXPECT_EQ(login.UserDataSet.GetRecordCount(), 0);
}

TEST_F(ShippedLoginStore, FirstShowingIsQuietAndTickingSaves)
{
    createForms();
    BoxScript::clear();
    SyncForm->show();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_FALSE(SyncForm->CheckBox1->isChecked());
    setTextOf(SyncForm->Username, "club");
    setTextOf(SyncForm->Password, "s3cret");
    // Ticked only after both edits are filled, so the tick itself has to write the user name and
    // the password.
    SyncForm->CheckBox1->setChecked(true);
    SyncForm->hide();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});

    // A separate data set reads the file back, so what is checked is the file and not what the
    // window still holds.
    TClientDataSet saved("check");
    saved.LoadFromFile(path("Weblogin.xml"));
    saved.First();
    ASSERT_FALSE(saved.Eof());
    EXPECT_EQ(saved.FieldByName("User").GetAsString(), "club");
    EXPECT_EQ(UnprotectPassword(saved.FieldByName("Pass").GetAsString()), "s3cret");
}

TEST_F(ShippedLoginStore, TickedStoreIsLeftAsItIsWhileAnEditHoldsALetterItCannotHold)
{
    createForms();
    SyncForm->show();
    setTextOf(SyncForm->Username, "club");
    setTextOf(SyncForm->Password, "s3cret");
    SyncForm->CheckBox1->setChecked(true);
    BoxScript::clear();
    // Taken after the tick, so it already holds "club" and the protected password. The later
    // comparisons show whether an edit wrote to the file.
    const std::string before = readFile(path("Weblogin.xml"));

    SyncForm->Username->setText(QString::fromUtf8("clubł"));
    EXPECT_EQ(readFile(path("Weblogin.xml")), before);
    // "ë" can be stored, so this edit is written at once, while "ł" just before it left the bytes
    // alone.
    SyncForm->Username->setText(QString::fromUtf8("Zoë"));
    const std::string withName = readFile(path("Weblogin.xml"));
    EXPECT_NE(withName, before);
    SyncForm->Password->setText(QString::fromUtf8("s3cretł"));
    SyncForm->Password->setText(QString::fromUtf8("s3cretłł"));
    EXPECT_EQ(readFile(path("Weblogin.xml")), withName);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});

    // Corrected: saved at once.
    SyncForm->Password->setText(QString::fromUtf8("s3cretë"));
    TClientDataSet saved("check");
    saved.LoadFromFile(path("Weblogin.xml"));
    saved.First();
    ASSERT_FALSE(saved.Eof());
    // "ë" is stored as the single byte EB, so the name read back has three bytes and not the four
    // of UTF-8.
    EXPECT_EQ(saved.FieldByName("User").GetAsString(), "Zo\xEB");
    EXPECT_EQ(UnprotectPassword(saved.FieldByName("Pass").GetAsString()), "s3cret\xEB");
    SyncForm->hide();
}

TEST_F(ShippedLoginStore, WithoutAKeyringTheTickTellsItAndEveryKeyOfThePasswordIsKept)
{
    auto secrets = std::make_shared<MemorySecrets>();
    // Replaces the fixture's working store before the forms are made, so the window meets a
    // missing keyring from the start.
    secrets->available = false;
    setSecretBackendForTests(secrets);
    ForgetLoginKey();
    createForms();
    SyncForm->show();
    QApplication::setActiveWindow(SyncForm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(SyncForm));
    BoxScript::clear();
    QTest::keyClicks(SyncForm->Username, "club");
    QTest::mouseClick(SyncForm->CheckBox1, Qt::LeftButton);
    ASSERT_TRUE(SyncForm->CheckBox1->isChecked());
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{CannotSavePassword});
    // The focus is moved once and then six keys follow. If a box or a save between two keys took
    // the focus or selected the text again, letters would be lost and the edit would not read
    // "s3cret".
    SyncForm->Password->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(SyncForm->Password, "s3cret");
    EXPECT_EQ(SyncForm->Password->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{CannotSavePassword}) << "nothing between the keys";
    SyncForm->hide();
}

} // namespace
