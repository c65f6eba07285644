// The in-memory table: moving, commits, field conversions, row states and the
// change log, closed tables, and loads and saves through files.
#include "data/ClientDataSet.h"
#include "data/ShortDate.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<FieldDef> memberColumns() {
    return {{"PlayerID", FieldKind::Integer, 0},
            {"Surname", FieldKind::Text, 50},
            {"GivenName", FieldKind::Text, 50}};
}

void appendMember(TClientDataSet& ds, const std::string& id, const std::string& surname = "") {
    ds.Append();
    ds.FieldByName("PlayerID").SetAsString(id);
    if (!surname.empty()) ds.FieldByName("Surname").SetAsString(surname);
}

// The PlayerIDs of the visible records, in order, walked with First and Next.
std::vector<int> visibleIds(TClientDataSet& ds) {
    std::vector<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName("PlayerID").GetAsInteger());
    return ids;
}

// The ROWDATA part of a save.
std::string rowsOf(TClientDataSet& ds) {
    const std::string bytes = ds.saveToBytes();
    const size_t start = bytes.find("<ROWDATA>") + 9;
    return bytes.substr(start, bytes.find("</ROWDATA>") - start);
}

template <typename Error, typename Action>
std::string messageOf(Action&& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.Message;
    } catch (const std::exception& e) {
        return std::string("wrong class: ") + e.what();
    }
    return "no error";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rvdata-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        setRawWriterForTests(nullptr);
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST(DataSet, StartsOpenWithItsColumnsAndNoRecords) {
    TClientDataSet ds("PlayerListDataSet", memberColumns());
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.Name(), "PlayerListDataSet");
    EXPECT_EQ(ds.FieldCount(), 3);
    EXPECT_EQ(ds.Fields(1).FieldName(), "Surname");
    EXPECT_EQ(ds.Fields(1).Size(), 50);
    EXPECT_TRUE(ds.LogChanges());
    EXPECT_FALSE(ds.Filtered());
    ds.First();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.GetRecordCount(), 0);
    EXPECT_EQ(ds.FieldByName("PlayerID").GetAsString(), "");
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.Delete(); }),
              "PlayerListDataSet: Cannot perform this operation on an empty dataset");
}

TEST(DataSet, FieldByNameIgnoresCaseAndNamesTheTableWhenMissing) {
    TClientDataSet ds("RegDataSet", memberColumns());
    EXPECT_EQ(&ds.FieldByName("playerid"), &ds.FieldByName("PLAYERID"));
    EXPECT_EQ(&ds.FieldList().FieldByName("Surname"), &ds.Fields(1));
    EXPECT_EQ(ds.FieldList().FindField("Nope"), nullptr);
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.FieldByName("FinishPos"); }),
              "RegDataSet: Field 'FinishPos' not found");
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.FieldList().FieldByName("FinishPos"); }),
              "RegDataSet: Field 'FinishPos' not found");
}

TEST(DataSet, SettingWhileBrowsingIsRefused) {
    TClientDataSet ds("T", memberColumns());
    appendMember(ds, "1");
    ds.First();
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.FieldByName("Surname").SetAsString("x"); }),
              "T: Dataset not in edit or insert mode");
}

TEST(DataSet, NullAndEmptyTextDiffer) {
    TClientDataSet ds("T", memberColumns());
    ds.SetLogChanges(false);
    ds.Append();
    ds.FieldByName("PlayerID").SetAsString("");
    ds.FieldByName("Surname").SetAsString("");
    ds.FieldByName("GivenName").SetAsString("   ");
    ds.First();
    EXPECT_TRUE(ds.FieldByName("PlayerID").IsNull());
    EXPECT_EQ(ds.FieldByName("PlayerID").GetAsString(), "");
    EXPECT_EQ(ds.FieldByName("PlayerID").GetAsInteger(), 0);
    EXPECT_FALSE(ds.FieldByName("Surname").IsNull());
    EXPECT_FALSE(ds.FieldByName("GivenName").IsNull()) << "blanks alone give an empty text";
    EXPECT_EQ(rowsOf(ds), "<ROW Surname=\"\" GivenName=\"\"/>");
}

