// The change-member-number window: the new number's checks, the new-members
// file and the registration files that wait for upload.
#include <QApplication>
#include <QTest>

#include "tests/support/KeysBack.h"
#include "tests/windows/SyncFixture.h"

using namespace synctest;

namespace {

const std::string Day1 = "Export/RegisteredPlayers(2010-05-18).xml";
const std::string Day2 = "Export/RegisteredPlayers(2010-05-19)-1.xml";
const std::string Without = "Export/RegisteredPlayers(2010-05-20).xml";
const std::string Prizes = "Export/EventPrizes/RegisteredPrizes(2010-05-18).xml";
const std::string Archived = "Export/OldResults/RegisteredPlayers(2010-05-01).xml";

class ChangeNumber : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        write("Export/NewPlayers.xml", localMemberPacket({{1001, "Brown", "Cy"}, {1002, "Green", "Di"}}));
        write(Day1, registrationPacket({{1, "3"}, {1002, "1"}, {1002, "2"}}));
        write(Day2, registrationPacket({{1002, ""}}));
        write(Without, registrationPacket({{1, ""}, {2, ""}}));
        write(Prizes, registrationPacket({{1002, "1"}}));
        write(Archived, registrationPacket({{1002, "1"}}));
        start();
    }

    // As the chain leaves the window for the duplicate number.
    void showFor(int number, const std::string& typed)
    {
        setTextOf(ChangePlayerIDForm->PlayerID, std::to_string(number));
        setTextOf(ChangePlayerIDForm->NewPlayerID, typed);
        Form1->NewPlayersDataSet.SetFilterText("PlayerID = " + std::to_string(number));
        Form1->NewPlayersDataSet.SetFiltered(true);
        ChangePlayerIDForm->show();
        BoxScript::clear();
    }
    void press() { ChangePlayerIDForm->Button1Click(ChangePlayerIDForm->Button1); }
};

} // namespace

TEST_F(ChangeNumber, WindowHoldsItsControls)
{
    TChangePlayerIDForm* w = ChangePlayerIDForm;
    EXPECT_EQ(fromQ(w->windowTitle()), "Change PlayerID Form");
    EXPECT_EQ(w->size(), QSize(520, 287));
    EXPECT_EQ(fromQ(w->Label1->text()), "The following player has an ID that is already in use.");
    EXPECT_EQ(fromQ(w->Label3->text()), "Given Name: ");
    EXPECT_EQ(fromQ(w->Label5->text()), "Surname:");
    EXPECT_EQ(fromQ(w->Label4->text()), "Player ID:");
    EXPECT_EQ(fromQ(w->Label2->text()), "Please enter an alternate ID number:");
    EXPECT_EQ(fromQ(w->Button1->text()), "Change To New (Empty) Player ID");
    EXPECT_EQ(fromQ(w->Label7->text()), "be resolved in the online member area. For data/results integrity, ");
    expectNoTextCut(w);
    EXPECT_TRUE(w->PlayerName->isReadOnly());
    EXPECT_TRUE(w->Surname->isReadOnly());
    EXPECT_TRUE(w->PlayerID->isReadOnly());
    EXPECT_FALSE(w->NewPlayerID->isReadOnly());
    EXPECT_EQ(nextTabStop(w->PlayerName), w->PlayerID);
    EXPECT_EQ(nextTabStop(w->PlayerID), w->NewPlayerID);
    EXPECT_EQ(nextTabStop(w->NewPlayerID), w->Button1);
    EXPECT_EQ(nextTabStop(w->Button1), w->Surname);
}

TEST_F(ChangeNumber, NumbersThatAreNotWholeAndPositiveAreRefused)
{
    const std::string newMembers = read("Export/NewPlayers.xml");
    const std::string day1 = read(Day1);
    for (const char* typed : {"0", "-5", "12.5", "1e3", "abc", "", "$1A", "0x10", "99999999999"}) {
        SCOPED_TRACE(typed);
        showFor(1002, typed);
        press();
        EXPECT_EQ(dialogs(), std::vector<std::string>{NotANumber});
        EXPECT_TRUE(ChangePlayerIDForm->isVisible());
        EXPECT_EQ(read("Export/NewPlayers.xml"), newMembers);
        EXPECT_EQ(read(Day1), day1);
    }
}

