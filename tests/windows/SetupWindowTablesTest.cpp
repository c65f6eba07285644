// The blinds and breaks tables of the set-up window: their files, the rows
// kept beyond the visible grid, the starting-level list and the file dialogs.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>

#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "data/ClientDataSet.h"
#include "platform/Boxes.h"
#include "platform/FileDialogs.h"
#include "platform/StringGrid.h"
#include "tests/support/AppDirFixture.h"

namespace fs = std::filesystem;

namespace {

const std::string LoadFailed = "Error while loading file!";

using Rows = std::vector<std::vector<std::string>>;

const std::vector<FieldDef> BlindsColumns{
    {"Small Blind", FieldKind::Integer}, {"Big Blind", FieldKind::Integer}, {"Ante", FieldKind::Integer},
    {"Blinds Length", FieldKind::Integer}, {"Is a Break", FieldKind::Boolean}};
const std::vector<FieldDef> BreaksColumns{{"When", FieldKind::Integer}, {"Duration", FieldKind::Integer}};

// A table file written by the table itself; "" leaves a value null.
void writeTable(const std::string& file, const std::vector<FieldDef>& columns, const Rows& rows)
{
    TClientDataSet table("Test", columns);
    table.SetLogChanges(false);
    for (const auto& row : rows) {
        table.Append();
        for (size_t col = 0; col < row.size(); ++col)
            if (!row[col].empty())
                table.Fields(int(col)).SetAsString(row[col]);
    }
    table.SaveToFile(file);
}

Rows readTable(const std::string& file)
{
    TClientDataSet table("Test");
    table.LoadFromFile(file);
    Rows rows;
    for (table.First(); !table.Eof(); table.Next()) {
        rows.emplace_back();
        for (int col = 0; col < table.FieldCount(); ++col)
            rows.back().push_back(table.Fields(col).GetAsString());
    }
    return rows;
}

// Level n: n*100 / n*200, ante n, n minutes.
Rows levels(int count)
{
    Rows rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back({std::to_string(n * 100), std::to_string(n * 200), std::to_string(n), std::to_string(n), ""});
    return rows;
}

std::vector<std::string> rowOf(const StringGrid* grid, int row)
{
    std::vector<std::string> cells;
    for (int col = 0; col < grid->ColCount(); ++col)
        cells.push_back(grid->Cells(col, row));
    return cells;
}

void setRow(StringGrid* grid, int row, const std::vector<std::string>& cells)
{
    for (int col = 0; col < int(cells.size()); ++col)
        grid->SetCells(col, row, cells[col]);
}

std::vector<std::string> itemsOf(const QComboBox* combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}

// The first and last columns of the image that hold dark pixels; {-1, -1} for none.
std::pair<int, int> inkColumns(const QImage& image)
{
    std::pair<int, int> span{-1, -1};
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (span.first < 0)
                    span.first = x;
                span.second = x;
                break;
            }
    return span;
}

// How wide the text's ink is when drawn whole in the edit's font and colours.
int wholeInkWidth(const QLineEdit* edit, const QString& text)
{
    const QFontMetrics metrics(edit->font());
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 4, QImage::Format_RGB32);
    image.fill(edit->palette().color(QPalette::Base));
    QPainter painter(&image);
    painter.setFont(edit->font());
    painter.setPen(edit->palette().color(QPalette::Text));
    painter.drawText(10, 2 + metrics.ascent(), text);
    painter.end();
    const auto [first, last] = inkColumns(image);
    return last - first + 1;
}

class StartFormTables : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        shippedBlinds = readFile(path("DefaultBlinds.xml"));
        shippedBreaks = readFile(path("DefaultBreaks.xml"));
        createForms();
        blinds = StartForm->BlindsGrid;
        breaks = StartForm->BreaksGrid;
        BoxScript::clear();
    }
    std::string program(const std::string& relative) const { return Form1->AppDir + "\\" + relative; }
    void emptyBlinds()
    {
        for (int row = 1; row < blinds->StoredRowCount(); ++row)
            setRow(blinds, row, {"", "", "", ""});
    }
    std::string shippedBlinds, shippedBreaks;
    StringGrid* blinds = nullptr;
    StringGrid* breaks = nullptr;
};

} // namespace