TEST(DataSet, TextIsCutToItsWidthThenTrimmed) {
    struct Case {
        std::string typed;
        std::string held;
    };
    const std::string fifty(50, 'a');
    const Case cases[] = {
        {std::string(60, 'b'), std::string(50, 'b')},
        {fifty + "tail", fifty},
        {std::string(47, 'c') + "      x", std::string(47, 'c')},
        {"Smith  ", "Smith"},
        {"  Smith", "  Smith"},
        {"a\tb\r\n", "a\tb\r\n"},
    };
    TClientDataSet ds("T", memberColumns());
    for (const Case& c : cases) {
        ds.Append();
        ds.FieldByName("Surname").SetAsString(c.typed);
        EXPECT_EQ(ds.FieldByName("Surname").GetAsString(), c.held) << c.typed;
        ds.Delete();
    }
}

TEST(DataSet, IntegerTextConvertsByTheIntegerConversion) {
    struct Case {
        std::string typed;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"12", true, 12},          {"  12", true, 12},   {"-5", true, -5},     {"+5", true, 5},
        {"$1F", true, 31},         {"0x10", true, 16},   {"x10", true, 16},    {"2147483647", true, 2147483647},
        {"12abc", false, 0},       {"abc", false, 0},    {"1.5", false, 0},    {"12 ", false, 0},
        {"2147483648", false, 0},  {"-", false, 0},      {" ", false, 0},
    };
    TClientDataSet ds("T", memberColumns());
    ds.Append();
    ds.FieldByName("PlayerID").SetAsString("77");
    for (const Case& c : cases) {
        TField& id = ds.FieldByName("PlayerID");
        if (c.ok) {
            id.SetAsString(c.typed);
            EXPECT_EQ(id.GetAsInteger(), c.value) << c.typed;
            EXPECT_EQ(id.GetAsString(), std::to_string(c.value)) << c.typed;
            id.SetAsString("77");
        } else {
            EXPECT_EQ(messageOf<EDatabaseError>([&] { id.SetAsString(c.typed); }),
                      "'" + c.typed + "' is not a valid integer value for field 'PlayerID'");
            EXPECT_EQ(id.GetAsInteger(), 77) << "the value stays: " << c.typed;
            EXPECT_EQ(ds.State(), TDataSetState::dsInsert) << "the record stays pending";
        }
    }
}

TEST(DataSet, BooleanTextIsALeadingPartOfFalseOrTrue) {
    struct Case {
        std::string typed;
        std::string result; // "" for null, "error" for refused
    };
    const Case cases[] = {
        {"t", "True"},  {"TR", "True"},  {"TRUE", "True"},    {"true", "True"}, {"f", "False"},
        {"FaL", "False"}, {"FALSE", "False"}, {"", ""},       {"yes", "error"}, {"Truee", "error"},
        {"Falsey", "error"}, {"1", "error"}, {" t", "error"},
    };
    TClientDataSet ds("T", {{"Is a Break", FieldKind::Boolean, 0}});
    ds.Append();
    for (const Case& c : cases) {
        TField& flag = ds.FieldByName("Is a Break");
        flag.SetAsString("t");
        if (c.result == "error") {
            EXPECT_EQ(messageOf<EDatabaseError>([&] { flag.SetAsString(c.typed); }),
                      "'" + c.typed + "' is not a valid boolean value for field 'Is a Break'");
            EXPECT_EQ(flag.GetAsString(), "True");
        } else {
            flag.SetAsString(c.typed);
            EXPECT_EQ(flag.GetAsString(), c.result) << c.typed;
            EXPECT_EQ(flag.IsNull(), c.result.empty()) << c.typed;
        }
    }
}

TEST(DataSet, GetAsIntegerOfATextColumnConvertsItsText) {
    TClientDataSet ds("T", {{"Text", FieldKind::Text, 10}});
    ds.Append();
    EXPECT_EQ(ds.FieldByName("Text").GetAsInteger(), 0) << "null";
    ds.FieldByName("Text").SetAsString(" 42");
    EXPECT_EQ(ds.FieldByName("Text").GetAsInteger(), 42);
    ds.FieldByName("Text").SetAsString("4x");
    EXPECT_EQ(messageOf<EConvertError>([&] { ds.FieldByName("Text").GetAsInteger(); }),
              "'4x' is not a valid integer value");
}

