#pragma once
// The member list window over a member list of the test's own: the set-up
// window's money at 10 a runner, registration on, no runners yet.
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QLineEdit>

#include <string>
#include <utility>
#include <vector>

#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "data/ClientDataSet.h"
#include "data/ShortDate.h"
#include "members/MemberListWindow.h"
#include "platform/Boxes.h"
#include "platform/QtText.h"
#include "platform/RadioGroup.h"
#include "tests/support/AppDirFixture.h"

struct TestMember {
    const char* number;
    const char* surname; // nullptr: no value
    const char* givenName;
};

// Made-up members. 5's surname holds a ":", 6 has no name at all.
inline const std::vector<TestMember>& testMembers()
{
    static const std::vector<TestMember> members = {
        {"1", "Smith", "Anne"},     {"2", "Smyth", "Alice"},     {"3", "O'Neill", "Tom"},
        {"4", "Goldsmith", "Peter"}, {"5", "Number: 99", "Kim"},  {"6", nullptr, nullptr},
        {"7", "Seven", "Sam"},       {"31", "Thirtyone", "Tess"}, {"12", "Twelve", "Anne"},
    };
    return members;
}

inline std::string memberPacket(const std::vector<TestMember>& members)
{
    TClientDataSet table("PlayerListDataSet", {{"PlayerID", FieldKind::Integer, 0},
                                               {"Surname", FieldKind::Text, 50},
                                               {"GivenName", FieldKind::Text, 50}});
    table.SetLogChanges(false);
    for (const TestMember& m : members) {
        table.Append();
        table.FieldByName("PlayerID").SetAsString(m.number);
        if (m.surname) table.FieldByName("Surname").SetAsString(m.surname);
        if (m.givenName) table.FieldByName("GivenName").SetAsString(m.givenName);
    }
    return table.saveToBytes();
}

// The registrations of a file: member number and finish place ("" for none).
inline std::string registrationPacket(const std::vector<std::pair<int, std::string>>& rows)
{
    TClientDataSet table("RegisteredPlayersDataSet", {{"PlayerID", FieldKind::Integer, 0},
                                                      {"FinishPos", FieldKind::Integer, 0}});
    table.SetLogChanges(false);
    for (const auto& [number, place] : rows) {
        table.Append();
        table.FieldByName("PlayerID").SetAsString(std::to_string(number));
        table.FieldByName("FinishPos").SetAsString(place);
    }
    return table.saveToBytes();
}

inline std::vector<int> numbersIn(const std::string& file, const char* column = "PlayerID")
{
    TClientDataSet table("Check");
    table.LoadFromFile(file);
    std::vector<int> numbers;
    for (table.First(); !table.Eof(); table.Next())
        numbers.push_back(table.FieldByName(column).GetAsInteger());
    return numbers;
}

inline std::string today()
{
    return fromQ(QDate::currentDate().toString("yyyy-MM-dd"));
}

class MemberListFixture : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        setShortDateFormat("dd/mm/yyyy");
        writeFile(path("Import/PlayerList.xml"), memberPacket(testMembers()));
        beforeForms();
        createForms();
        StartForm->PlayerRegistations->setItemIndex(0);
        StartForm->PlayerRegistationsClick(StartForm);
        StartForm->Runners->setText("0");
        StartForm->BuyInCost->setText("10");
        StartForm->NonCashPrizeValue->setText("0");
        StartForm->MinPrize->setText("0");
        StartForm->CurrencySymbol->setText("$");
        BoxScript::clear();
    }
    void TearDown() override
    {
        flushRefusals();
        AppDirFixture::TearDown();
    }
    virtual void beforeForms() {}
    // A refusal drops the click that was leaving its box until the event
    // loop next runs; the tests run no loop of their own.
    static void flushRefusals()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TAddPlayerFromList* list() const { return AddPlayerFromList; }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> all;
        for (int i = 0; i < list()->PlayerListBox->Count(); ++i)
            all.push_back(list()->PlayerListBox->Text(i));
        return all;
    }
    std::vector<int> listedNumbers() const
    {
        std::vector<int> all;
        for (int i = 0; i < list()->PlayerListBox->Count(); ++i)
            all.push_back(list()->PlayerListBox->Data(i));
        return all;
    }
    void select(int number) const
    {
        for (int i = 0; i < list()->PlayerListBox->Count(); ++i)
            if (list()->PlayerListBox->Data(i) == number) {
                list()->PlayerListBox->SetItemIndex(i);
                return;
            }
        ADD_FAILURE() << "member " << number << " is not listed";
    }
    void registerMember(int number) const
    {
        select(number);
        list()->BtnRegisterPlayerClick(list()->BtnRegisterPlayer);
    }
    std::string runners() const { return fromQ(StartForm->Runners->text()); }
    std::string registrationFile(const std::string& counter = "") const
    {
        return path("Export/RegisteredPlayers(" + today() + ")" + counter + ".xml");
    }
    std::string prizesFile(const std::string& counter = "") const
    {
        return path("Export/EventPrizes/RegisteredPrizes(" + today() + ")" + counter + ".xml");
    }
    std::vector<std::vector<std::string>> registeredRows() const
    {
        std::vector<std::vector<std::string>> rows;
        for (const ColumnListBox::Row& row : list()->RegisteredPlayersListBox->rows())
            rows.push_back(row.texts);
        return rows;
    }
};