TEST_F(StartFormTables, DefaultTablesAreLoadedAndSetAsDefaultWritesThemBackByteForByte)
{
    EXPECT_EQ(rowOf(blinds, 0), (std::vector<std::string>{"Small Blind", "Big Blind", "Ante", "Length (mins)"}));
    EXPECT_EQ(rowOf(breaks, 0), (std::vector<std::string>{"When(mins)", "Duration(mins)"}));
    EXPECT_EQ(rowOf(blinds, 1), (std::vector<std::string>{"25", "50", "0", "15"}));
    EXPECT_EQ(rowOf(breaks, 1), (std::vector<std::string>{"90", "15"}));
    const Rows file = readTable(path("DefaultBlinds.xml"));
    ASSERT_GE(file.size(), 20u);
    const std::vector<std::string> entries = itemsOf(StartForm->StartingBlinds);
    ASSERT_EQ(entries.size(), file.size() + 1);
    EXPECT_EQ(entries[0], "Auto");
    EXPECT_EQ(entries[1], "25/50+0");
    for (size_t level = 0; level < file.size(); ++level)
        EXPECT_EQ(entries[level + 1], file[level][0] + "/" + file[level][1] + "+" + file[level][2]);
    EXPECT_NE(std::find_if(file.begin(), file.end(), [](const auto& row) { return row[2] != "0"; }), file.begin());

    StartForm->BtnSetAsDefaultBlindsClick(StartForm);
    StartForm->BtnSetAsDefaultBreaksClick(StartForm);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(readFile(path("DefaultBlinds.xml")), shippedBlinds);
    EXPECT_EQ(readFile(path("DefaultBreaks.xml")), shippedBreaks);
}

