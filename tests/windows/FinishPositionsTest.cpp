// The finish-position rules of the results window: each action on a set of
// places, the places it leaves, the boxes it shows and whether it saved.
#include <QTest>
#include <filesystem>

#include "tests/windows/ResultsWindowFixture.h"

namespace {

enum class Act { Bust, BackIn, Up, Down, Equal, Set, Shift };

struct Case {
    const char* what;
    int runners;
    const char* before; // member 1's place first
    Act act;
    int member;         // the selected member, 0 for none
    int setPos;         // SetPos for Set
    const char* after;
    std::vector<std::string> boxes;
    bool saved;
};

const char* const CannotSet =
    "Cannot set finish position to higher than the number of registered players or less than 1st place";

const Case Cases[] = {
    // Bust: one less than the lowest place taken, N for the first.
    {"first bust gets N", 12, "- - - -", Act::Bust, 2, 0, "- 12 - -", {}, true},
    {"next bust gets the place above", 12, "- 12 - -", Act::Bust, 1, 0, "11 12 - -", {}, true},
    {"a lowered runner count skips the places above it", 10, "12 11 - - -", Act::Bust, 3, 0, "12 11 9 - -", {}, true},
    {"after a 1st place the highest free place from N down", 5, "1 - - -", Act::Bust, 2, 0, "1 5 - -", {}, true},
    {"the highest free place passes places taken", 5, "1 5 - - -", Act::Bust, 3, 0, "1 5 4 - -", {}, true},
    {"the last player left is the winner", 4, "4 3 - -", Act::Bust, 3, 0, "4 3 2 1", {}, true},
    {"nothing selected and one left finishes that one", 4, "4 3 2 -", Act::Bust, 0, 0, "4 3 2 1", {}, true},
    {"nothing selected and two left changes nothing", 4, "4 3 - -", Act::Bust, 0, 0, "4 3 - -", {}, false},
    {"every place taken gives 0", 3, "3 2 1 -", Act::Bust, 0, 0, "3 2 1 0", {}, true},
    {"every place taken and a 0 already given ends too", 3, "3 2 1 - -", Act::Bust, 4, 0, "3 2 1 0 0", {}, true},
    {"-1 counts as still in", 4, "-1 4 -", Act::Bust, 1, 0, "3 4 2", {}, true},

    // Back into the game: the players above move one place down.
    {"back in from 9 of 12", 12, "12 11 10 9 8 7 -", Act::BackIn, 4, 0, "12 11 10 -1 9 8 -", {}, true},
    {"back in with nothing selected", 12, "12 11 -", Act::BackIn, 0, 0, "12 11 -", {}, false},

    // One place up and down.
    {"up passes the player above", 4, "3 4 -", Act::Up, 2, 0, "4 3 -", {}, true},
    {"up on 5 below two tied at 4", 6, "4 4 5 6 -", Act::Up, 3, 0, "5 5 4 6 -", {}, true},
    {"up on place 1 does nothing", 4, "1 2 -", Act::Up, 1, 0, "1 2 -", {}, false},
    {"up with nothing selected", 4, "3 4 -", Act::Up, 0, 0, "3 4 -", {}, false},
    {"down passes the player below", 4, "3 4 -", Act::Down, 1, 0, "4 3 -", {}, true},
    {"down onto two tied below", 6, "3 4 4 -", Act::Down, 1, 0, "4 3 3 -", {}, true},
    {"down on place N does nothing", 4, "3 4 -", Act::Down, 2, 0, "3 4 -", {}, false},

    // Tie with the player above: only the selected player moves.
    {"tie with the player above", 4, "3 4 -", Act::Equal, 2, 0, "3 3 -", {}, true},
    {"tie below a gap makes no tie", 6, "3 5 -", Act::Equal, 2, 0, "3 4 -", {}, true},
    {"tie on the first row does nothing", 4, "3 4 -", Act::Equal, 1, 0, "3 4 -", {}, false},
    {"tie on place 1 does nothing", 4, "0 1 -", Act::Equal, 2, 0, "0 1 -", {}, false},

    // Set a position.
    {"set to 0", 6, "5 6 -", Act::Set, 2, 0, "5 6 -", {CannotSet}, false},
    {"set to N + 1", 6, "5 6 -", Act::Set, 2, 7, "5 6 -", {CannotSet}, false},
    {"set with nothing selected", 6, "5 6 -", Act::Set, 0, 3, "5 6 -", {"No finished player selected!"}, false},
    {"set to a free place", 6, "5 6 - -", Act::Set, 2, 3, "5 3 - -", {}, true},
    {"set to the own place", 6, "5 6 -", Act::Set, 2, 6, "5 6 -", {}, false},
    {"set from 6 up to a taken 3", 6, "3 4 5 6 -", Act::Set, 4, 3, "4 5 6 3 -", {}, true},
    {"set from 3 down to a taken 5", 6, "3 4 5 6 -", Act::Set, 1, 5, "5 3 4 6 -", {}, true},

    // A new registration (N already raised) moves every finished player down.
    {"shift after a registration", 13, "10 11 12 - -", Act::Shift, 0, 0, "11 12 13 - -", {}, true},
    {"shift leaves the players still in", 13, "10 -1 - 12", Act::Shift, 0, 0, "11 -1 - 13", {}, true},
    {"shift with nobody finished still saves", 3, "- -", Act::Shift, 0, 0, "- -", {}, true},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.what;
}

class FinishPositions : public ResultsEvent, public ::testing::WithParamInterface<Case> {};

} // namespace