TEST(DataSet, DateColumnsUseTheShortDateFormat) {
    TClientDataSet ds("T");
    ds.loadFromBytes("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"DOB\" fieldtype=\"date\"/></FIELDS>"
                     "</METADATA><ROWDATA><ROW DOB=\"19800105\"/><ROW DOB=\"not a date\"/></ROWDATA></DATAPACKET>");
    ds.SetLogChanges(false);
    TField& dob = ds.FieldByName("DOB");
    ds.First();
    EXPECT_EQ(dob.GetAsString(), "05/01/1980");
    ds.Next();
    EXPECT_EQ(dob.GetAsString(), "not a date") << "text that is no date is shown as read";

    ds.Edit();
    dob.SetAsString("25/12/1980");
    EXPECT_EQ(dob.GetAsString(), "25/12/1980");
    for (const char* bad : {"31/02/1980", "25-12-1980", "25/12/1980/1", "abc", "25/13/1980"})
        EXPECT_EQ(messageOf<EConvertError>([&] { dob.SetAsString(bad); }),
                  std::string("'") + bad + "' is not a valid date");
    EXPECT_EQ(dob.GetAsString(), "25/12/1980");
    ds.Append();
    dob.SetAsString("");
    EXPECT_TRUE(dob.IsNull());
    EXPECT_EQ(rowsOf(ds), "<ROW DOB=\"19800105\"/><ROW DOB=\"19801225\"/><ROW/>");
}

TEST(DataSet, ShortDatesReadInTheFormatsOrder) {
    struct Case {
        std::string format, typed, packet;
    };
    const Case cases[] = {
        {"dd/mm/yyyy", "1/2/2003", "20030201"},
        {"d/MM/yyyy", "29/2/2024", "20240229"},
        {"M/d/yyyy", "2/1/2003", "20030201"},
        {"yyyy-MM-dd", "2003-02-01", "20030201"},
        {"dd.MM.yy", "01.02.03", "20030201"},
        {"d MMM yyyy", "1/2/2003", "20030201"}, // the C locale's: shown with blanks, read back
    };
    const std::string saved = shortDateFormat();
    for (const Case& c : cases) {
        setShortDateFormat(c.format);
        std::string packet;
        EXPECT_TRUE(parseShortDate(c.typed, packet)) << c.format;
        EXPECT_EQ(packet, c.packet) << c.format;
        std::string shown;
        EXPECT_TRUE(formatPacketDate(packet, shown));
        std::string again;
        EXPECT_TRUE(parseShortDate(shown, again));
        EXPECT_EQ(again, packet) << "shown " << shown;
    }
    setShortDateFormat("dd/mm/yyyy");
    std::string packet;
    // Two-digit years fall within 50 years either side of now.
    const int thisYear = [] {
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        localtime_r(&now, &parts);
        return parts.tm_year + 1900;
    }();
    ASSERT_TRUE(parseShortDate("1/1/" + std::to_string((thisYear - 49) % 100), packet));
    EXPECT_EQ(packet.substr(0, 4), std::to_string(thisYear - 49));
    ASSERT_TRUE(parseShortDate("1/1/" + std::to_string((thisYear + 49) % 100), packet));
    EXPECT_EQ(packet.substr(0, 4), std::to_string(thisYear + 49));
    setShortDateFormat(saved);
}

TEST(DataSet, AppendThenSaveWithoutValuesWritesNoRow) {
    TClientDataSet ds("T", memberColumns());
    ds.SetLogChanges(false);
    ds.Append();
    EXPECT_EQ(rowsOf(ds), "");
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    ds.Append();
    ds.FieldByName("Surname").SetAsString("Smith");
    EXPECT_EQ(rowsOf(ds), "<ROW Surname=\"Smith\"/>");
}

TEST(DataSet, EveryMovingOperationCommitsThePendingRecord) {
    using Operation = void (*)(TClientDataSet&);
    const std::pair<const char*, Operation> operations[] = {
        {"First", [](TClientDataSet& ds) { ds.First(); }},
        {"Next", [](TClientDataSet& ds) { ds.Next(); }},
        {"Append", [](TClientDataSet& ds) { ds.Append(); }},
        {"SetFiltered same", [](TClientDataSet& ds) { ds.SetFiltered(false); }},
        {"SetLogChanges", [](TClientDataSet& ds) { ds.SetLogChanges(true); }},
        {"save", [](TClientDataSet& ds) { ds.saveToBytes(); }},
    };
    for (const auto& [name, operation] : operations) {
        TClientDataSet ds("T", memberColumns());
        appendMember(ds, "1");
        operation(ds);
        ds.SetLogChanges(false);
        ds.First();
        EXPECT_EQ(visibleIds(ds), (std::vector<int>{1})) << name;
    }
}