TEST_F(StartFormTables, EmptyMiddleRowIsLeftOutOfTheListAndTheSave)
{
    emptyBlinds();
    setRow(blinds, 1, {"25", "50", "0", "15"});
    setRow(blinds, 2, {"50", "100", "0", "15"});
    setRow(blinds, 4, {"100", "200", "25", "0"});
    setRow(blinds, 5, {"200", "400", "50", "-5"});
    StartForm->RefreshStartingBlinds();
    EXPECT_EQ(itemsOf(StartForm->StartingBlinds),
              (std::vector<std::string>{"Auto", "25/50+0", "50/100+0", "100/200+25", "200/400+50"}));
    // Entry 3 names row 4.
    EXPECT_EQ(StartForm->StartingLevelRow(3), 4);
    EXPECT_EQ(StartForm->StartingLevelRow(1), 1);
    EXPECT_EQ(StartForm->StartingLevelRow(4), 5);
    EXPECT_EQ(StartForm->StartingLevelRow(0), 0);
    EXPECT_EQ(StartForm->StartingLevelRow(-1), -1);

    StartForm->SaveBlindsFile(program("Gap.xml"));
    EXPECT_EQ(readFile(path("Gap.xml")),
              "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD fieldname=\"Small Blind\" attrname=\"Small_Blind\" fieldtype=\"i4\"/>"
              "<FIELD fieldname=\"Big Blind\" attrname=\"Big_Blind\" fieldtype=\"i4\"/>"
              "<FIELD attrname=\"Ante\" fieldtype=\"i4\"/>"
              "<FIELD fieldname=\"Blinds Length\" attrname=\"Blinds_Length\" fieldtype=\"i4\"/>"
              "<FIELD fieldname=\"Is a Break\" attrname=\"Is_a_Break\" fieldtype=\"boolean\"/></FIELDS>"
              "<PARAMS CHANGE_LOG=\"1 0 4 2 0 4 3 0 4 4 0 4\"/></METADATA><ROWDATA>"
              "<ROW RowState=\"4\" Small_Blind=\"25\" Big_Blind=\"50\" Ante=\"0\" Blinds_Length=\"15\"/>"
              "<ROW RowState=\"4\" Small_Blind=\"50\" Big_Blind=\"100\" Ante=\"0\" Blinds_Length=\"15\"/>"
              "<ROW RowState=\"4\" Small_Blind=\"100\" Big_Blind=\"200\" Ante=\"25\" Blinds_Length=\"0\"/>"
              "<ROW RowState=\"4\" Small_Blind=\"200\" Big_Blind=\"400\" Ante=\"50\" Blinds_Length=\"-5\"/>"
              "</ROWDATA></DATAPACKET>");
    // After a reload the gap is closed.
    StartForm->LoadBlindsFile(program("Gap.xml"));
    EXPECT_EQ(rowOf(blinds, 3), (std::vector<std::string>{"100", "200", "25", "0"}));
    EXPECT_EQ(rowOf(blinds, 5), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(StartFormTables, CellsAreWholeNumbersAsTheIntegerConversionReadsThem)
{
    const struct { const char* cell; const char* saved; } cases[] = {
        {" 100", "100"}, {"$64", "100"}, {"0x10", "16"}, {"x1F", "31"}, {"-5", "-5"}, {"+7", "7"},
        {"12abc", nullptr}, {"abc", nullptr}, {"", nullptr}, {"1 ", nullptr}, {"2147483648", nullptr},
        {"99999999999999999999999999999999", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        emptyBlinds();
        setRow(blinds, 1, {"10", "20", "0", "15"});
        setRow(blinds, 2, {"10", c.cell, "0", "15"});
        StartForm->RefreshStartingBlinds();
        const std::vector<std::string> entries = itemsOf(StartForm->StartingBlinds);
        if (c.saved)
            EXPECT_EQ(entries.back(), std::string("10/") + c.cell + "+0");  // as typed
        else
            EXPECT_EQ(entries.size(), 2u);

        StartForm->SaveBlindsFile(program("Cells.xml"));
        const Rows saved = readTable(path("Cells.xml"));
        ASSERT_EQ(saved.size(), c.saved ? 2u : 1u);
        StartForm->LoadBlindsFile(program("Cells.xml"));
        if (c.saved) {
            EXPECT_EQ(saved[1][1], c.saved);
            EXPECT_EQ(blinds->Cells(1, 2), c.saved);
            EXPECT_EQ(saved[1][4], "");  // "Is a Break" stays null
        }
    }
    // A very long text is no number and harms nothing.
    emptyBlinds();
    setRow(blinds, 1, {std::string(200000, '9'), "20", "0", "15"});
    StartForm->RefreshStartingBlinds();
    EXPECT_EQ(itemsOf(StartForm->StartingBlinds), std::vector<std::string>{"Auto"});
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(StartFormTables, ShorterFileClearsEveryRowAnEarlierLoadOrEditFilled)
{
    writeTable(path("Twenty.xml"), BlindsColumns, levels(20));
    writeTable(path("Ten.xml"), BlindsColumns, levels(10));
    writeTable(path("Sixty.xml"), BlindsColumns, levels(60));
    StartForm->LoadBlindsFile(program("Twenty.xml"));
    StartForm->LoadBlindsFile(program("Ten.xml"));
    EXPECT_EQ(rowOf(blinds, 10), (std::vector<std::string>{"1000", "2000", "10", "10"}));
    for (int row = 11; row <= 20; ++row)
        EXPECT_EQ(rowOf(blinds, row), (std::vector<std::string>{"", "", "", ""})) << row;

    // Rows past the 50 that loads and saves walk are cleared too.
    StartForm->LoadBlindsFile(program("Sixty.xml"));
    EXPECT_EQ(blinds->Cells(0, 60), "6000");
    StartForm->SaveBlindsFile(program("Saved.xml"));
    EXPECT_EQ(readTable(path("Saved.xml")).size(), 50u);
    blinds->SetCells(3, 70, "edited");
    StartForm->LoadBlindsFile(program("Ten.xml"));
    for (int row : {11, 50, 51, 60, 70})
        EXPECT_EQ(rowOf(blinds, row), (std::vector<std::string>{"", "", "", ""})) << row;
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(StartFormTables, FortyLevelsAreHeldBeyondTheVisibleRowsAndAllSaved)
{
    writeTable(path("Forty.xml"), BlindsColumns, levels(40));
    StartForm->LoadBlindsFile(program("Forty.xml"));
    StartForm->RefreshStartingBlinds();
    EXPECT_EQ(blinds->RowCount(), 30);
    EXPECT_EQ(blinds->QTableWidget::rowCount(), 29);  // rows 1 to 29 on screen
    EXPECT_EQ(blinds->item(28, 0)->text(), "2900");
    EXPECT_EQ(rowOf(blinds, 35), (std::vector<std::string>{"3500", "7000", "35", "35"}));
    EXPECT_EQ(StartForm->StartingBlinds->count(), 41);
    EXPECT_EQ(StartForm->StartingBlinds->itemText(40), "4000/8000+40");

    StartForm->SaveBlindsFile(program("Saved.xml"));
    const Rows saved = readTable(path("Saved.xml"));
    ASSERT_EQ(saved.size(), 40u);
    EXPECT_EQ(saved[39][0], "4000");
}

TEST_F(StartFormTables, BlindsFileWithoutTheFiveTypedColumnsIsRefusedAndLaterLoadsAndSavesWork)
{
    const std::vector<std::string> before = rowOf(blinds, 1);
    auto without = [](const char* name) {
        std::vector<FieldDef> columns;
        for (const FieldDef& c : BlindsColumns)
            if (c.name != name)
                columns.push_back(c);
        return columns;
    };
    auto retyped = [](const char* name, FieldKind kind) {
        std::vector<FieldDef> columns = BlindsColumns;
        for (FieldDef& c : columns)
            if (c.name == name)
                c = {name, kind, kind == FieldKind::Text ? 20 : 0};
        return columns;
    };
    const struct { const char* what; std::vector<FieldDef> columns; } cases[] = {
        {"no Ante", without("Ante")},
        {"no Is a Break", without("Is a Break")},
        {"Is a Break as integer", retyped("Is a Break", FieldKind::Integer)},
        {"Small Blind as text", retyped("Small Blind", FieldKind::Text)},
        {"Blinds Length as boolean", retyped("Blinds Length", FieldKind::Boolean)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> row;
        for (const FieldDef& column : c.columns)
            row.push_back(column.kind == FieldKind::Boolean ? "True" : "1");
        const Rows rows(3, row);
        writeTable(path("Bad.xml"), c.columns, rows);
        BoxScript::clear();
        StartForm->LoadBlindsFile(program("Bad.xml"));
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{LoadFailed});
        EXPECT_EQ(rowOf(blinds, 1), before);
        EXPECT_EQ(blinds->Cells(0, 2), "50");
    }
    // A file that cannot be read at all, then a good load and a save.
    BoxScript::clear();
    StartForm->LoadBlindsFile(program("Missing.xml"));
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{LoadFailed});
    StartForm->SaveBlindsFile(program("AfterFailure.xml"));
    EXPECT_EQ(readFile(path("AfterFailure.xml")), shippedBlinds);
    writeTable(path("Ten.xml"), BlindsColumns, levels(10));
    StartForm->LoadBlindsFile(program("Ten.xml"));
    EXPECT_EQ(blinds->Cells(0, 1), "100");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{LoadFailed});
}

TEST_F(StartFormTables, BreaksFileWithoutDurationKeepsWhatWasCopiedAndLaterSavesCanBeLoaded)
{
    writeTable(path("WhenOnly.xml"), {{"When", FieldKind::Integer}}, {{"60"}, {"70"}});
    StartForm->LoadBreaksFile(program("WhenOnly.xml"));
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{LoadFailed});
    EXPECT_EQ(rowOf(breaks, 1), (std::vector<std::string>{"60", ""}));
    EXPECT_EQ(rowOf(breaks, 2), (std::vector<std::string>{"", ""}));

    breaks->SetCells(1, 1, "10");
    breaks->SetCells(0, 2, "45");
    breaks->SetCells(1, 2, "5");
    StartForm->BtnSetAsDefaultBreaksClick(StartForm);
    BoxScript::clear();
    StartForm->LoadBreaksFile(program("DefaultBreaks.xml"));
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(readTable(path("DefaultBreaks.xml")), (Rows{{"60", "10"}, {"45", "5"}}));

    // After a file that cannot be read, the next load works.
    StartForm->LoadBreaksFile(program("Missing.xml"));
    writeTable(path("Breaks.xml"), BreaksColumns, {{"120", "20"}});
    StartForm->LoadBreaksFile(program("Breaks.xml"));
    EXPECT_EQ(rowOf(breaks, 1), (std::vector<std::string>{"120", "20"}));
    EXPECT_EQ(rowOf(breaks, 2), (std::vector<std::string>{"", ""}));
}

TEST_F(StartFormTables, BreaksSaveKeepsTheColumnsOfTheFileLastLoaded)
{
    writeTable(path("Text.xml"), {{"When", FieldKind::Text, 10}, {"Duration", FieldKind::Text, 10}, {"Note", FieldKind::Text, 10}},
               {{"30", "5", "first"}});
    StartForm->LoadBreaksFile(program("Text.xml"));
    breaks->SetCells(0, 2, "abc");  // left out without a word
    breaks->SetCells(1, 2, "5");
    StartForm->SaveBreaksFile(program("Saved.xml"));
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    const std::string saved = readFile(path("Saved.xml"));
    EXPECT_NE(saved.find("<FIELD attrname=\"When\" fieldtype=\"string\" WIDTH=\"10\"/>"), std::string::npos);
    EXPECT_NE(saved.find("<FIELD attrname=\"Note\""), std::string::npos);
    EXPECT_EQ(readTable(path("Saved.xml")), (Rows{{"30", "5", ""}}));
}

TEST_F(StartFormTables, SaveToFileProposesMyBlindsAndAddsTheExtension)
{
    FileDialogScript::answer(path("BlindsFiles/Tuesday"));
    FileDialogScript::answer(std::nullopt);
    StartForm->BtnSaveToFileClick(StartForm);
    ASSERT_EQ(FileDialogScript::shown().size(), 1u);
    const ShownFileDialog& dialog = FileDialogScript::shown()[0];
    EXPECT_EQ(dialog.kind, FileDialogKind::Save);
    EXPECT_EQ(dialog.fileName, "MyBlinds.xml");
    EXPECT_EQ(dialog.initialDir, program("BlindsFiles"));
    EXPECT_EQ(dialog.defaultExt, "xml");
    EXPECT_EQ(readFile(path("BlindsFiles/Tuesday.xml")), shippedBlinds);
    EXPECT_FALSE(fs::exists(path("BlindsFiles/Tuesday")));

    // Cancel writes nothing.
    const auto filesBefore = std::distance(fs::directory_iterator(path("BlindsFiles")), fs::directory_iterator());
    StartForm->BtnSaveToFileClick(StartForm);
    EXPECT_EQ(std::distance(fs::directory_iterator(path("BlindsFiles")), fs::directory_iterator()), filesBefore);

    // A folder that is not there: the short message.
    FileDialogScript::answer(path("NoSuchFolder/x.xml"));
    StartForm->BtnSaveToFileClick(StartForm);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Could not save file!"});
}

TEST_F(StartFormTables, LoadFromFileLoadsTheChosenFileAndRebuildsTheList)
{
    const std::vector<std::string> before = itemsOf(StartForm->StartingBlinds);
    StartForm->BtnLoadFromFileClick(StartForm);  // cancelled
    ASSERT_EQ(FileDialogScript::shown().size(), 1u);
    const ShownFileDialog& dialog = FileDialogScript::shown()[0];
    EXPECT_EQ(dialog.kind, FileDialogKind::Open);
    EXPECT_EQ(dialog.fileName, "");
    EXPECT_EQ(dialog.initialDir, program("BlindsFiles"));
    EXPECT_EQ(dialog.filter, "xml");
    EXPECT_EQ(itemsOf(StartForm->StartingBlinds), before);

    writeTable(path("BlindsFiles/Three.xml"), BlindsColumns, levels(3));
    FileDialogScript::answer(path("BlindsFiles/Three.xml"));
    StartForm->StartingBlinds->setCurrentIndex(7);
    StartForm->BtnLoadFromFileClick(StartForm);
    EXPECT_EQ(itemsOf(StartForm->StartingBlinds),
              (std::vector<std::string>{"Auto", "100/200+1", "200/400+2", "300/600+3"}));
    EXPECT_EQ(StartForm->StartingBlinds->currentIndex(), 1);

    // The sample that comes with the program loads without a word.
    std::vector<std::string> samples;
    for (const auto& entry : fs::directory_iterator(path("BlindsFiles")))
        if (entry.path().extension() == ".xml" && entry.path().filename() != "Three.xml")
            samples.push_back(entry.path().string());
    ASSERT_FALSE(samples.empty());
    FileDialogScript::answer(samples[0]);
    StartForm->BtnLoadFromFileClick(StartForm);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_GT(StartForm->StartingBlinds->count(), 10);
}

TEST_F(StartFormTables, StartingLevelSelectionSurvivesARebuildWhileItStillNamesAnEntry)
{
    emptyBlinds();
    for (int row = 1; row <= 12; ++row)
        setRow(blinds, row, {std::to_string(row), std::to_string(2 * row), "0", "10"});
    StartForm->RefreshStartingBlinds();
    ASSERT_EQ(StartForm->StartingBlinds->count(), 13);

    const struct { int selected; int after; } cases[] = {{5, 5}, {12, 1}, {0, 0}, {-1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        blinds->SetCells(3, 7, "10");
        StartForm->RefreshStartingBlinds();
        StartForm->StartingBlinds->setCurrentIndex(c.selected);
        blinds->SetCells(3, 7, "");  // one row fewer: 12 entries
        StartForm->RefreshStartingBlinds();
        EXPECT_EQ(StartForm->StartingBlinds->count(), 12);
        EXPECT_EQ(StartForm->StartingBlinds->currentIndex(), c.after);
    }
    // Entries past the invalid row name the row after it.
    EXPECT_EQ(StartForm->StartingLevelRow(6), 6);
    EXPECT_EQ(StartForm->StartingLevelRow(7), 8);
    EXPECT_EQ(StartForm->StartingLevelRow(11), 12);

    // No valid row at all: "Auto" alone, nothing selected.
    StartForm->StartingBlinds->setCurrentIndex(3);
    emptyBlinds();
    StartForm->RefreshStartingBlinds();
    EXPECT_EQ(itemsOf(StartForm->StartingBlinds), std::vector<std::string>{"Auto"});
    EXPECT_EQ(StartForm->StartingBlinds->currentIndex(), -1);
}

TEST_F(StartFormTables, ProgramWritesAndLoadsFireNoEditEvent)
{
    QSignalSpy edits(blinds, &StringGrid::SetEditText);
    blinds->SetCells(0, 1, "1");
    StartForm->LoadBlindsFile(program("DefaultBlinds.xml"));
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(StartForm->StartingBlinds->itemText(1), "25/50+0");  // not rebuilt by the writes
}

TEST_F(StartFormTables, ChosenStartingLevelReadsWholeInTheClosedBox)
{
    // The default levels, then the widest a club's table goes.
    const int widest = StartForm->StartingBlinds->count();
    setRow(blinds, widest, {"25000", "50000", "5000", "15"});
    StartForm->RefreshStartingBlinds();
    ASSERT_EQ(StartForm->StartingBlinds->itemText(widest), "25000/50000+5000");

    StartForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(StartForm));
    QLineEdit* edit = StartForm->StartingBlinds->lineEdit();
    ASSERT_FALSE(edit->hasFocus());  // no text cursor in the picture
    for (int entry = 0; entry < StartForm->StartingBlinds->count(); ++entry) {
        const QString text = StartForm->StartingBlinds->itemText(entry);
        SCOPED_TRACE(text.toStdString());
        StartForm->StartingBlinds->setCurrentIndex(entry);
        const auto [first, last] = inkColumns(edit->grab().toImage());
        ASSERT_GE(first, 0);
        EXPECT_NEAR(last - first + 1, wholeInkWidth(edit, text), 1);
    }
    // The label beside the box still reads whole.
    const QLabel* label = StartForm->StartingBlindsLbl;
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    for (const QString& word : label->text().split(' '))
        EXPECT_LE(label->fontMetrics().horizontalAdvance(word), label->contentsRect().width()) << word.toStdString();
}
