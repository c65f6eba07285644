// Editing a member: the edit-member window filled from the member list, the
// new-members file and the updated-members file; updating and cancelling.
#include <QTest>

#include <functional>

#include "members/EditMemberWindow.h"
#include "platform/PictureButton.h"
#include "tests/support/KeysBack.h"
#include "tests/windows/MemberListFixture.h"

namespace fs = std::filesystem;

namespace {

class EditMember : public MemberListFixture {
protected:
    void TearDown() override
    {
        setModalDriverForTests({});
        MemberListFixture::TearDown();
    }
    // Opens the edit window for the selected member; while it is shown the
    // step runs in place of the operator.
    void edit(const std::function<void(TEditPlayerFrm*)>& step)
    {
        setModalDriverForTests([&](QDialog* dialog) {
            ASSERT_EQ(dialog, EditPlayerFrm);
            step(EditPlayerFrm);
        });
        list()->BtnEditPlrClick(list()->BtnEditPlr);
        setModalDriverForTests({});
    }
    static std::string text(const QLineEdit* edit) { return textOf(edit); }
    std::vector<std::vector<std::string>> updatedRows()
    {
        TClientDataSet table("Check");
        table.LoadFromFile(path("Export/UpdatedPlayers.xml"));
        std::vector<std::vector<std::string>> rows;
        for (table.First(); !table.Eof(); table.Next()) {
            std::vector<std::string> row;
            for (int c = 0; c < table.FieldCount(); ++c)
                row.push_back(table.Fields(c).GetAsString());
            rows.push_back(row);
        }
        return rows;
    }
};

} // namespace

TEST_F(EditMember, DownloadedMemberOpensWithNamesAndIsWrittenWhole)
{
    ASSERT_FALSE(fs::exists(path("Export/UpdatedPlayers.xml")));
    select(3);
    edit([&](TEditPlayerFrm* w) {
        EXPECT_EQ(fromQ(w->windowTitle()), "Edit Player Details");
        EXPECT_EQ(text(w->NSurname), "O'Neill");
        EXPECT_EQ(text(w->NGivenName), "Tom");
        EXPECT_EQ(text(w->NMemberNumber), "3");
        EXPECT_FALSE(w->NMemberNumber->isEnabled());
        for (QLineEdit* e : {w->NKnownAs, w->NDOB, w->NMobile, w->NStreetAddress, w->NSuburb, w->NPostCode, w->NState,
                             w->NEmail})
            EXPECT_EQ(text(e), "") << fromQ(e->objectName());
        setTextOf(w->NSurname, "O'Neil");
        setTextOf(w->NDOB, "02/03/1970");
        setTextOf(w->NEmail, "tom@example.org");
        w->BtnUpdateClick(w->BtnUpdate);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(text(w->NSurname), ""); // emptied on closing
    });
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Player Details Updated"});
    EXPECT_EQ(updatedRows(), (std::vector<std::vector<std::string>>{
                                 {"3", "O'Neil", "Tom", "", "02/03/1970", "", "", "", "", "", "tom@example.org"}}));
    EXPECT_NE(readFile(path("Import/PlayerList.xml")).find("<ROW PlayerID=\"3\" Surname=\"O&apos;Neil\" GivenName=\"Tom\"/>"),
              std::string::npos);
    // Every member listed again, the edited one selected.
    EXPECT_EQ(list()->PlayerListBox->Count(), 9);
    EXPECT_EQ(list()->PlayerListBox->Text(list()->PlayerListBox->ItemIndex()), "O'Neil, Tom - Member Number: 3");
}

TEST_F(EditMember, SecondEditReplacesTheMembersRecordAndOpensWithIt)
{
    select(1);
    edit([](TEditPlayerFrm* w) {
        setTextOf(w->NMobile, "0411");
        w->BtnUpdateClick(w->BtnUpdate);
    });
    select(1);
    edit([&](TEditPlayerFrm* w) {
        EXPECT_EQ(text(w->NMobile), "0411");
        setTextOf(w->NMobile, "0422");
        w->BtnUpdateClick(w->BtnUpdate);
    });
    const auto rows = updatedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][5], "0422");
}