TEST_P(FinishPositions, Rule)
{
    const Case& c = GetParam();
    setUpEvent(c.runners, c.before);
    ResultsForm->SetPos->setText(toQ(std::to_string(c.setPos)));
    const bool inStillIn = c.act == Act::Bust;
    if (c.member)
        selectMember(inStillIn ? ResultsForm->RegisteredPlayersListBox : ResultsForm->ResultsListBox, c.member);
    switch (c.act) {
    case Act::Bust: ResultsForm->btnPlayerBustedClick(nullptr); break;
    case Act::BackIn: ResultsForm->btnPlayerStillInClick(nullptr); break;
    case Act::Up: ResultsForm->btnUpClick(nullptr); break;
    case Act::Down: ResultsForm->btnDownClick(nullptr); break;
    case Act::Equal: ResultsForm->btnEqualClick(nullptr); break;
    case Act::Set: ResultsForm->Button1Click(nullptr); break;
    case Act::Shift: ResultsForm->ShiftFinishPositions(); break;
    }
    EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), c.after);
    EXPECT_EQ(BoxScript::texts(), c.boxes);
    ASSERT_EQ(std::filesystem::exists(registrationPath()), c.saved);
    if (c.saved) {
        EXPECT_EQ(positionsInFile(), c.after);
    }
    EXPECT_FALSE(Form1->RegisteredPlayersDataSet.Filtered());

    // The lists show the places left: the finished ones in place order, the
    // others by surname, nothing selected.
    std::vector<std::pair<int, int>> finished; // place, member
    std::vector<std::string> stillIn;
    std::istringstream words(c.after);
    std::string word;
    for (int member = 1; words >> word; ++member) {
        if (word == "-" || word == "-1")
            stillIn.push_back(Surnames[member - 1]);
        else
            finished.emplace_back(std::stoi(word), member);
    }
    std::stable_sort(finished.begin(), finished.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> places, names;
    for (const auto& [place, member] : finished) {
        places.push_back(std::to_string(place));
        names.push_back(Surnames[member - 1]);
    }
    EXPECT_EQ(column(ResultsForm->ResultsListBox, 0), places);
    EXPECT_EQ(column(ResultsForm->ResultsListBox, 2), names);
    EXPECT_EQ(column(ResultsForm->RegisteredPlayersListBox, 1), stillIn);
    // A refused set keeps the window as it was; every other action ends rebuilt.
    const bool refused = c.boxes == std::vector<std::string>{CannotSet};
    EXPECT_EQ(ResultsForm->ResultsListBox->ItemIndex() >= 0, refused);
    EXPECT_EQ(ResultsForm->RegisteredPlayersListBox->ItemIndex(), -1);
}

INSTANTIATE_TEST_SUITE_P(Results, FinishPositions, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });
