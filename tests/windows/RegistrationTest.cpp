// Registering and unregistering members, the day's registration file and
// its counter, and loading an earlier registration file.
#include "members/ResultsWindow.h"
#include "tests/windows/MemberListFixture.h"

namespace fs = std::filesystem;

namespace {

class Registration : public MemberListFixture {};

} // namespace

TEST_F(Registration, RegisteringMakesTheDayFilesAndCountsEachRunner)
{
    registerMember(1);
    EXPECT_EQ(list()->RegistrationFile, Form1->AppDir + "\\Export\\RegisteredPlayers(" + today() + ").xml");
    EXPECT_EQ(readFile(prizesFile()), readFile(path("Templates/RegisteredPrizes.xml")));
    EXPECT_EQ(numbersIn(registrationFile()), std::vector<int>{1});
    EXPECT_EQ(runners(), "1");

    // A name holding ":" registers its own member.
    registerMember(5);
    registerMember(3);
    EXPECT_EQ(numbersIn(registrationFile()), (std::vector<int>{1, 5, 3}));
    EXPECT_EQ(runners(), "3");
    EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: $30");
    EXPECT_EQ(registeredRows(), (std::vector<std::vector<std::string>>{
                                    {"Kim", "Number: 99", "5"}, {"Tom", "O'Neill", "3"}, {"Anne", "Smith", "1"}}));
    // Saved without row states or a change list.
    EXPECT_EQ(readFile(registrationFile()).find("RowState"), std::string::npos);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(Registration, RegisteringEmptiesTheFiltersAndListsEveryMember)
{
    list()->SurnameFilter->setText("smi");
    list()->MemberNumberFilter->setText("4");
    registerMember(4);
    EXPECT_EQ(fromQ(list()->SurnameFilter->text()), "");
    EXPECT_EQ(fromQ(list()->MemberNumberFilter->text()), "");
    EXPECT_EQ(list()->PlayerListBox->Count(), 9);
}

TEST_F(Registration, RegisterWithoutASelectionStillMakesTheFiles)
{
    list()->BtnRegisterPlayerClick(list()->BtnRegisterPlayer);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"No player selected!"});
    EXPECT_TRUE(fs::exists(registrationFile()));
    EXPECT_EQ(numbersIn(registrationFile()), std::vector<int>{});
    EXPECT_EQ(runners(), "0");
}

TEST_F(Registration, RegisteringARegisteredMemberAsksWhetherToUnregister)
{
    registerMember(1);
    registerMember(2);
    const std::string saved = readFile(registrationFile());

    BoxScript::answerYes(false);
    registerMember(1);
    ASSERT_EQ(BoxScript::shown().size(), 2u);
    EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::YesNo);
    EXPECT_EQ(BoxScript::shown()[0].caption, "");
    EXPECT_EQ(BoxScript::shown()[0].text, "Player Already Registered! Unregister this player?");
    EXPECT_EQ(BoxScript::shown()[1].text, "Player Remains Registered!");
    EXPECT_EQ(readFile(registrationFile()), saved);
    EXPECT_EQ(runners(), "2");
    EXPECT_FALSE(Form1->RegisteredPlayersDataSet.Filtered());

    BoxScript::clear();
    BoxScript::answerYes(true);
    registerMember(1);
    EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{"Player Already Registered! Unregister this player?",
                                                            "Player has been Unregistered!"}));
    EXPECT_EQ(numbersIn(registrationFile()), std::vector<int>{2});
    EXPECT_EQ(runners(), "1");
    EXPECT_EQ(registeredRows(), (std::vector<std::vector<std::string>>{{"Alice", "Smyth", "2"}}));
}

TEST_F(Registration, UnregisterButtonTakesTheSelectedRow)
{
    registerMember(1);
    registerMember(3);
    list()->BtnUnregisterPlayerClick(list()->BtnUnregisterPlayer);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"No player selected!"});

    BoxScript::clear();
    list()->RegisteredPlayersListBox->SetItemIndex(0); // O'Neill
    list()->BtnUnregisterPlayerClick(list()->BtnUnregisterPlayer);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Player has been Unregistered!"});
    EXPECT_EQ(numbersIn(registrationFile()), std::vector<int>{1});
    EXPECT_EQ(runners(), "1");
    EXPECT_EQ(registeredRows(), (std::vector<std::vector<std::string>>{{"Anne", "Smith", "1"}}));
}