TEST_F(EditMember, LocallyAddedMemberOpensWithItsDetailsAndAnUpdateWins)
{
    setTextOf(list()->NSurname, "Newman");
    setTextOf(list()->NGivenName, "Nell");
    setTextOf(list()->NKnownAs, "Nellie");
    setTextOf(list()->NSuburb, "Carlton");
    setTextOf(list()->NMemberNumber, "50");
    list()->BtnAddAndRegisterClick(list()->BtnAddAndRegister);
    ASSERT_EQ(BoxScript::texts(), std::vector<std::string>{});
    select(50);
    edit([&](TEditPlayerFrm* w) {
        EXPECT_EQ(text(w->NKnownAs), "Nellie");
        EXPECT_EQ(text(w->NSuburb), "Carlton");
        EXPECT_EQ(text(w->NState), "NSW");
        setTextOf(w->NSuburb, "Fitzroy");
        w->BtnUpdateClick(w->BtnUpdate);
    });
    select(50);
    edit([&](TEditPlayerFrm* w) { EXPECT_EQ(text(w->NSuburb), "Fitzroy"); });
    // The new-members file keeps what was added.
    EXPECT_NE(readFile(path("Export/NewPlayers.xml")).find("Suburb=\"Carlton\""), std::string::npos);
}

TEST_F(EditMember, CancelWritesNothingAndListsEveryMember)
{
    const std::string before = readFile(path("Import/PlayerList.xml"));
    list()->SurnameFilter->setText("smi"); // Smith, Goldsmith
    select(4);
    edit([](TEditPlayerFrm* w) {
        setTextOf(w->NSurname, "Changed");
        w->BtnCancelClick(w->BtnCancel);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(path("Export/UpdatedPlayers.xml")));
    EXPECT_EQ(readFile(path("Import/PlayerList.xml")), before);
    EXPECT_EQ(list()->PlayerListBox->Count(), 9);
    // The second line of the filtered list is selected again by number, not
    // as the second line of the full list.
    EXPECT_EQ(list()->PlayerListBox->Data(list()->PlayerListBox->ItemIndex()), 4);
    EXPECT_EQ(fromQ(list()->SurnameFilter->text()), "smi");
}

TEST_F(EditMember, BadDateOrAddressKeepsTheWindowOpenAndTheFileAsItWas)
{
    select(2);
    edit([](TEditPlayerFrm* w) {
        setTextOf(w->NMobile, "0433");
        w->BtnUpdateClick(w->BtnUpdate);
    });
    const std::string before = readFile(path("Export/UpdatedPlayers.xml"));
    BoxScript::clear();
    select(2);
    edit([&](TEditPlayerFrm* w) {
        setTextOf(w->NEmail, "nope");
        w->BtnUpdateClick(w->BtnUpdate);
        EXPECT_TRUE(w->isVisible());
        setTextOf(w->NEmail, "");
        setTextOf(w->NMobile, "0444");
        setTextOf(w->NDOB, "45/45/1970");
        w->BtnUpdateClick(w->BtnUpdate);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(text(w->NDOB), "45/45/1970");
    });
    EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{
                                      "Could not update member! Email address is invalid.",
                                      "Error - Could not save file! Possibly wrong date format used for date of birth. "
                                      "FOrmat should match your computer settings."}));
    EXPECT_EQ(readFile(path("Export/UpdatedPlayers.xml")), before);
    // The table is as the file: the failed update took nothing with it.
    Form1->UpdatedPlayersDataSet.First();
    EXPECT_EQ(Form1->UpdatedPlayersDataSet.GetRecordCount(), 1);
    EXPECT_EQ(Form1->UpdatedPlayersDataSet.FieldByName("Mobile").GetAsString(), "0433");
}