TEST_F(ChangeNumber, ARefusedNumberHandsTheKeysToItsBoxWithItsTextSelected)
{
    struct Case {
        const char* typed;
        bool byKey; // the button pressed by Space, else clicked
    };
    for (const Case& c : {Case{"abc", false}, Case{"abc", true}, Case{"\xC5\x81", false}}) {
        SCOPED_TRACE(std::string(c.typed) + (c.byKey ? " by key" : " by click"));
        showFor(1002, "");
        QApplication::setActiveWindow(ChangePlayerIDForm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(ChangePlayerIDForm));
        QLineEdit* box = ChangePlayerIDForm->NewPlayerID;
        box->setFocus();
        // Typed as the keyboard gives it, also a letter QTest has no key for.
        for (const QChar letter : QString::fromUtf8(c.typed))
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        // The button takes the focus from the box, as a click or a Tab gives it.
        ChangePlayerIDForm->Button1->setFocus(Qt::TabFocusReason);
        if (c.byKey)
            QTest::keyClick(ChangePlayerIDForm->Button1, Qt::Key_Space);
        else
            QTest::mouseClick(ChangePlayerIDForm->Button1, Qt::LeftButton);
        ASSERT_EQ(dialogs(), std::vector<std::string>{NotANumber});
        expectKeysBackIn(box, "1500");
        BoxScript::clear();
        QTest::mouseClick(ChangePlayerIDForm->Button1, Qt::LeftButton);
        EXPECT_EQ(dialogs(), std::vector<std::string>{Renumbered});
        EXPECT_FALSE(ChangePlayerIDForm->isVisible());
        EXPECT_EQ(column(path("Export/NewPlayers.xml"), "PlayerID"), (std::vector<std::string>{"1001", "1500"}));
        // Back to the duplicate number for the next case.
        write("Export/NewPlayers.xml", localMemberPacket({{1001, "Brown", "Cy"}, {1002, "Green", "Di"}}));
        Form1->NewPlayersDataSet.LoadFromFile(path("Export/NewPlayers.xml"));
    }
}

TEST_F(ChangeNumber, EachShowingHasTheKeysInTheNewNumbersBox)
{
    // The second showing follows one whose keys were left on the button.
    for (const char* typed : {"555", "1500"}) {
        SCOPED_TRACE(typed);
        showFor(1002, "");
        QApplication::setActiveWindow(ChangePlayerIDForm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(ChangePlayerIDForm));
        ASSERT_EQ(QApplication::focusWidget(), ChangePlayerIDForm->NewPlayerID);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        EXPECT_EQ(fromQ(ChangePlayerIDForm->NewPlayerID->text()), typed);
        ChangePlayerIDForm->Button1->setFocus(Qt::TabFocusReason);
        ChangePlayerIDForm->hide();
    }
    // The tab order is the designed one all the same.
    EXPECT_EQ(nextTabStop(ChangePlayerIDForm->NewPlayerID), ChangePlayerIDForm->Button1);
}

TEST_F(ChangeNumber, TheMemberIsRenumberedInTheNewMembersFileAndEveryWaitingResultsFile)
{
    const std::string without = read(Without);
    const std::string prizes = read(Prizes);
    const std::string archived = read(Archived);
    showFor(1002, "+42");
    press();

    EXPECT_EQ(dialogs(), std::vector<std::string>{Renumbered});
    EXPECT_FALSE(ChangePlayerIDForm->isVisible());
    EXPECT_EQ(column(path("Export/NewPlayers.xml"), "PlayerID"), (std::vector<std::string>{"1001", "42"}));
    EXPECT_EQ(column(path("Export/NewPlayers.xml"), "Surname"), (std::vector<std::string>{"Brown", "Green"}));
    // Only the first registration of the number in a file.
    EXPECT_EQ(column(path(Day1), "PlayerID"), (std::vector<std::string>{"1", "42", "1002"}));
    EXPECT_EQ(column(path(Day1), "FinishPos"), (std::vector<std::string>{"3", "1", "2"}));
    EXPECT_EQ(column(path(Day2), "PlayerID"), std::vector<std::string>{"42"});
    // A file without the number, the prizes files and the archive are not touched.
    EXPECT_EQ(read(Without), without);
    EXPECT_EQ(read(Prizes), prizes);
    EXPECT_EQ(read(Archived), archived);
}

