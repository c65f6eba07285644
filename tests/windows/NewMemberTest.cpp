// Adding a new member from the member list window's right half: the checks,
// the two member files, the registration that follows, Known As.
#include <QApplication>
#include <QTest>
#include <functional>

#include "tests/support/KeysBack.h"
#include "tests/windows/MemberListFixture.h"

namespace fs = std::filesystem;

namespace {

class NewMember : public MemberListFixture {
protected:
    void type(const char* number, const char* email = "", const char* dob = "")
    {
        setTextOf(list()->NSurname, "Newman");
        setTextOf(list()->NGivenName, "Nell");
        setTextOf(list()->NKnownAs, "Nell N");
        setTextOf(list()->NDOB, dob);
        setTextOf(list()->NMobile, "0400 000 000");
        setTextOf(list()->NStreetAddress, "1 High St");
        setTextOf(list()->NSuburb, "Carlton");
        setTextOf(list()->NPostCode, "3053");
        setTextOf(list()->NEmail, email);
        setTextOf(list()->NMemberNumber, number);
    }
    void add() { list()->BtnAddAndRegisterClick(list()->BtnAddAndRegister); }
    // Types letters as the keyboard gives them, also those QTest has no key for.
    static void typeLetters(QLineEdit* edit, const char* utf8)
    {
        for (const QChar letter : QString::fromUtf8(utf8))
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    }
    int members() const { return Form1->PlayerListDataSet.GetRecordCount(); }
    int newMembers() const { return Form1->NewPlayersDataSet.GetRecordCount(); }
};

// The window shown and active, as the operator has it.
class NewMemberInWindow : public NewMember {
protected:
    void SetUp() override
    {
        NewMember::SetUp();
        list()->show();
        list()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list()));
    }
};

} // namespace

TEST_F(NewMember, AddedMemberIsSavedListedAndRegistered)
{
    StartForm->DefaultState->setText("NSW");
    type("008", "nell@example.org", "15/01/1980");
    setTextOf(list()->NState, "VIC");
    add();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(list()->PlayerListBox->Text(list()->PlayerListBox->Count() - 1), "Newman, Nell - Member Number: 8");
    EXPECT_EQ(numbersIn(path("Import/PlayerList.xml")).back(), 8);
    EXPECT_EQ(numbersIn(registrationFile()), std::vector<int>{8});
    EXPECT_EQ(runners(), "1");
    EXPECT_EQ(registeredRows(), (std::vector<std::vector<std::string>>{{"Nell", "Newman", "8"}}));

    const std::string saved = readFile(path("Export/NewPlayers.xml"));
    // The new-members file made this run keeps no change log; the member
    // list, loaded with its log on, writes the member as an inserted row.
    EXPECT_NE(readFile(path("Import/PlayerList.xml"))
                  .find("<ROW RowState=\"4\" PlayerID=\"8\" Surname=\"Newman\" GivenName=\"Nell\"/>"),
              std::string::npos);
    EXPECT_NE(saved.find("<ROW PlayerID=\"8\" Surname=\"Newman\" GivenName=\"Nell\" KnownAs=\"Nell N\" "
                         "DOB=\"19800115\" Mobile=\"0400 000 000\" StreetAddress=\"1 High St\" Suburb=\"Carlton\" "
                         "PostCode=\"3053\" State=\"VIC\" Email=\"nell@example.org\"/>"),
              std::string::npos)
        << saved;
    // The boxes are empty again, but for the default state.
    for (QLineEdit* edit : {list()->NSurname, list()->NGivenName, list()->NKnownAs, list()->NDOB, list()->NEmail,
                            list()->NMemberNumber})
        EXPECT_EQ(fromQ(edit->text()), "") << fromQ(edit->objectName());
    EXPECT_EQ(fromQ(list()->NState->text()), "NSW");

    // The number is taken now, however it is typed.
    BoxScript::clear();
    type("8");
    add();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Member ID already in database! Could not add member..."});
    EXPECT_EQ(runners(), "1");
    EXPECT_EQ(fromQ(list()->NSurname->text()), "Newman");
}

TEST_F(NewMember, TypedNumbersAreStoredAsTheirValue)
{
    struct Case { const char* typed; int stored; };
    for (const Case& c : {Case{"+8", 8}, Case{"$20", 32}, Case{" 40", 40}}) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        add();
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        EXPECT_EQ(numbersIn(path("Export/NewPlayers.xml")).back(), c.stored);
        EXPECT_EQ(numbersIn(registrationFile()).back(), c.stored);
    }
}