TEST_F(EditMember, BrokenUpdatedMembersFileIsToldAndNothingIsWritten)
{
    writeFile(path("Export/UpdatedPlayers.xml"), "broken");
    select(1);
    edit([&](TEditPlayerFrm* w) {
        EXPECT_EQ(text(w->NSurname), "Smith"); // from the member list
        setTextOf(w->NSurname, "Smithers");
        w->BtnUpdateClick(w->BtnUpdate);
        EXPECT_TRUE(w->isVisible());
    });
    EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{"Error loading Updated Players file in export directory!",
                                                            "Error loading Updated Players file in export directory!"}));
    EXPECT_EQ(readFile(path("Export/UpdatedPlayers.xml")), "broken");
    EXPECT_EQ(numbersIn(path("Import/PlayerList.xml")).size(), 9u);
    EXPECT_EQ(readFile(path("Import/PlayerList.xml")).find("Smithers"), std::string::npos);
}

TEST_F(EditMember, EditWithoutASelectionIsTold)
{
    list()->show();
    list()->BtnEditPlrClick(list()->BtnEditPlr);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"No player selected!"});
    EXPECT_EQ(list()->EditPlrBtn->lastPicture(), Form1->AppDir + "//images//EditPlayerBtn.jpg");
    EXPECT_FALSE(EditPlayerFrm->isVisible());
}

TEST_F(EditMember, NamesOutsideTheCodePageAreRefusedAndTheCodePagesOwnAreStoredWhole)
{
    const std::string listBefore = readFile(path("Import/PlayerList.xml"));
    select(1);
    edit([&](TEditPlayerFrm* w) {
        w->NSurname->setText(QString::fromUtf8("W\xC4\x85sowski"));
        w->NKnownAs->setText(QString::fromUtf8("\xC5\x81ukasz W\xC4\x85sowski"));
        w->BtnUpdateClick(w->BtnUpdate);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->NSurname->text(), QString::fromUtf8("W\xC4\x85sowski"));
        ASSERT_EQ(BoxScript::texts(), std::vector<std::string>{
                                          "Box \"Surname\": the character \"ą\" (U+0105) cannot be stored in the files.\n"
                                          "Box \"Known As\": the characters \"Ł\" (U+0141), \"ą\" (U+0105) cannot be stored in the "
                                          "files.\nNothing was saved."});
        EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::MessageDialog);
        // Not even the updated-members file is made.
        EXPECT_FALSE(fs::exists(path("Export/UpdatedPlayers.xml")));
        EXPECT_EQ(readFile(path("Import/PlayerList.xml")), listBefore);

        BoxScript::clear();
        w->NSurname->setText(QString::fromUtf8("N\xC3\xBA\xC3\xB1" "ez"));
        w->NKnownAs->setText(QString::fromUtf8("Zo\xC3\xAB"));
        w->BtnUpdateClick(w->BtnUpdate);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Player Details Updated"});
    EXPECT_NE(readFile(path("Export/UpdatedPlayers.xml"))
                  .find("<ROW PlayerID=\"1\" Surname=\"N\xFA\xF1" "ez\" GivenName=\"Anne\" KnownAs=\"Zo\xEB\""),
              std::string::npos);
    EXPECT_NE(readFile(path("Import/PlayerList.xml"))
                  .find("<ROW PlayerID=\"1\" Surname=\"N\xFA\xF1" "ez\" GivenName=\"Anne\"/>"),
              std::string::npos);
    select(1);
    edit([](TEditPlayerFrm* w) {
        EXPECT_EQ(w->NSurname->text(), QString::fromUtf8("N\xC3\xBA\xC3\xB1" "ez"));
        EXPECT_EQ(w->NKnownAs->text(), QString::fromUtf8("Zo\xC3\xAB"));
    });
}

