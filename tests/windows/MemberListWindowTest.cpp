// The member list window: loading, the filters, the registered list, the
// Space short-cut.
#include <QKeySequence>
#include <QTest>

#include "members/ResultsWindow.h"
#include "platform/PictureButton.h"
#include "tests/support/PointerEvents.h"
#include "tests/windows/MemberListFixture.h"

namespace {

class MemberList : public MemberListFixture {};

class MemberListMissing : public MemberListFixture {
    void beforeForms() override { std::filesystem::remove(path("Import/PlayerList.xml")); }
};

} // namespace

TEST_F(MemberList, ListsEveryMemberInFileOrderWithTheirNumbers)
{
    EXPECT_EQ(fromQ(list()->windowTitle()), "Add Player From List");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Smith, Anne - Member Number: 1", "Smyth, Alice - Member Number: 2",
                           "O'Neill, Tom - Member Number: 3", "Goldsmith, Peter - Member Number: 4",
                           "Number: 99, Kim - Member Number: 5", ",  - Member Number: 6",
                           "Seven, Sam - Member Number: 7", "Thirtyone, Tess - Member Number: 31",
                           "Twelve, Anne - Member Number: 12"}));
    EXPECT_EQ(listedNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 31, 12}));
    EXPECT_EQ(list()->PlayerListFile, Form1->AppDir + "\\Import\\PlayerList.xml");
    EXPECT_EQ(list()->RegistrationFile, Form1->AppDir);
    EXPECT_EQ(list()->NewPlayersFile, Form1->AppDir + "\\Export\\NewPlayers.xml");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(MemberList, FiltersFindMembersByNameAndNumber)
{
    struct Case {
        const char* surname;
        const char* givenName;
        const char* number;
        std::vector<int> listed;
    };
    const std::vector<Case> cases = {
        {"smi", "", "", {1, 4}},                // anywhere in the name, any letter case
        {"SMI", "", "", {1, 4}},
        {"", "anne", "", {1, 12}},
        {"O'N", "", "", {3}},                   // a quote stays inside its text
        {"Sm_th", "", "", {1, 2, 4}},           // "_" any one character
        {"S%h", "", "", {1, 2, 4}},             // "%" any run
        {"smi", "pe", "", {4}},
        {"", "", "12", {12}},
        {"", "", "+7", {7}},                    // the number as converted, never as typed
        {"", "", "$1F", {31}},
        {"", "", "007", {7}},
        {"", "", " 7", {7}},
        {"", "", "12a", {1, 2, 3, 4, 5, 6, 7, 31, 12}},
        {"smi", "", "4", {4}},
        {"smi", "", "2", {}},
        {"", "", "", {1, 2, 3, 4, 5, 6, 7, 31, 12}}, // an empty box filters nothing out
        {"x'); drop", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.surname) + "|" + c.givenName + "|" + c.number);
        list()->SurnameFilter->setText(c.surname);
        list()->GivenNameFilter->setText(c.givenName);
        list()->MemberNumberFilter->setText(c.number);
        EXPECT_EQ(listedNumbers(), c.listed);
    }
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(MemberList, FilterLinesMatchTheirMembers)
{
    QTest::keyClicks(list()->SurnameFilter, "NE");
    EXPECT_EQ(lines(), (std::vector<std::string>{"O'Neill, Tom - Member Number: 3",
                                                 "Thirtyone, Tess - Member Number: 31"}));
    EXPECT_TRUE(Form1->PlayerListDataSet.Filtered());
}

TEST_F(MemberListMissing, MissingMemberListIsToldAndTheWindowStillOpens)
{
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});  // cleared after start-up
    list()->LoadPlayerList();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Error while loading Player List file!"});
    EXPECT_EQ(list()->PlayerListBox->Count(), 0);
    list()->show();
    EXPECT_TRUE(list()->isVisible());

    // The failed load blocks nothing: the next one lists the members.
    writeFile(path("Import/PlayerList.xml"), memberPacket({{"9", "Nine", "Nina"}}));
    BoxScript::clear();
    list()->LoadPlayerList();
    EXPECT_EQ(lines(), std::vector<std::string>{"Nine, Nina - Member Number: 9"});
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(MemberList, NewMembersFileIsMadeFromItsTemplateOrLoaded)
{
    EXPECT_EQ(readFile(path("Export/NewPlayers.xml")), readFile(path("Templates/NewPlayers.xml")));

    writeFile(path("Export/NewPlayers.xml"), "not a packet");
    list()->LoadPlayerList();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Error loading New Players file in export directory!"});
    EXPECT_EQ(list()->NewPlayersFile, Form1->AppDir + "\\Export\\NewPlayers.xml");

    std::filesystem::remove(path("Export/NewPlayers.xml"));
    std::filesystem::remove(path("Templates/NewPlayers.xml"));
    BoxScript::clear();
    list()->LoadPlayerList();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Error while copying New Players template file!"});
    EXPECT_EQ(list()->NewPlayersFile, Form1->AppDir);
    EXPECT_FALSE(std::filesystem::exists(path("Export/NewPlayers.xml")));
}