TEST(DataSet, SetFilteredWithTheSameValueMovesToFirstAndCommits) {
    TClientDataSet ds("T", memberColumns());
    appendMember(ds, "1");
    appendMember(ds, "2");
    appendMember(ds, "3");
    ds.First();
    ds.Next();
    ds.Edit();
    ds.FieldByName("Surname").SetAsString("Edited");
    ds.SetFiltered(false);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.FieldByName("PlayerID").GetAsInteger(), 1) << "moved to the first record";
    ds.Next();
    EXPECT_EQ(ds.FieldByName("Surname").GetAsString(), "Edited");
}

TEST(DataSet, EditWithoutAValueDropsTheEditAndWithTheSameValueCommits) {
    TClientDataSet ds("T");
    ds.loadFromBytes("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS></METADATA>"
                     "<ROWDATA><ROW N=\"1\"/></ROWDATA></DATAPACKET>");
    ds.First();
    ds.Edit();
    ds.Next();
    EXPECT_TRUE(ds.changeLogNumbers().empty());
    ds.First();
    ds.Edit();
    ds.FieldByName("N").SetAsString("1");
    ds.Next();
    EXPECT_EQ(ds.changeLogNumbers(), (std::vector<int32_t>{2, 1, 8}));
}

TEST(DataSet, EditIsIgnoredWhilePendingAndInsertsWhenNothingIsVisible) {
    TClientDataSet ds("T", memberColumns());
    appendMember(ds, "1");
    ds.Edit(); // already inserting
    ds.FieldByName("Surname").SetAsString("A");
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    ds.First();

    ds.SetFilterText("PlayerID = 99");
    ds.SetFiltered(true);
    EXPECT_TRUE(ds.Eof());
    ds.Edit();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    ds.FieldByName("PlayerID").SetAsString("99");
    ds.SetFiltered(false);
    EXPECT_EQ(visibleIds(ds), (std::vector<int>{1, 99})) << "placed after the last record";
}

TEST(DataSet, AppendedRecordIsCurrentAndDeleteWhileInsertingDiscardsIt) {
    TClientDataSet ds("T", memberColumns());
    appendMember(ds, "1");
    appendMember(ds, "2");
    ds.First();
    ds.Append();
    ds.FieldByName("PlayerID").SetAsString("3");
    EXPECT_EQ(ds.FieldByName("PlayerID").GetAsInteger(), 3);
    ds.Delete();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.FieldByName("PlayerID").GetAsInteger(), 1) << "back where it was";
    EXPECT_EQ(visibleIds(ds), (std::vector<int>{1, 2}));
}

TEST(DataSet, DeleteMovesToTheNextRecordOrThePreviousWhenItWasLast) {
    for (const bool log : {true, false}) {
        TClientDataSet ds("T", memberColumns());
        ds.SetLogChanges(log);
        for (const char* id : {"1", "2", "3"}) appendMember(ds, id);
        ds.First();
        ds.Next();
        ds.Delete();
        EXPECT_EQ(ds.FieldByName("PlayerID").GetAsInteger(), 3) << log;
        ds.Delete();
        EXPECT_EQ(ds.FieldByName("PlayerID").GetAsInteger(), 1) << log;
        EXPECT_FALSE(ds.Eof());
        ds.Delete();
        EXPECT_TRUE(ds.Eof());
        EXPECT_EQ(ds.GetRecordCount(), 0);
        EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.Delete(); }),
                  "T: Cannot perform this operation on an empty dataset");
    }
}

TEST(DataSet, NextFromTheLastRecordStaysAndSetsEof) {
    TClientDataSet ds("T", memberColumns());
    appendMember(ds, "1");
    appendMember(ds, "2");
    ds.First();
    ds.Next();
    EXPECT_FALSE(ds.Eof());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName("PlayerID").GetAsInteger(), 2);
    ds.Edit(); // edits the last record, not a new one
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
}

// A loaded table of three unchanged members.
class ChangeLog : public ::testing::Test {
protected:
    void SetUp() override {
        TClientDataSet source("T", memberColumns());
        source.SetLogChanges(false);
        for (const char* id : {"1", "2", "3"}) appendMember(source, id);
        ds.loadFromBytes(source.saveToBytes());
        ds.First();
    }
    void moveTo(int id) {
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("PlayerID").GetAsInteger() == id) return;
        FAIL() << "no member " << id;
    }
    void edit(int id, const std::string& surname) {
        moveTo(id);
        ds.Edit();
        ds.FieldByName("Surname").SetAsString(surname);
        ds.First();
    }
    std::vector<int32_t> log() const { return ds.changeLogNumbers(); }

    TClientDataSet ds{"T"};
};