TEST_F(EditMember, MissingTemplateIsToldThenTheSaveFailsAndTheWindowStaysUsable)
{
    const std::string templateFile = path("Templates/UpdatedPlayers.xml");
    const std::string templateBytes = readFile(templateFile);
    fs::remove(templateFile);
    const std::string listBefore = readFile(path("Import/PlayerList.xml"));
    select(1);
    edit([&](TEditPlayerFrm* w) {
        setTextOf(w->NSurname, "Smithers");
        w->BtnUpdateClick(w->BtnUpdate);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(text(w->NSurname), "Smithers");
        EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{
                                          "Error while copying Updated Players template file!",
                                          "Error - Could not save file! Possibly wrong date format used for date of "
                                          "birth. FOrmat should match your computer settings."}));
        for (const ShownBox& box : BoxScript::shown())
            EXPECT_EQ(box.kind, BoxKind::SystemMessage);
        EXPECT_FALSE(fs::exists(path("Export/UpdatedPlayers.xml")));
        EXPECT_EQ(readFile(path("Import/PlayerList.xml")), listBefore);

        // With the template back, the same window updates the member.
        writeFile(templateFile, templateBytes);
        BoxScript::clear();
        w->BtnUpdateClick(w->BtnUpdate);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Player Details Updated"});
    const auto rows = updatedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][1], "Smithers");
    EXPECT_NE(readFile(path("Import/PlayerList.xml")).find("Surname=\"Smithers\""), std::string::npos);
}

TEST_F(EditMember, ARefusalHandsTheKeysToTheBoxItNamesWithItsTextSelected)
{
    using W = TEditPlayerFrm;
    using Typed = std::pair<QLineEdit* W::*, const char*>;
    const char* const Lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA";
    struct Case {
        const char* what;
        std::vector<Typed> typed;
        // Each refused box in turn with what the operator types there.
        std::vector<Typed> corrections;
    };
    const Case cases[] = {
        {"code page", {{&W::NSurname, "\xC5\x81ucja"}}, {{&W::NSurname, "Lucja"}}},
        {"code page, two boxes",
         {{&W::NSuburb, Lodz}, {&W::NKnownAs, "\xC5\x81ucja"}},
         {{&W::NKnownAs, "Lucja"}, {&W::NSuburb, "Lodz"}}},
        {"email", {{&W::NEmail, "nope"}}, {{&W::NEmail, "n@e.org"}}},
        {"email, then the code page",
         {{&W::NSurname, "\xC5\x81ucja"}, {&W::NEmail, "nope"}},
         {{&W::NEmail, "n@e.org"}, {&W::NSurname, "Lucja"}}},
        // The save fails on a date of birth its column cannot take.
        {"date of birth, a word", {{&W::NDOB, "xx"}}, {{&W::NDOB, "15/01/1980"}}},
        {"date of birth, no such day", {{&W::NDOB, "31/31/99"}}, {{&W::NDOB, "28/02/1999"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(1);
        edit([&](TEditPlayerFrm* w) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            setTextOf(w->NStreetAddress, "1 High St");
            for (const auto& [box, text] : c.typed)
                (w->*box)->setText(QString::fromUtf8(text));
            // The operator was last in another box; the picture takes no focus.
            w->NStreetAddress->setFocus();
            BoxScript::clear();
            QTest::mouseClick(w->UpdateBtn, Qt::LeftButton);
            for (const auto& [box, correction] : c.corrections) {
                ASSERT_EQ(BoxScript::shown().size(), 1u);
                expectKeysBackIn(w->*box, correction);
                BoxScript::clear();
                QTest::mouseClick(w->UpdateBtn, Qt::LeftButton);
            }
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Player Details Updated"});
        // The box the operator was last in got none of the keys.
        ASSERT_EQ(updatedRows().size(), 1u);
        EXPECT_EQ(updatedRows()[0][6], "1 High St");
    }
}