TEST_F(NewMember, ChecksRefuseBadNumbersAndAddresses)
{
    const std::string badNumber = "Could not add member! The member number must be a valid integer.";
    const std::string badEmail = "Could not add member! Email address is invalid.";
    struct Case {
        const char* number;
        const char* email;
        std::vector<std::string> told;
    };
    const std::vector<Case> cases = {
        {"", "a@b.c", {badNumber}},
        {"12a", "", {badNumber}},
        {"99999999999", "", {badNumber}},
        {"50", "a@bc", {badEmail}},
        {"50", "ab.c", {badEmail}},
        {"x", "nope", {badNumber, badEmail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.email);
        BoxScript::clear();
        type(c.number, c.email);
        add();
        EXPECT_EQ(BoxScript::texts(), c.told);
        EXPECT_EQ(members(), 9);
        EXPECT_EQ(newMembers(), 0);
        EXPECT_EQ(fromQ(list()->NEmail->text()), c.email);
        EXPECT_EQ(list()->AddAndRegisterBtn->lastPicture(), Form1->AppDir + "//images//AddAndRegisterBtn.jpg");
    }
    // The first add of the run made the day's file all the same.
    EXPECT_TRUE(fs::exists(registrationFile()));
    EXPECT_EQ(runners(), "0");

    for (const char* email : {"", "a@b.", ".@"}) {
        SCOPED_TRACE(email);
        BoxScript::clear();
        type(std::to_string(60 + newMembers()).c_str(), email);
        add();
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    }
    EXPECT_EQ(newMembers(), 3);
}

TEST_F(NewMember, BadDateOfBirthAddsNothing)
{
    const std::string listBefore = readFile(path("Import/PlayerList.xml"));
    const std::string newBefore = readFile(path("Export/NewPlayers.xml"));
    type("50", "", "31/02/1980");
    add();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{
                                      "Error - Could not save file! Data entered may not be valid or date of birth not "
                                      "in the date format your computer is set up for."});
    EXPECT_EQ(members(), 9);
    EXPECT_EQ(newMembers(), 0);
    EXPECT_EQ(readFile(path("Import/PlayerList.xml")), listBefore);
    EXPECT_EQ(readFile(path("Export/NewPlayers.xml")), newBefore);
    EXPECT_EQ(runners(), "0");
    EXPECT_EQ(fromQ(list()->NDOB->text()), "31/02/1980");
    EXPECT_FALSE(Form1->PlayerListDataSet.Filtered());

    // Mended, the same boxes add the member.
    BoxScript::clear();
    setTextOf(list()->NDOB, "28/02/1980");
    add();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(members(), 10);
    EXPECT_EQ(newMembers(), 1);
}

TEST_F(NewMember, UnwritableMemberListTakesTheMemberBack)
{
    fs::permissions(path("Import/PlayerList.xml"), fs::perms::owner_read);
    type("50");
    add();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{
                                      "Error - Could not save file! Data entered may not be valid or date of birth not "
                                      "in the date format your computer is set up for."});
    EXPECT_EQ(members(), 9);
    EXPECT_EQ(newMembers(), 0);
    EXPECT_EQ(runners(), "0");
    EXPECT_EQ(list()->PlayerListBox->Count(), 9);
}

TEST_F(NewMember, FailedRegistrationAfterBothSavesKeepsTheMember)
{
    list()->NewRegistrationFile();
    TClientDataSet broken("RegisteredPlayersDataSet", {{"Other", FieldKind::Integer, 0}});
    Form1->RegisteredPlayersDataSet.loadFromBytes(broken.saveToBytes());
    BoxScript::clear();
    type("50");
    add();
    ASSERT_EQ(BoxScript::texts().size(), 1u);
    EXPECT_EQ(BoxScript::texts()[0].rfind("The member was added, but could not be registered! ", 0), 0u)
        << BoxScript::texts()[0];
    EXPECT_EQ(members(), 10);
    EXPECT_EQ(newMembers(), 1);
    EXPECT_EQ(numbersIn(path("Import/PlayerList.xml")).back(), 50);
    EXPECT_EQ(numbersIn(path("Export/NewPlayers.xml")), std::vector<int>{50});
    EXPECT_EQ(list()->PlayerListBox->Data(list()->PlayerListBox->Count() - 1), 50);
}

TEST_F(NewMember, LeavingANameBoxProposesKnownAs)
{
    list()->show();
    QApplication::setActiveWindow(list());
    setTextOf(list()->NSurname, "Smith");
    setTextOf(list()->NGivenName, "Anne");
    list()->NSurname->setFocus();
    list()->NGivenName->setFocus();
    EXPECT_EQ(fromQ(list()->NKnownAs->text()), "Anne Smith");
    setTextOf(list()->NKnownAs, "Annie");
    list()->NKnownAs->setFocus(); // leaving the given name replaces it
    EXPECT_EQ(fromQ(list()->NKnownAs->text()), "Anne Smith");
    setTextOf(list()->NKnownAs, "Annie");
    list()->NEmail->setFocus(); // leaving another box does not
    EXPECT_EQ(fromQ(list()->NKnownAs->text()), "Annie");
}