TEST_F(ChangeLog, AppendedRecordIsInserted) {
    appendMember(ds, "4");
    ds.First();
    EXPECT_EQ(log(), (std::vector<int32_t>{4, 0, 4}));
    EXPECT_EQ(rowsOf(ds), "<ROW PlayerID=\"1\"/><ROW PlayerID=\"2\"/><ROW PlayerID=\"3\"/>"
                          "<ROW RowState=\"4\" PlayerID=\"4\"/>");
}

TEST_F(ChangeLog, EditKeepsTheEarlierVersionJustBeforeTheRecord) {
    edit(2, "New");
    EXPECT_EQ(rowsOf(ds), "<ROW PlayerID=\"1\"/><ROW RowState=\"1\" PlayerID=\"2\"/>"
                          "<ROW RowState=\"8\" PlayerID=\"2\" Surname=\"New\"/><ROW PlayerID=\"3\"/>");
    EXPECT_EQ(log(), (std::vector<int32_t>{3, 2, 8}));
    EXPECT_EQ(visibleIds(ds), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ds.GetRecordCount(), 3);

    edit(2, "Newer");
    EXPECT_EQ(log(), (std::vector<int32_t>{3, 2, 8})) << "one entry per modified record";
    edit(1, "First");
    EXPECT_EQ(log(), (std::vector<int32_t>{4, 3, 8, 2, 1, 8}));
}

TEST_F(ChangeLog, DeleteKeepsTheRecordHiddenAsDeleted) {
    moveTo(2);
    ds.Delete();
    EXPECT_EQ(rowsOf(ds), "<ROW PlayerID=\"1\"/><ROW RowState=\"2\" PlayerID=\"2\"/><ROW PlayerID=\"3\"/>");
    EXPECT_EQ(log(), (std::vector<int32_t>{2, 0, 2}));
    EXPECT_EQ(visibleIds(ds), (std::vector<int>{1, 3}));
}

TEST_F(ChangeLog, DeletingAnInsertedRecordRemovesItAndItsEntry) {
    appendMember(ds, "4");
    appendMember(ds, "5");
    moveTo(4);
    ds.Delete();
    EXPECT_EQ(log(), (std::vector<int32_t>{4, 0, 4}));
    EXPECT_EQ(rowsOf(ds), "<ROW PlayerID=\"1\"/><ROW PlayerID=\"2\"/><ROW PlayerID=\"3\"/>"
                          "<ROW RowState=\"4\" PlayerID=\"5\"/>");
}

TEST_F(ChangeLog, EditingAnInsertedRecordKeepsItInserted) {
    appendMember(ds, "4");
    edit(4, "Later");
    EXPECT_EQ(log(), (std::vector<int32_t>{4, 0, 4}));
    EXPECT_EQ(rowsOf(ds).substr(rowsOf(ds).rfind("<ROW")), "<ROW RowState=\"4\" PlayerID=\"4\" Surname=\"Later\"/>");
}

TEST_F(ChangeLog, DeletingAModifiedRecordDeletesItsEarlierVersion) {
    edit(2, "New");
    moveTo(2);
    ds.Delete();
    EXPECT_EQ(rowsOf(ds), "<ROW PlayerID=\"1\"/><ROW RowState=\"2\" PlayerID=\"2\"/><ROW PlayerID=\"3\"/>");
    EXPECT_EQ(log(), (std::vector<int32_t>{2, 0, 2}));
    EXPECT_EQ(ds.FieldByName("PlayerID").GetAsInteger(), 3);
}

TEST_F(ChangeLog, WithTheLogOffChangesLeaveNoTrace) {
    edit(1, "Logged");
    appendMember(ds, "4");
    ds.SetLogChanges(false);
    appendMember(ds, "5");
    edit(3, "Quiet");
    moveTo(1); // modified while logging: its earlier version goes with it
    ds.Delete();
    moveTo(4); // inserted while logging
    ds.Delete();
    moveTo(2);
    ds.Delete();
    EXPECT_EQ(log(), std::vector<int32_t>{});
    EXPECT_EQ(rowsOf(ds), "<ROW PlayerID=\"3\" Surname=\"Quiet\"/><ROW PlayerID=\"5\"/>");
}

