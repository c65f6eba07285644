// "PlayerID = n" through the table's number index: the same records, in the
// same order, as a scan of every row, however the rows changed in between.
// And the shipped templates and member list, as the packet writer writes them.
#include "data/ClientDataSet.h"
#include "data/Packet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Members 5, 3, 5, (none), 7, 3 as a packet.
std::string members() {
    TClientDataSet ds("PlayerListDataSet", {{"PlayerID", FieldKind::Integer, 0}, {"Surname", FieldKind::Text, 50}});
    ds.SetLogChanges(false);
    for (const char* id : {"5", "3", "5", "", "7", "3"}) {
        ds.Append();
        ds.FieldByName("PlayerID").SetAsString(id);
        ds.FieldByName("Surname").SetAsString(std::string("s") + id);
    }
    return ds.saveToBytes();
}

// The records a filter lets through, walked with First and Next.
std::vector<std::string> walk(TClientDataSet& ds, const std::string& filter) {
    ds.SetFilterText(filter);
    ds.SetFiltered(true);
    std::vector<std::string> seen;
    for (ds.First(); !ds.Eof(); ds.Next())
        seen.push_back(ds.FieldByName("PlayerID").GetAsString() + ":" + ds.FieldByName("Surname").GetAsString());
    ds.SetFiltered(false);
    return seen;
}

// The same walk through an expression the index does not serve.
std::vector<std::string> scan(TClientDataSet& ds, const std::string& number) {
    return walk(ds, "(PlayerID = " + number + ") AND (PlayerID = " + number + ")");
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

TEST(DataSetLookup, NumberLookupMatchesAScanThroughChanges) {
    TClientDataSet ds("PlayerListDataSet", {{"PlayerID", FieldKind::Integer, 0}, {"Surname", FieldKind::Text, 50}});
    ds.loadFromBytes(members()); // change log on, as after a load
    const std::vector<std::string> numbers = {"5", "3", "7", "9", "-1", "0"};
    auto agree = [&](const char* when) {
        for (const std::string& n : numbers) {
            SCOPED_TRACE(std::string(when) + " n=" + n);
            EXPECT_EQ(walk(ds, "PlayerID = " + n), scan(ds, n));
            EXPECT_EQ(walk(ds, n + " = PlayerID"), scan(ds, n));
            EXPECT_EQ(walk(ds, "PlayerID =" + n), scan(ds, n));
        }
    };
    agree("loaded");
    EXPECT_EQ(walk(ds, "PlayerID = 5"), (std::vector<std::string>{"5:s5", "5:s5"}));

    ds.Append();
    ds.FieldByName("PlayerID").SetAsString("9");
    ds.First();
    agree("appended");

    // An edit with the change log on keeps the earlier version as a hidden row.
    ds.SetFilterText("PlayerID = 3");
    ds.SetFiltered(true);
    ds.First();
    ds.Edit();
    ds.FieldByName("PlayerID").SetAsString("9");
    ds.SetFiltered(false);
    agree("edited");
    EXPECT_EQ(walk(ds, "PlayerID = 3"), (std::vector<std::string>{"3:s3"}));

    ds.SetFilterText("PlayerID = 5");
    ds.SetFiltered(true);
    ds.First();
    ds.Delete();
    ds.SetFiltered(false);
    agree("deleted");

    ds.SetLogChanges(false);
    ds.SetFilterText("PlayerID = 7");
    ds.SetFiltered(true);
    ds.First();
    ds.Delete();
    ds.SetFiltered(false);
    agree("deleted without a log");

    ds.EmptyDataSet();
    agree("emptied");
}

TEST(DataSetLookup, PendingRecordIsCommittedBeforeTheLookup) {
    TClientDataSet ds("PlayerListDataSet");
    ds.loadFromBytes(members());
    ds.Append();
    ds.FieldByName("PlayerID").SetAsString("42");
    EXPECT_EQ(walk(ds, "PlayerID = 42"), std::vector<std::string>{"42:"});
}

TEST(DataSetLookup, TextColumnsAndOtherExpressionsStillScan) {
    TClientDataSet ds("T", {{"PlayerID", FieldKind::Text, 10}});
    for (const char* id : {"007", "7", "x"}) {
        ds.Append();
        ds.FieldByName("PlayerID").SetAsString(id);
    }
    ds.SetFilterText("PlayerID = 7");
    ds.SetFiltered(true);
    std::vector<std::string> seen;
    for (ds.First(); !ds.Eof(); ds.Next()) seen.push_back(ds.FieldByName("PlayerID").GetAsString());
    EXPECT_EQ(seen, (std::vector<std::string>{"007", "7"}));
}

TEST(ShippedFiles, TemplatesAreEmptyPacketsAsTheWriterWritesThem) {
    const std::vector<FieldDef> member = {
        {"PlayerID", FieldKind::Integer, 0}, {"Surname", FieldKind::Text, 50},  {"GivenName", FieldKind::Text, 50},
        {"KnownAs", FieldKind::Text, 101},   {"DOB", FieldKind::Date, 0},       {"Mobile", FieldKind::Text, 50},
        {"StreetAddress", FieldKind::Text, 255}, {"Suburb", FieldKind::Text, 50}, {"PostCode", FieldKind::Text, 20},
        {"State", FieldKind::Text, 50},      {"Email", FieldKind::Text, 255}};
    const std::vector<std::pair<std::string, std::vector<FieldDef>>> templates = {
        {"NewPlayers.xml", member},
        {"UpdatedPlayers.xml", member},
        {"RegisteredPlayers.xml", {{"PlayerID", FieldKind::Integer, 0}, {"FinishPos", FieldKind::Integer, 0}}},
        {"RegisteredPrizes.xml",
         {{"FinishPos", FieldKind::Integer, 0}, {"PrizeValue", FieldKind::Integer, 0}, {"Description", FieldKind::Text, 50}}},
    };
    for (const auto& [name, columns] : templates) {
        SCOPED_TRACE(name);
        TClientDataSet designed("T", columns);
        designed.SetLogChanges(false);
        const std::string shipped = readWhole(std::string(RAVELON_SOURCE_DIR) + "/appdir/Templates/" + name);
        EXPECT_EQ(shipped, designed.saveToBytes());
        TClientDataSet loaded("T");
        loaded.loadFromBytes(shipped);
        EXPECT_EQ(loaded.GetRecordCount(), 0);
    }
}

TEST(ShippedFiles, SampleMemberListHoldsDistinctMembers) {
    const std::string shipped = readWhole(std::string(RAVELON_SOURCE_DIR) + "/appdir/Import/PlayerList.xml");
    TClientDataSet list("PlayerListDataSet");
    list.loadFromBytes(shipped);
    std::set<int> numbers;
    for (list.First(); !list.Eof(); list.Next()) {
        numbers.insert(list.FieldByName("PlayerID").GetAsInteger());
        EXPECT_FALSE(list.FieldByName("Surname").GetAsString().empty());
    }
    EXPECT_GE(numbers.size(), 30u);
    EXPECT_EQ(numbers.size(), size_t(list.GetRecordCount()));
    list.SetLogChanges(false);
    EXPECT_EQ(list.saveToBytes(), shipped);
}