TEST_F(NewMember, NamesOutsideTheCodePageAreRefusedAndNothingIsSaved)
{
    list()->show();
    QApplication::setActiveWindow(list());
    const std::string listBefore = readFile(path("Import/PlayerList.xml"));
    const std::string newBefore = readFile(path("Export/NewPlayers.xml"));
    struct Case {
        const char* surname;
        const char* givenName;
        const char* suburb;
        std::string told;
    };
    const Case cases[] = {
        {"W\xC4\x85sowski", "\xC5\x81ukasz", "Carlton",
         "Box \"Surname\": the character \"ą\" (U+0105) cannot be stored in the files.\n"
         "Box \"Given Name\": the character \"Ł\" (U+0141) cannot be stored in the files.\n"
         "Box \"Known As\": the characters \"Ł\" (U+0141), \"ą\" (U+0105) cannot be stored in the files.\n"
         "Nothing was saved."},
        // Ó is in the code page, Ł and ź are not.
        {"Smith", "Anne", "\xC5\x81\xC3\xB3" "d\xC5\xBA",
         "Box \"Suburb\": the characters \"Ł\" (U+0141), \"ź\" (U+017A) cannot be stored in the files.\nNothing was saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        BoxScript::clear();
        type("50");
        for (QLineEdit* edit : {list()->NSurname, list()->NGivenName})
            edit->clear();
        typeLetters(list()->NSurname, c.surname);
        typeLetters(list()->NGivenName, c.givenName);
        list()->NSurname->setFocus();
        list()->NGivenName->setFocus();
        list()->NKnownAs->setFocus(); // leaving the given name proposes Known As
        list()->NSuburb->setText(QString::fromUtf8(c.suburb));
        // Known As is proposed as typed, never with "?" in place of a letter.
        EXPECT_EQ(list()->NKnownAs->text(), QString::fromUtf8(c.givenName) + " " + QString::fromUtf8(c.surname));
        add();
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{c.told});
        EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::MessageDialog);
        EXPECT_EQ(list()->AddAndRegisterBtn->lastPicture(), Form1->AppDir + "//images//AddAndRegisterBtn.jpg");
        // Nothing is added or made, and the boxes keep what was typed.
        EXPECT_EQ(members(), 9);
        EXPECT_EQ(newMembers(), 0);
        EXPECT_EQ(readFile(path("Import/PlayerList.xml")), listBefore);
        EXPECT_EQ(readFile(path("Export/NewPlayers.xml")), newBefore);
        EXPECT_FALSE(fs::exists(registrationFile()));
        EXPECT_EQ(runners(), "0");
        EXPECT_EQ(list()->NSurname->text(), QString::fromUtf8(c.surname));
        EXPECT_EQ(list()->NSuburb->text(), QString::fromUtf8(c.suburb));
    }
}

TEST_F(NewMember, NamesInTheCodePageAreStoredAsItsBytesAndReadBackWhole)
{
    list()->show();
    QApplication::setActiveWindow(list());
    struct Case {
        const char* surnameUtf8;
        const char* givenNameUtf8;
        const char* surnameInFile; // the attribute's value as Windows-1252 bytes
        const char* givenNameInFile;
    };
    const Case cases[] = {
        {"N\xC3\xBA\xC3\xB1" "ez", "Zo\xC3\xAB", "N\xFA\xF1" "ez", "Zo\xEB"},
        {"O'Brien", "S\xC3\xA9" "amus", "O&apos;Brien", "S\xE9" "amus"},
    };
    int number = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surnameInFile);
        BoxScript::clear();
        type(std::to_string(number).c_str());
        for (QLineEdit* edit : {list()->NSurname, list()->NGivenName})
            edit->clear();
        typeLetters(list()->NSurname, c.surnameUtf8);
        typeLetters(list()->NGivenName, c.givenNameUtf8);
        list()->NSurname->setFocus();
        list()->NGivenName->setFocus();
        list()->NKnownAs->setFocus();
        add();
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        const std::string names = std::string("PlayerID=\"") + std::to_string(number) + "\" Surname=\"" +
                                  c.surnameInFile + "\" GivenName=\"" + c.givenNameInFile + "\"";
        EXPECT_NE(readFile(path("Import/PlayerList.xml")).find(names), std::string::npos);
        EXPECT_NE(readFile(path("Export/NewPlayers.xml"))
                      .find(names + " KnownAs=\"" + c.givenNameInFile + " " + c.surnameInFile + "\""),
                  std::string::npos)
            << readFile(path("Export/NewPlayers.xml"));
        // Read back from the file, the names are whole again.
        TClientDataSet saved("Check");
        saved.LoadFromFile(path("Export/NewPlayers.xml"));
        QString surname, givenName;
        for (saved.First(); !saved.Eof(); saved.Next()) {
            surname = toQ(saved.FieldByName("Surname").GetAsString());
            givenName = toQ(saved.FieldByName("GivenName").GetAsString());
        }
        EXPECT_EQ(surname, QString::fromUtf8(c.surnameUtf8));
        EXPECT_EQ(givenName, QString::fromUtf8(c.givenNameUtf8));
        EXPECT_EQ(toQ(list()->PlayerListBox->Text(list()->PlayerListBox->Count() - 1)),
                  QString::fromUtf8(c.surnameUtf8) + ", " + QString::fromUtf8(c.givenNameUtf8) +
                      " - Member Number: " + QString::number(number));
        ++number;
    }
}