TEST_F(ChangeLog, HiddenRowsAndTheLogSurviveASaveAndLoad) {
    edit(2, "New");
    moveTo(3);
    ds.Delete();
    appendMember(ds, "4");
    const std::string bytes = ds.saveToBytes();
    EXPECT_NE(bytes.find("<PARAMS CHANGE_LOG=\"3 2 8 4 0 2 5 0 4\"/>"), std::string::npos) << bytes;
    TClientDataSet back("T");
    back.loadFromBytes(bytes);
    EXPECT_EQ(back.saveToBytes(), bytes);
    EXPECT_EQ(visibleIds(back), (std::vector<int>{1, 2, 4}));
    back.SetLogChanges(false);
    EXPECT_EQ(back.saveToBytes(), bytes) << "a log with entries writes every row";
    back.EmptyDataSet();
    EXPECT_EQ(rowsOf(back), "");
    EXPECT_NE(back.saveToBytes().find("<PARAMS/>"), std::string::npos);
}

TEST(DataSetFilter, CommittedRecordThatFailsTheFilterIsNoLongerVisible) {
    TClientDataSet ds("T", memberColumns());
    for (const char* id : {"1", "2", "3"}) appendMember(ds, id, "Keep");
    ds.SetFilterText("Surname = 'Keep'");
    ds.SetFiltered(true);
    ds.Next();
    ds.Edit();
    ds.FieldByName("Surname").SetAsString("Drop");
    ds.First();
    EXPECT_EQ(visibleIds(ds), (std::vector<int>{1, 3}));
    EXPECT_EQ(ds.GetRecordCount(), 2) << "counts what the filter lets through";
    appendMember(ds, "4", "Drop");
    ds.First();
    EXPECT_EQ(visibleIds(ds), (std::vector<int>{1, 3}));
    ds.SetFiltered(false);
    EXPECT_EQ(ds.GetRecordCount(), 4);
}

TEST(DataSetFilter, TextIsOnlyStoredWhileUnfilteredAndParsedWhenSwitchedOn) {
    TClientDataSet ds("T", memberColumns());
    appendMember(ds, "1");
    appendMember(ds, "2");
    ds.SetFilterText("Nope = 1");
    EXPECT_EQ(ds.Filter(), "Nope = 1");
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.SetFiltered(true); }), "Field 'Nope' not found");
    EXPECT_FALSE(ds.Filtered());

    ds.SetFilterText("PlayerID = 2");
    ds.SetFiltered(true);
    EXPECT_EQ(visibleIds(ds), (std::vector<int>{2}));
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.SetFilterText("Surname = 'abc"); }),
              "Unterminated string constant");
    EXPECT_EQ(ds.Filter(), "PlayerID = 2") << "a bad expression leaves the filter as it was";
    EXPECT_EQ(visibleIds(ds), (std::vector<int>{2}));
    ds.SetFilterText("PlayerID =1");
    EXPECT_EQ(ds.FieldByName("PlayerID").GetAsInteger(), 1) << "moved to the first passing record";
}

TEST(DataSetFilter, LoadKeepsTheFilterAndAppliesIt) {
    TClientDataSet source("T", memberColumns());
    for (const char* id : {"1", "2", "3"}) appendMember(source, id);
    const std::string bytes = source.saveToBytes();

    TClientDataSet ds("T", memberColumns());
    ds.SetFilterText("PlayerID = 3");
    ds.SetFiltered(true);
    ds.Append();
    ds.FieldByName("PlayerID").SetAsString("3");
    ds.SetLogChanges(false);
    ds.Append();
    ds.FieldByName("PlayerID").SetAsString("3"); // pending: the load drops it
    ds.loadFromBytes(bytes);
    EXPECT_TRUE(ds.Filtered());
    EXPECT_TRUE(ds.LogChanges()) << "on again after a load";
    EXPECT_EQ(ds.FieldByName("PlayerID").GetAsInteger(), 3);
    EXPECT_EQ(ds.GetRecordCount(), 1);
    ds.SetFiltered(false);
    EXPECT_EQ(ds.GetRecordCount(), 3);
}