TEST_F(ChangeNumber, WithoutWaitingResultsFilesOnlyTheNewMembersFileChanges)
{
    for (const std::string& f : {Day1, Day2, Without})
        fs::remove(path(f));
    showFor(1001, "7");
    press();
    EXPECT_EQ(dialogs(), std::vector<std::string>{Renumbered});
    EXPECT_EQ(column(path("Export/NewPlayers.xml"), "PlayerID"), (std::vector<std::string>{"7", "1002"}));
}

TEST_F(ChangeNumber, ANumberNoNewMemberHasLeavesTheNewMembersFileAlone)
{
    const std::string newMembers = read("Export/NewPlayers.xml");
    write(Day2, registrationPacket({{999, ""}}));
    showFor(999, "5");
    press();
    EXPECT_EQ(dialogs(), std::vector<std::string>{Renumbered});
    EXPECT_EQ(read("Export/NewPlayers.xml"), newMembers);
    EXPECT_EQ(Form1->NewPlayersDataSet.GetRecordCount(), 2);
    EXPECT_EQ(column(path(Day2), "PlayerID"), std::vector<std::string>{"5"});
}

TEST_F(ChangeNumber, APressAfterAFailedSaveRenumbersTheSameMember)
{
    readOnly("Export/NewPlayers.xml");
    const std::string day1 = read(Day1);
    showFor(1002, "42");
    press();
    EXPECT_EQ(dialogs(), std::vector<std::string>{NewPlayersSaveFailed});
    EXPECT_TRUE(ChangePlayerIDForm->isVisible());
    EXPECT_EQ(read(Day1), day1);
    EXPECT_EQ(column(path("Export/NewPlayers.xml"), "PlayerID"), (std::vector<std::string>{"1001", "1002"}));

    fs::permissions(path("Export/NewPlayers.xml"), fs::perms::owner_write, fs::perm_options::add);
    BoxScript::clear();
    press();
    EXPECT_EQ(dialogs(), std::vector<std::string>{Renumbered});
    EXPECT_EQ(column(path("Export/NewPlayers.xml"), "PlayerID"), (std::vector<std::string>{"1001", "42"}));
    EXPECT_EQ(column(path(Day1), "PlayerID"), (std::vector<std::string>{"1", "42", "1002"}));
}

TEST_F(ChangeNumber, AResultsFileThatCannotBeWrittenIsToldAndTheOthersAreStillDone)
{
    readOnly(Day1);
    const std::string day1 = read(Day1);
    showFor(1002, "42");
    press();
    EXPECT_EQ(dialogs(), (std::vector<std::string>{ResultFileFailed, Renumbered}));
    EXPECT_EQ(read(Day1), day1);
    EXPECT_EQ(column(path(Day2), "PlayerID"), std::vector<std::string>{"42"});
}

TEST_F(ChangeNumber, AResultsFileThatCannotBeReadIsToldAndTheOthersAreStillDone)
{
    write(Day1, "not a packet");
    showFor(1002, "42");
    press();
    EXPECT_EQ(dialogs(), (std::vector<std::string>{ResultFileFailed, Renumbered}));
    EXPECT_EQ(read(Day1), "not a packet");
    EXPECT_EQ(column(path(Day2), "PlayerID"), std::vector<std::string>{"42"});
}

TEST_F(ChangeNumber, TheCurrentEventsTableFollowsItsRenumberedFile)
{
    AddPlayerFromList->RegistrationFile = Form1->AppDir + "\\Export\\RegisteredPlayers(2010-05-19)-1.xml";
    TClientDataSet& table = Form1->RegisteredPlayersDataSet;
    table.LoadFromFile(AddPlayerFromList->RegistrationFile);
    table.SetLogChanges(false);
    showFor(1002, "42");
    press();
    // The event's next save (a finish place, a registration) keeps the new number.
    table.SaveToFile(AddPlayerFromList->RegistrationFile);
    EXPECT_EQ(column(path(Day2), "PlayerID"), std::vector<std::string>{"42"});
    EXPECT_FALSE(table.Filtered());
}

TEST_F(ChangeNumber, ClosingWithoutAPressChangesNothing)
{
    const std::string newMembers = read("Export/NewPlayers.xml");
    const std::string day1 = read(Day1);
    showFor(1002, "42");
    ChangePlayerIDForm->close();
    EXPECT_EQ(read("Export/NewPlayers.xml"), newMembers);
    EXPECT_EQ(read(Day1), day1);
    EXPECT_TRUE(dialogs().empty());
}