TEST_F(Registration, RegistrationOfAMemberNoLongerListedCanBeUnregistered)
{
    writeFile(path("Export/RegisteredPlayers(2010-10-31).xml"), registrationPacket({{77, ""}, {1, ""}}));
    writeFile(path("Export/EventPrizes/RegisteredPrizes(2010-10-31).xml"), readFile(path("Templates/RegisteredPrizes.xml")));
    list()->ImportGameState(path("Export/RegisteredPlayers(2010-10-31).xml"));
    list()->RefreshRegisteredList();
    ASSERT_EQ(registeredRows()[0], (std::vector<std::string>{"", "", ""}));
    list()->RegisteredPlayersListBox->SetItemIndex(0);
    list()->BtnUnregisterPlayerClick(list()->BtnUnregisterPlayer);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Player has been Unregistered!"});
    EXPECT_EQ(numbersIn(path("Export/RegisteredPlayers(2010-10-31).xml")), std::vector<int>{1});
    EXPECT_EQ(runners(), "1");
}

TEST_F(Registration, UnsavableRegistrationIsToldAndCountedAllTheSame)
{
    registerMember(1);
    fs::permissions(registrationFile(), fs::perms::owner_read | fs::perms::group_read);
    registerMember(2);
    // The registration's save and the results window's shift of the finish
    // places after it each tell their failure.
    EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{"Could not save file!", "Could not save file!"}));
    EXPECT_EQ(numbersIn(registrationFile()), std::vector<int>{1});
    EXPECT_EQ(runners(), "2");
}

TEST_F(Registration, DayFileNameTakesTheFirstFreeOrEmptyName)
{
    const std::string full = registrationPacket({{1, ""}});
    const std::string empty = registrationPacket({});
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> existing; // counter part, content
        std::string chosen;
        std::vector<std::string> uploaded = {}; // counter parts of files archived after their upload
    };
    const std::vector<Case> cases = {
        {"a fresh day", {}, ""},
        {"a full file", {{"", full}}, "-1"},
        {"two full files", {{"", full}, {"-1", full}}, "-2"},
        {"an empty file is reused", {{"", full}, {"-1", empty}}, "-1"},
        {"a gap", {{"", full}, {"-2", full}}, "-1"},
        {"an unreadable file is passed by", {{"", "not a packet"}}, "-1"},
        {"a file of another kind is passed by", {{"", memberPacket({})}}, "-1"},
        {"an empty file with no bytes", {{"", ""}}, "-1"},
        {"an uploaded and archived name is passed by", {}, "-1", {""}},
        {"an archived name beyond a full file", {{"", full}}, "-2", {"-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(path("Export")))
            if (entry.is_regular_file())
                fs::remove(entry.path());
        for (const auto& entry : fs::directory_iterator(path("Export/OldResults")))
            fs::remove(entry.path());
        for (const auto& [counter, content] : c.existing)
            writeFile(registrationFile(counter), content);
        for (const std::string& counter : c.uploaded)
            writeFile(path("Export/OldResults/RegisteredPlayers(" + today() + ")" + counter + ".xml"), full);
        writeFile(prizesFile(c.chosen), "old prizes");
        list()->NewRegistrationFile();
        EXPECT_EQ(list()->RegistrationFile,
                  Form1->AppDir + "\\Export\\RegisteredPlayers(" + today() + ")" + c.chosen + ".xml");
        EXPECT_EQ(numbersIn(registrationFile(c.chosen)), std::vector<int>{});
        EXPECT_EQ(readFile(prizesFile(c.chosen)), readFile(path("Templates/RegisteredPrizes.xml")));
        // What was there before stays, but for the file now reused.
        for (const auto& [counter, content] : c.existing) {
            if (counter != c.chosen) {
                EXPECT_EQ(readFile(registrationFile(counter)), content) << counter;
            }
        }
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    }
}

TEST_F(Registration, EventFilesThatCannotBeMadeStopTheRegistration)
{
    fs::rename(path("Templates/RegisteredPlayers.xml"), path("RegisteredPlayers.keep"));
    registerMember(1);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Error while copying Registered Players template file!"});
    EXPECT_EQ(list()->RegistrationFile, Form1->AppDir);
    EXPECT_EQ(runners(), "0");
    EXPECT_FALSE(fs::exists(registrationFile()));
    // The registrations' table did not load: the list shows none, quietly.
    BoxScript::clear();
    list()->show();
    EXPECT_EQ(list()->RegisteredPlayersListBox->Count(), 0);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});

    // The next registration tries again.
    fs::rename(path("RegisteredPlayers.keep"), path("Templates/RegisteredPlayers.xml"));
    BoxScript::clear();
    registerMember(1);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(numbersIn(registrationFile()), std::vector<int>{1});
    EXPECT_EQ(runners(), "1");
}

