#pragma once
// An event for the results window: members 1, 2, 3, ... named Adams, Brown,
// Clark, ... (so the still-in list shows them in number order), their
// registrations with the finish positions given as "12 11 - -1" ("-" an empty
// position), a runner count, and the day's registration file made current.
#include <QCoreApplication>
#include <QEvent>
#include <sstream>
#include <string>
#include <vector>

#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "data/ClientDataSet.h"
#include "members/MemberListWindow.h"
#include "members/ResultsWindow.h"
#include "platform/Boxes.h"
#include "platform/Convert.h"
#include "platform/QtText.h"
#include "tests/support/AppDirFixture.h"

inline const char* const Surnames[] = {"Adams", "Brown", "Clark", "Davis", "Evans", "Fox",    "Green",
                                       "Hill",  "Irwin", "Jones", "King",  "Lee",   "Moore", "Nash"};

inline std::string packetOf(const std::string& fields, const std::vector<std::string>& rows)
{
    std::string packet = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" +
                         fields + "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const std::string& row : rows)
        packet += "<ROW " + row + "/>";
    return packet + "</ROWDATA></DATAPACKET>";
}

inline std::string memberPacket(const std::vector<std::pair<int, std::string>>& members)
{
    std::vector<std::string> rows;
    for (const auto& [number, surname] : members)
        rows.push_back("PlayerID=\"" + std::to_string(number) + "\" Surname=\"" + surname + "\" GivenName=\"G" +
                       std::to_string(number) + "\"");
    return packetOf("<FIELD attrname=\"PlayerID\" fieldtype=\"i4\"/><FIELD attrname=\"Surname\" fieldtype=\"string\" "
                    "WIDTH=\"40\"/><FIELD attrname=\"GivenName\" fieldtype=\"string\" WIDTH=\"40\"/>",
                    rows);
}

class ResultsEvent : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        createForms();
        StartForm->CurrencySymbol->setText("$");
    }
    void TearDown() override
    {
        flushRefusals();
        AppDirFixture::TearDown();
    }
    // A refusal drops the click that was leaving its box until the event
    // loop next runs; the tests run no loop of their own.
    static void flushRefusals()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::string registrationFile() const
    {
        return Form1->AppDir + "\\Export\\RegisteredPlayers(2010-10-31).xml";
    }
    std::string registrationPath() const { return path("Export/RegisteredPlayers(2010-10-31).xml"); }
    std::string prizesPath() const { return path("Export/EventPrizes/RegisteredPrizes(2010-10-31).xml"); }

    // Members 1 to count, registrations as given, the file current, the window rebuilt.
    void setUpEvent(int runners, const std::string& positions, int members = 14)
    {
        StartForm->Runners->setText(toQ(std::to_string(runners)));
        std::vector<std::pair<int, std::string>> list;
        for (int m = 1; m <= members; ++m)
            list.emplace_back(m, Surnames[m - 1]);
        Form1->PlayerListDataSet.loadFromBytes(memberPacket(list));
        setRegistrations(positions);
        AddPlayerFromList->RegistrationFile = registrationFile();
        ResultsForm->FormShow();
        BoxScript::clear();
    }

    static void setRegistrations(const std::string& positions)
    {
        TClientDataSet& r = Form1->RegisteredPlayersDataSet;
        r.SetFiltered(false);
        r.EmptyDataSet();
        r.SetLogChanges(false);
        std::istringstream words(positions);
        std::string word;
        for (int member = 1; words >> word; ++member) {
            r.Append();
            r.FieldByName("PlayerID").SetAsString(std::to_string(member));
            if (word != "-")
                r.FieldByName("FinishPos").SetAsString(word);
        }
        r.First();
    }

    // The positions of the registrations in table order, as setUpEvent takes them.
    static std::string positionsOf(TClientDataSet& r)
    {
        std::string out;
        r.SetFiltered(false);
        for (r.First(); !r.Eof(); r.Next()) {
            const std::string p = r.FieldByName("FinishPos").GetAsString();
            out += (out.empty() ? "" : " ") + (p.empty() ? std::string("-") : p);
        }
        return out;
    }
    std::string positionsInFile() const
    {
        TClientDataSet saved("saved");
        saved.LoadFromFile(registrationPath());
        return positionsOf(saved);
    }

    static void selectMember(ColumnListBox* list, int member)
    {
        for (int row = 0; row < list->Count(); ++row)
            if (list->Data(row) == member)
                list->SetItemIndex(row);
    }
    static std::vector<std::string> column(const ColumnListBox* list, int col)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list->Count(); ++row)
            texts.push_back(list->Text(row, col));
        return texts;
    }
};