TEST_F(NewMemberInWindow, ARefusalHandsTheKeysToTheBoxItNamesWithItsTextSelected)
{
    using W = TAddPlayerFromList;
    using Typed = std::pair<QLineEdit* W::*, const char*>;
    const char* const Lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA";
    struct Case {
        const char* what;
        std::vector<Typed> typed; // over a member who would go in
        size_t boxes;
        // Each refused box in turn with what the operator types there.
        std::vector<Typed> corrections;
    };
    const Case cases[] = {
        {"code page", {{&W::NSurname, "\xC5\x81ucja"}}, 1, {{&W::NSurname, "Lucja"}}},
        {"code page, a later box", {{&W::NSuburb, Lodz}}, 1, {{&W::NSuburb, "Lodz"}}},
        {"code page, two boxes",
         {{&W::NSuburb, Lodz}, {&W::NGivenName, "\xC5\x81" "ena"}},
         1,
         {{&W::NGivenName, "Lena"}, {&W::NSuburb, "Lodz"}}},
        {"member number", {{&W::NMemberNumber, "12a"}}, 1, {{&W::NMemberNumber, "53"}}},
        {"email", {{&W::NEmail, "nope"}}, 1, {{&W::NEmail, "n@e.org"}}},
        {"number and email",
         {{&W::NMemberNumber, "x"}, {&W::NEmail, "nope"}},
         2,
         {{&W::NMemberNumber, "55"}, {&W::NEmail, "n@e.org"}}},
        {"number taken", {{&W::NMemberNumber, "1"}}, 1, {{&W::NMemberNumber, "56"}}},
        // The save fails on a date of birth its column cannot take.
        {"date of birth, a word", {{&W::NDOB, "abc"}}, 1, {{&W::NDOB, "15/01/1980"}}},
        {"date of birth, no such day", {{&W::NDOB, "31/31/99"}}, 1, {{&W::NDOB, "28/02/1999"}}},
    };
    int number = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        type(std::to_string(number++).c_str());
        for (const auto& [edit, text] : c.typed)
            (list()->*edit)->setText(QString::fromUtf8(text));
        // The operator was last in another box; the picture takes no focus.
        list()->NStreetAddress->setFocus();
        BoxScript::clear();
        QTest::mouseClick(list()->AddAndRegisterBtn, Qt::LeftButton);
        EXPECT_EQ(BoxScript::shown().size(), c.boxes);
        for (const auto& [edit, correction] : c.corrections) {
            expectKeysBackIn(list()->*edit, correction);
            BoxScript::clear();
            QTest::mouseClick(list()->AddAndRegisterBtn, Qt::LeftButton);
        }
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        // The box the operator was last in got none of the keys.
        TClientDataSet saved("Check");
        saved.LoadFromFile(path("Export/NewPlayers.xml"));
        std::string street;
        for (saved.First(); !saved.Eof(); saved.Next())
            street = saved.FieldByName("StreetAddress").GetAsString();
        EXPECT_EQ(street, "1 High St");
    }
    EXPECT_EQ(newMembers(), 9);
}

TEST_F(NewMemberInWindow, ARefusalNamingNoBoxLeavesTheFocusWhereItWas)
{
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        const char* box;
    };
    const std::string registrationTemplate = path("Templates/RegisteredPlayers.xml");
    const std::string templateBytes = readFile(registrationTemplate);
    const Case cases[] = {
        {"the event files cannot be made", [&] { fs::remove(registrationTemplate); },
         "Error while copying Registered Players template file!"},
        {"the member list cannot be written",
         [&] {
             writeFile(registrationTemplate, templateBytes);
             fs::permissions(path("Import/PlayerList.xml"), fs::perms::owner_read);
         },
         "Error - Could not save file! Data entered may not be valid or date of birth not in the date format your "
         "computer is set up for."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        type("50");
        list()->NMobile->setFocus();
        BoxScript::clear();
        QTest::mouseClick(list()->AddAndRegisterBtn, Qt::LeftButton);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{c.box});
        EXPECT_EQ(QApplication::focusWidget(), list()->NMobile);
    }
}