TEST_F(Registration, MissingPrizesFolderStopsTheRegistration)
{
    fs::remove_all(path("Export/EventPrizes"));
    registerMember(1);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Error while copying Registered Players template file!"});
    EXPECT_EQ(list()->RegistrationFile, Form1->AppDir);
    EXPECT_EQ(runners(), "0");
}

TEST_F(Registration, ImportOfATwelveRowFileSetsTheRunnerCount)
{
    std::vector<std::pair<int, std::string>> rows;
    for (int i = 1; i <= 12; ++i)
        rows.emplace_back(100 + i, i > 9 ? std::to_string(i - 9) : "");
    const std::string file = path("Export/RegisteredPlayers(2010-10-31)-1.xml");
    writeFile(file, registrationPacket(rows));
    TClientDataSet prizes("P", {{"FinishPos", FieldKind::Integer, 0}, {"PrizeValue", FieldKind::Integer, 0},
                                {"Description", FieldKind::Text, 50}});
    prizes.SetLogChanges(false);
    prizes.Append();
    prizes.FieldByName("FinishPos").SetAsString("1");
    prizes.FieldByName("PrizeValue").SetAsString("250");
    prizes.FieldByName("Description").SetAsString("Cash");
    prizes.SaveToFile(path("Export/EventPrizes/RegisteredPrizes(2010-10-31)-1.xml"));

    list()->ImportGameState(file);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(list()->RegistrationFile, file);
    EXPECT_EQ(runners(), "12");
    EXPECT_EQ(Form1->RegisteredPlayersDataSet.GetRecordCount(), 12);
    Form1->RegisteredPrizesDataSet.First();
    EXPECT_EQ(Form1->RegisteredPrizesDataSet.FieldByName("Description").GetAsString(), "Cash");

    // Registrations go to the loaded file from now on.
    registerMember(1);
    EXPECT_EQ(numbersIn(file).size(), 13u);
    EXPECT_EQ(runners(), "13");
}

TEST_F(Registration, ImportTakesThePrizesNameFromTheFilesOwnName)
{
    fs::create_directories(path("elsewhere/RegisteredPlayers(x)"));
    const std::string file = path("elsewhere/RegisteredPlayers(x)/RegisteredPlayers(2011-01-02).xml");
    writeFile(file, registrationPacket({{1, ""}}));
    writeFile(path("Export/EventPrizes/RegisteredPrizes(2011-01-02).xml"), readFile(path("Templates/RegisteredPrizes.xml")));
    list()->ImportGameState(file);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(runners(), "1");
}