TEST_F(MemberList, ReloadEmptiesTheNewMemberBoxesAndKeepsTheFilter)
{
    StartForm->DefaultState->setText("VIC");
    list()->NSurname->setText("Typed");
    list()->NEmail->setText("a@b.c");
    list()->SurnameFilter->setText("smi");
    list()->LoadPlayerList();
    EXPECT_EQ(fromQ(list()->NSurname->text()), "");
    EXPECT_EQ(fromQ(list()->NEmail->text()), "");
    EXPECT_EQ(fromQ(list()->NState->text()), "VIC");
    EXPECT_EQ(listedNumbers(), (std::vector<int>{1, 4}));
}

TEST_F(MemberList, RegisteredListShowsNamesSortedBySurname)
{
    writeFile(path("Export/RegisteredPlayers(2010-10-31).xml"), registrationPacket({{3, ""}, {1, ""}, {77, ""}, {4, "2"}}));
    list()->ImportGameState(path("Export/RegisteredPlayers(2010-10-31).xml"));
    list()->RefreshRegisteredList();
    // A registration whose member is not in the list shows empty texts.
    EXPECT_EQ(registeredRows(), (std::vector<std::vector<std::string>>{
                                    {"", "", ""}, {"Peter", "Goldsmith", "4"}, {"Tom", "O'Neill", "3"},
                                    {"Anne", "Smith", "1"}}));
    EXPECT_FALSE(Form1->RegisteredPlayersDataSet.Filtered());
    EXPECT_FALSE(Form1->PlayerListDataSet.Filtered());
}

TEST_F(MemberList, RegisteredListOnAWindowNeverRegisteredIsEmptyAndQuiet)
{
    list()->show();
    EXPECT_EQ(list()->RegisteredPlayersListBox->Count(), 0);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(MemberList, SpaceComesBackOnlyWhenNeitherWindowTakingTypingIsShown)
{
    const QKeySequence space(Qt::Key_Space);
    ASSERT_EQ(Form1->PauseTimer->shortcut(), space);
    list()->show();
    EXPECT_EQ(Form1->PauseTimer->shortcut(), QKeySequence());
    list()->BtnHideWindowClick(list()->BtnHideWindow);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(Form1->PauseTimer->shortcut(), space);

    list()->show();
    list()->close(); // the close box
    EXPECT_EQ(Form1->PauseTimer->shortcut(), space);

    list()->show();
    ResultsForm->show();
    Form1->PauseTimer->setShortcut(QKeySequence());
    list()->close();
    EXPECT_EQ(Form1->PauseTimer->shortcut(), QKeySequence());
    ResultsForm->hide();
}

TEST_F(MemberList, HiddenWindowKeepsItsFiltersAndBoxes)
{
    list()->show();
    list()->SurnameFilter->setText("smi");
    list()->NSurname->setText("Kept");
    list()->BtnHideWindowClick(list()->BtnHideWindow);
    list()->show();
    EXPECT_EQ(fromQ(list()->SurnameFilter->text()), "smi");
    EXPECT_EQ(fromQ(list()->NSurname->text()), "Kept");
    EXPECT_EQ(listedNumbers(), (std::vector<int>{1, 4}));
}

TEST_F(MemberList, SetupWindowRegistrationButtonShowsTheList)
{
    StartForm->BtnRegClick(StartForm->RegBtn);
    EXPECT_TRUE(list()->isVisible());
}

TEST_F(MemberList, PictureButtonsAndTwinsRunTheirCommands)
{
    list()->show();
    const std::string images = Form1->AppDir + "//images//";
    PictureButton* registerButton = list()->RegisterPlayerBtn;
    registerButton->clearPictureLog();
    enter(registerButton);
    QTest::mouseClick(registerButton, Qt::LeftButton);
    // No member selected; the pressed picture is put back to plain by the
    // command, and no release picture follows.
    EXPECT_EQ(registerButton->pictureLog(), (std::vector<std::string>{images + "RegisterPlayerBtnOver.jpg",
                                                                       images + "RegisterPlayerBtnDown.jpg",
                                                                       images + "RegisterPlayerBtn.jpg"}));
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"No player selected!"});
    leave(registerButton);

    PictureButton* edit = list()->EditPlrBtn;
    edit->clearPictureLog();
    enter(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(edit->pictureLog(), (std::vector<std::string>{images + "EditPlayerBtnOver.jpg", images + "EditPlayerBtnDown.jpg",
                                                             images + "EditPlayerBtn.jpg"}));
    leave(edit);

    BoxScript::clear();
    list()->BtnEditPlr->click();
    list()->BtnUnregisterPlayer->click();
    list()->BtnAddAndRegister->click();
    EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{
                                      "No player selected!", "No player selected!",
                                      "Could not add member! The member number must be a valid integer."}));
    list()->BtnHideWindow->click();
    EXPECT_FALSE(list()->isVisible());
}