TEST(DataSetFilter, LoadOfAFileWithoutTheFiltersColumnOpensAndSaysWhy) {
    TClientDataSet ds("T", memberColumns());
    ds.SetFilterText("PlayerID = 3");
    ds.SetFiltered(true);
    EXPECT_EQ(messageOf<EDatabaseError>([&] {
                  ds.loadFromBytes("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/>"
                                   "</FIELDS></METADATA><ROWDATA><ROW N=\"1\"/></ROWDATA></DATAPACKET>");
              }),
              "Field 'PlayerID' not found");
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.Eof());
    ds.SetFiltered(false);
    EXPECT_EQ(ds.GetRecordCount(), 1);
}

TEST(DataSet, FieldReferencesStayGoodAcrossLoads) {
    TClientDataSet ds("T", memberColumns());
    TField& surname = ds.FieldByName("Surname");
    TClientDataSet other("T", {{"SURNAME", FieldKind::Text, 20}, {"PlayerID", FieldKind::Integer, 0}});
    appendMember(other, "5", "Smith");
    ds.loadFromBytes(other.saveToBytes());
    ds.First();
    EXPECT_EQ(&surname, &ds.FieldByName("Surname"));
    EXPECT_EQ(surname.GetAsString(), "Smith");
    EXPECT_EQ(surname.FieldName(), "SURNAME");
    EXPECT_EQ(ds.FieldByName("playerid").GetAsInteger(), 5);
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.FieldByName("GivenName"); }), "T: Field 'GivenName' not found");
}

// ---- closed tables ----

TEST(DataSetClosed, AFailedLoadClosesTheTableUntilAGoodLoad) {
    TClientDataSet ds("CurrentGameState", memberColumns());
    EXPECT_THROW(ds.loadFromBytes("not a packet"), EDBClient);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.State(), TDataSetState::dsInactive);
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_TRUE(ds.Eof());

    const std::string closed = "CurrentGameState: Cannot perform this operation on a closed dataset";
    using Operation = void (*)(TClientDataSet&);
    const std::pair<const char*, Operation> refused[] = {
        {"First", [](TClientDataSet& t) { t.First(); }},
        {"Next", [](TClientDataSet& t) { t.Next(); }},
        {"Append", [](TClientDataSet& t) { t.Append(); }},
        {"Edit", [](TClientDataSet& t) { t.Edit(); }},
        {"Delete", [](TClientDataSet& t) { t.Delete(); }},
        {"GetRecordCount", [](TClientDataSet& t) { t.GetRecordCount(); }},
        {"FieldByName", [](TClientDataSet& t) { t.FieldByName("PlayerID"); }},
        {"SetFilterText", [](TClientDataSet& t) { t.SetFilterText("PlayerID = 1"); }},
        {"SetFiltered", [](TClientDataSet& t) { t.SetFiltered(true); }},
    };
    for (const auto& [name, operation] : refused)
        EXPECT_EQ(messageOf<EDatabaseError>([&] { operation(ds); }), closed) << name;

    // The two steps callers run before a load do nothing, so the load can
    // open the table again.
    EXPECT_NO_THROW(ds.SetLogChanges(false));
    EXPECT_NO_THROW(ds.EmptyDataSet());
    EXPECT_EQ(ds.saveToBytes(), "");

    TClientDataSet good("X", memberColumns());
    appendMember(good, "8");
    ds.loadFromBytes(good.saveToBytes());
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(visibleIds(ds), (std::vector<int>{8}));
}

TEST(DataSetClosed, FieldHeldFromBeforeAFailedLoadReportsTheClosedTable) {
    TClientDataSet ds("T", memberColumns());
    TField& id = ds.FieldByName("PlayerID");
    EXPECT_THROW(ds.loadFromBytes(""), EDatabaseError);
    EXPECT_EQ(messageOf<EDatabaseError>([&] { id.GetAsString(); }),
              "T: Cannot perform this operation on a closed dataset");
}

// ---- files ----

class DataSetFile : public TempFolder {};

TEST_F(DataSetFile, SaveWritesThePacketAndLoadReadsItBack) {
    TClientDataSet ds("T", memberColumns());
    ds.SetLogChanges(false);
    appendMember(ds, "1", "Smith");
    const std::string target = path("PlayerList.xml");
    ds.SaveToFile(target, dfXML);
    EXPECT_EQ(readFile(target), ds.saveToBytes());

    TClientDataSet back("T");
    back.LoadFromFile(target);
    EXPECT_EQ(visibleIds(back), (std::vector<int>{1}));
}