TEST_F(Registration, ImportRefusesWhatIsNoRegistrationFileAndChangesNothing)
{
    registerMember(1);
    const std::string current = list()->RegistrationFile;
    fs::create_directories(path("other"));
    const std::vector<std::pair<std::string, std::string>> files = {
        {"other/Results.xml", registrationPacket({{2, ""}, {3, ""}})},
        {"other/RegisteredPlayers(2010-10-31).xml", memberPacket(testMembers())},
        {"other/RegisteredPlayers(2010-10-31)-2.xml", "garbage"},
        {"other/RegisteredPlayers.xml", registrationPacket({{2, ""}})},
        {"other/RegisteredPlayers(missing).xml", ""},
    };
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        if (name.find("missing") == std::string::npos)
            writeFile(path(name), content);
        BoxScript::clear();
        list()->ImportGameState(path(name));
        EXPECT_EQ(BoxScript::texts(),
                  std::vector<std::string>{"Error while importing Game State. Files do not exist or are corrupt."});
        EXPECT_EQ(list()->RegistrationFile, current);
        EXPECT_EQ(runners(), "1");
        EXPECT_EQ(Form1->RegisteredPlayersDataSet.GetRecordCount(), 1);
    }
}

TEST_F(Registration, ImportWithoutItsPrizesFileLoadsTheRegistrationsAlone)
{
    const std::string file = path("Export/RegisteredPlayers(2010-10-31).xml");
    writeFile(file, registrationPacket({{1, ""}, {2, ""}}));
    list()->ImportGameState(file);
    EXPECT_EQ(BoxScript::texts(),
              std::vector<std::string>{"Error while importing Game State. Files do not exist or are corrupt."});
    EXPECT_EQ(list()->RegistrationFile, file);
    EXPECT_EQ(runners(), "0");

    // A failed load blocks no later one.
    writeFile(path("Export/EventPrizes/RegisteredPrizes(2010-10-31).xml"), readFile(path("Templates/RegisteredPrizes.xml")));
    BoxScript::clear();
    list()->ImportGameState(file);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(runners(), "2");
}

TEST_F(Registration, MainWindowLoadsTheChosenFile)
{
    const std::string file = path("Export/RegisteredPlayers(2010-10-31).xml");
    writeFile(file, registrationPacket({{1, ""}, {2, ""}, {3, "1"}}));
    writeFile(path("Export/EventPrizes/RegisteredPrizes(2010-10-31).xml"), readFile(path("Templates/RegisteredPrizes.xml")));

    FileDialogScript::answer(std::nullopt);
    Form1->LoadGameState1Click(Form1);
    EXPECT_EQ(runners(), "0");
    EXPECT_EQ(list()->RegistrationFile, Form1->AppDir);

    FileDialogScript::answer(file);
    Form1->LoadGameState1Click(Form1);
    ASSERT_EQ(FileDialogScript::shown().size(), 2u);
    EXPECT_EQ(FileDialogScript::shown()[1].initialDir, Form1->AppDir + "\\Export");
    EXPECT_EQ(FileDialogScript::shown()[1].filter, "");
    EXPECT_EQ(list()->RegistrationFile, file);
    EXPECT_EQ(runners(), "3");
    EXPECT_EQ(BoxScript::texts(),
              (std::vector<std::string>{
                  "You will now be asked to open a game results file. If your computer crashed mid-game, use in "
                  "conjunction with Load Game State to recover the most recent game state, then Begin a game to resume.",
                  "You will now be asked to open a game results file. If your computer crashed mid-game, use in "
                  "conjunction with Load Game State to recover the most recent game state, then Begin a game to resume."}));
}

TEST_F(Registration, NewRegistrationMovesFinishedPlayersDown)
{
    const std::string file = path("Export/RegisteredPlayers(2010-10-31).xml");
    std::vector<std::pair<int, std::string>> rows;
    for (int i = 1; i <= 10; ++i)
        rows.emplace_back(100 + i, i == 9 ? "9" : i == 10 ? "10" : "");
    writeFile(file, registrationPacket(rows));
    writeFile(path("Export/EventPrizes/RegisteredPrizes(2010-10-31).xml"), readFile(path("Templates/RegisteredPrizes.xml")));
    list()->ImportGameState(file);
    ResultsForm->FormShow();
    registerMember(1);
    EXPECT_EQ(numbersIn(file, "FinishPos"), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 10, 11, 0}));
    EXPECT_EQ(numbersIn(file).back(), 1);
    EXPECT_EQ(runners(), "11");
}