TEST_F(DataSetFile, ProgramPathsAreMappedAndShownAsGiven) {
    fs::create_directory(folder_ / "export");
    TClientDataSet ds("T", memberColumns());
    appendMember(ds, "3");
    const std::string programPath = folder_.string() + "\\Export\\\\NewPlayers.xml";
    ds.SaveToFile(programPath);
    EXPECT_TRUE(fs::exists(folder_ / "export" / "NewPlayers.xml"));
    TClientDataSet back("T");
    back.LoadFromFile(programPath);
    EXPECT_EQ(visibleIds(back), (std::vector<int>{3}));

    const std::string missing = folder_.string() + "\\Export\\Missing.xml";
    EXPECT_EQ(messageOf<EFOpenError>([&] { back.LoadFromFile(missing); }),
              "Cannot open file \"" + folder_.string() + "/export/Missing.xml\". No such file or directory");
    EXPECT_FALSE(back.Active());
}

TEST_F(DataSetFile, EmptyFileIsMissingDataPacketAndClosesTheTable) {
    writeFile(folder_ / "Empty.xml", "");
    TClientDataSet ds("PlayerListDataSet", memberColumns());
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.LoadFromFile(path("Empty.xml")); }),
              "PlayerListDataSet: Missing data provider or data packet");
    EXPECT_FALSE(ds.Active());
}

TEST_F(DataSetFile, ALoadAfterAFailedLoadOpensTheTableAgain) {
    TClientDataSet good("T", memberColumns());
    appendMember(good, "4");
    good.SaveToFile(path("good.xml"));
    writeFile(folder_ / "bad.xml", "garbage");

    TClientDataSet ds("CurrentGameState", memberColumns());
    for (const char* failing : {"missing.xml", "bad.xml"}) {
        EXPECT_THROW(ds.LoadFromFile(path(failing)), Exception) << failing;
        EXPECT_FALSE(ds.Active());
        // What the program's load steps do: log off, empty, load.
        ds.SetLogChanges(false);
        ds.EmptyDataSet();
        ds.LoadFromFile(path("good.xml"));
        ds.First();
        EXPECT_EQ(visibleIds(ds), (std::vector<int>{4})) << failing;
    }
}

TEST_F(DataSetFile, SaveOfAClosedTableWritesNothing) {
    TClientDataSet ds("T", memberColumns());
    EXPECT_THROW(ds.LoadFromFile(path("missing.xml")), EFOpenError);
    writeFile(folder_ / "kept.xml", "old");
    EXPECT_NO_THROW(ds.SaveToFile(path("kept.xml")));
    EXPECT_NO_THROW(ds.SaveToFile(path("new.xml")));
    EXPECT_EQ(readFile(folder_ / "kept.xml"), "old");
    EXPECT_FALSE(fs::exists(folder_ / "new.xml"));
}

TEST_F(DataSetFile, ReadOnlyTargetFailsAndKeepsItsBytes) {
    const std::string target = path("Weblogin.xml");
    writeFile(target, "previous content");
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TClientDataSet ds("UserDataSet", {{"User", FieldKind::Text, 50}});
    ds.Append();
    ds.FieldByName("User").SetAsString("bob");
    EXPECT_EQ(messageOf<EFCreateError>([&] { ds.SaveToFile(target); }),
              "Cannot create file \"" + target + "\". Permission denied");
    EXPECT_EQ(readFile(target), "previous content");
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse) << "the pending record was committed first";
    EXPECT_EQ(ds.GetRecordCount(), 1);
}

TEST_F(DataSetFile, AWriteThatFailsHalfWayLeavesTheOldFile) {
    const std::string target = path("CurrentGameState.xml");
    writeFile(target, "previous content");
    setRawWriterForTests([](int fd, std::string_view bytes) {
        (void)!::write(fd, bytes.data(), bytes.size() / 2);
        return ENOSPC;
    });
    TClientDataSet ds("CurrentGameState", memberColumns());
    appendMember(ds, "1");
    EXPECT_THROW(ds.SaveToFile(target), EFCreateError);
    EXPECT_EQ(readFile(target), "previous content");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(DataSetFile, OnlyTheXmlFormatIsWritten) {
    TClientDataSet ds("T", memberColumns());
    EXPECT_THROW(ds.SaveToFile(path("x.bin"), dfBinary), EDatabaseError);
    EXPECT_FALSE(fs::exists(folder_ / "x.bin"));
}

} // namespace
