// The prize table of the results window: the rebuild, the running total, the
// prizes file written when the table loses the focus, its messages.
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "members/EventFiles.h"
#include "platform/PictureButton.h"
#include "platform/StringGrid.h"
#include "tests/windows/ResultsWindowFixture.h"

namespace {

const char* const NotWholeNumbers = "Error! Prize Values can only be Integers. It is possible you have entered a $ "
                                    "sign or text for a Prize Value...";

class PrizeTable : public ResultsEvent {
protected:
    void SetUp() override
    {
        ResultsEvent::SetUp();
        setUpEvent(12, "- - - - 12");
    }

    StringGrid* grid() const { return ResultsForm->PrizeGrid; }

    // Types text into a cell through the grid's in-place editor, as the operator does.
    void type(int row, int col, const std::string& text) { typeText(row, col, QString::fromLatin1(text.c_str())); }
    void typeText(int row, int col, const QString& text)
    {
        grid()->setCurrentCell(row - 1, col);
        grid()->editItem(grid()->item(row - 1, col));
        // Editors closed before wait for their deletion; the one of this cell is shown.
        QLineEdit* editor = nullptr;
        for (QLineEdit* open : grid()->viewport()->findChildren<QLineEdit*>())
            if (!open->isHidden() && open->property("gridRow").toInt() == row &&
                open->property("gridCol").toInt() == col)
                editor = open;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            for (const QChar letter : text) // QTest has keys for ASCII only
                if (letter.unicode() < 0x80)
                    QTest::keyClick(editor, letter.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    }

    void setStoredPrizes(const std::vector<std::string>& rows)
    {
        Form1->RegisteredPrizesDataSet.loadFromBytes(packetOf(
            "<FIELD attrname=\"FinishPos\" fieldtype=\"i4\"/><FIELD attrname=\"PrizeValue\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"Description\" fieldtype=\"string\" WIDTH=\"50\"/>",
            rows));
        Form1->RegisteredPrizesDataSet.SetLogChanges(false);
        ResultsForm->FormShow();
        BoxScript::clear();
    }

    // "position value description" of each stored record, in table order.
    static std::string prizesOf(TClientDataSet& prizes)
    {
        std::string out;
        for (prizes.First(); !prizes.Eof(); prizes.Next())
            out += (out.empty() ? "" : "; ") + prizes.FieldByName("FinishPos").GetAsString() + " " +
                   prizes.FieldByName("PrizeValue").GetAsString() + " " +
                   prizes.FieldByName("Description").GetAsString();
        return out;
    }
    std::string prizesInFile() const
    {
        TClientDataSet saved("saved");
        saved.LoadFromFile(prizesPath());
        return prizesOf(saved);
    }
    std::string total() const { return ResultsForm->TotalPaidOut->text().toStdString(); }
};

} // namespace

TEST(PrizesFile, IsNamedAfterTheRegistrationFile)
{
    EXPECT_EQ(prizesFileFor("/app", "/app\\Export\\RegisteredPlayers(2010-10-31).xml"),
              "/app\\Export\\EventPrizes\\RegisteredPrizes(2010-10-31).xml");
    EXPECT_EQ(prizesFileFor("/app", "/app\\Export\\RegisteredPlayers(2010-10-31)-2.xml"),
              "/app\\Export\\EventPrizes\\RegisteredPrizes(2010-10-31)-2.xml");
    // A file chosen in a dialog: the text after the first "RegisteredPlayers".
    EXPECT_EQ(prizesFileFor("/app", "/home/op/RegisteredPlayers(2010-05-18)-1.xml"),
              "/app\\Export\\EventPrizes\\RegisteredPrizes(2010-05-18)-1.xml");
    // A folder of the path cannot steer the name.
    EXPECT_EQ(prizesFileFor("/RegisteredPlayers", "/RegisteredPlayers\\Export\\x.xml"), "");
    EXPECT_EQ(prizesFileFor("/app", "/app"), "");
    EXPECT_FALSE(hasRegistrationName("/app"));
    EXPECT_TRUE(hasRegistrationName("/app\\Export\\RegisteredPlayers(2010-10-31).xml"));
}

TEST_F(PrizeTable, RebuildWithoutPrizesShowsZerosAndTheSymbol)
{
    EXPECT_EQ(grid()->Cells(0, 0), "Position");
    EXPECT_EQ(grid()->Cells(1, 0), "Prize Value");
    EXPECT_EQ(grid()->Cells(2, 0), "Prize Description");
    for (int row = 1; row <= 99; ++row) {
        EXPECT_EQ(grid()->Cells(0, row), std::to_string(row));
        EXPECT_EQ(grid()->Cells(1, row), "0");
        EXPECT_EQ(grid()->Cells(2, row), "");
    }
    EXPECT_EQ(grid()->RowCount(), 100);
    EXPECT_EQ(grid()->columnWidth(0), 50);
    EXPECT_EQ(total(), "$0");
    // Column 0 numbers the rows and takes no typing.
    EXPECT_FALSE(grid()->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid()->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid()->verticalHeader()->defaultSectionSize(), 24);

    StartForm->CurrencySymbol->setText("EUR ");
    setStoredPrizes({"FinishPos=\"2\" PrizeValue=\"100\" Description=\"Cash\"",
                     "FinishPos=\"1\" PrizeValue=\"250\" Description=\"Trophy\"",
                     "FinishPos=\"150\" PrizeValue=\"5\" Description=\"Odd\""});
    EXPECT_EQ(grid()->Cells(1, 1), "250");
    EXPECT_EQ(grid()->Cells(2, 1), "Trophy");
    EXPECT_EQ(grid()->Cells(1, 2), "100");
    // A stored position outside the table counts in the total only.
    EXPECT_EQ(total(), "EUR 355");
}

TEST_F(PrizeTable, TypingShowsTheRunningTotalAndLeavingTheTableWritesTheFile)
{
    type(1, 1, "250");
    EXPECT_EQ(total(), "$250");
    type(1, 2, "Cash");
    type(2, 1, "-50");
    EXPECT_EQ(total(), "$200");
    type(3, 1, "abc");
    EXPECT_EQ(total(), "$200");
    type(3, 1, "100");
    EXPECT_EQ(total(), "$300");
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(prizesInFile(), "1 250 Cash; 3 100 ");
    // A negative value is passed over and the next rebuild drops it.
    ResultsForm->FormShow();
    EXPECT_EQ(grid()->Cells(1, 2), "0");
    EXPECT_EQ(total(), "$350");
}

TEST_F(PrizeTable, ValueOverAStoredPrizeEditsItAndZeroRemovesIt)
{
    setStoredPrizes({"FinishPos=\"1\" PrizeValue=\"250\" Description=\"Cash\"",
                     "FinishPos=\"2\" PrizeValue=\"100\" Description=\"Cash\""});
    type(1, 1, "300");
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(prizesInFile(), "1 300 Cash; 2 100 Cash");
    type(1, 1, "0");
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(prizesInFile(), "2 100 Cash");
    ResultsForm->FormShow();
    EXPECT_EQ(grid()->Cells(1, 1), "0");
    EXPECT_EQ(total(), "$100");
    // The file is written at every exit, also when nothing changed.
    std::filesystem::remove(prizesPath());
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(prizesInFile(), "2 100 Cash");
}

TEST_F(PrizeTable, ValueThatIsNoDecimalWholeNumberIsRefusedAndNothingIsSaved)
{
    for (const char* value : {"$250", "0x10", "250 Cash", "", "Cash", "2.5"}) {
        SCOPED_TRACE(value);
        // The operator mends the last try before the table is rebuilt.
        grid()->SetCells(1, 3, "0");
        grid()->SetCells(1, 5, "0");
        setStoredPrizes({"FinishPos=\"1\" PrizeValue=\"250\" Description=\"Cash\""});
        ResultsForm->PrizeGridExit(nullptr);
        const std::string before = readFile(prizesPath());
        type(3, 1, "80");
        type(5, 1, value);
        EXPECT_EQ(total(), "$330");
        BoxScript::clear();
        ResultsForm->PrizeGridExit(nullptr);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{NotWholeNumbers});
        EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::MessageDialog);
        EXPECT_EQ(readFile(prizesPath()), before);
        // The rows before the faulty one are in memory for the next save.
        EXPECT_EQ(prizesOf(Form1->RegisteredPrizesDataSet), "1 250 Cash; 3 80 ");
        EXPECT_FALSE(Form1->RegisteredPrizesDataSet.Filtered());
    }
    // Blanks and a sign are whole numbers still.
    type(5, 1, " +40");
    BoxScript::clear();
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(prizesInFile(), "1 250 Cash; 3 80 ; 5 40 ");
}

TEST_F(PrizeTable, DescriptionOutsideTheCodePageIsRefusedUntilMended)
{
    ResultsForm->show();
    ResultsForm->PrizeGridExit(nullptr);
    const std::string before = readFile(prizesPath());
    type(1, 1, "250");
    type(1, 2, "Cash");
    type(2, 1, "100");
    typeText(2, 2, QString::fromUtf8("Bon \xC5\x81\xC3\xB3" "d\xC5\xBA \xC5\x81"));
    typeText(3, 2, QString::fromUtf8("\xC4\x85")); // no value: not written, not refused
    grid()->MoveRow(2, 4);                      // the description goes with its row
    type(5, 1, "10");
    BoxScript::clear();
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{
                                      "Prize table row 4, \"Prize Description\": the characters \"Ł\" (U+0141), \"ź\" (U+017A) cannot "
                                      "be stored in the files.\nNothing was saved."});
    EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::MessageDialog);
    EXPECT_EQ(readFile(prizesPath()), before);
    EXPECT_EQ(prizesOf(Form1->RegisteredPrizesDataSet), "");
    // A rebuild keeps the table to be mended, and refuses again.
    BoxScript::clear();
    ResultsForm->FormShow();
    EXPECT_EQ(BoxScript::texts().size(), 1u);
    EXPECT_EQ(grid()->Cells(1, 1), "250");

    typeText(4, 2, QString::fromUtf8("Bon \xC3\x89t\xC3\xA9")); // Bon Été
    BoxScript::clear();
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(prizesInFile(), "1 250 Cash; 4 100 Bon \xC9t\xE9; 5 10 ");
    EXPECT_NE(readFile(prizesPath()).find("Description=\"Bon \xC9t\xE9\""), std::string::npos);
}

TEST_F(PrizeTable, LeavingTheTableBeforeAnyRegistrationFileSavesNothing)
{
    AddPlayerFromList->RegistrationFile = Form1->AppDir;
    type(1, 1, "250");
    for (int time = 0; time < 2; ++time) {
        ResultsForm->PrizeGridExit(nullptr);
        EXPECT_EQ(BoxScript::texts().back(),
                  "You cannot enter prize information without having first registered at least 1 player! This "
                  "information will not be saved.");
        EXPECT_EQ(BoxScript::shown().back().kind, BoxKind::MessageDialog);
    }
    EXPECT_FALSE(std::filesystem::exists(prizesPath()));
    BoxScript::clear();
    ResultsForm->FormShow();
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(grid()->Cells(1, 1), "0");
}

TEST_F(PrizeTable, MissingPrizesFolderIsReported)
{
    std::filesystem::remove_all(path("Export/EventPrizes"));
    type(1, 1, "250");
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Error - Could not save prizes file!"});
    EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::SystemMessage);
    EXPECT_EQ(BoxScript::shown()[0].caption, "");
}

TEST_F(PrizeTable, PrizesTypedAndNotSavedAreSavedBeforeARebuild)
{
    // A finish action started with a picture while the table keeps the focus.
    type(1, 1, "250");
    type(1, 2, "Cash");
    selectMember(ResultsForm->RegisteredPlayersListBox, 1);
    QTest::mousePress(ResultsForm->LeftLeftBtn, Qt::LeftButton);
    QTest::mouseRelease(ResultsForm->LeftLeftBtn, Qt::LeftButton);
    EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), "11 - - - 12");
    EXPECT_EQ(prizesInFile(), "1 250 Cash");
    EXPECT_EQ(grid()->Cells(1, 1), "250");

    // A registration made in the member list window.
    type(2, 1, "100");
    ResultsForm->ShiftFinishPositions();
    EXPECT_EQ(prizesInFile(), "1 250 Cash; 2 100 ");
    EXPECT_TRUE(BoxScript::texts().empty());

    // A value that is no whole number is reported and stays in the table to be mended.
    type(3, 1, "$50");
    ResultsForm->FormShow();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{NotWholeNumbers});
    EXPECT_EQ(grid()->Cells(1, 3), "$50");
    EXPECT_EQ(total(), "$350");

    // Prizes typed for another event are not saved into the one loaded since.
    type(3, 1, "50");
    AddPlayerFromList->RegistrationFile = Form1->AppDir + "\\Export\\RegisteredPlayers(2010-11-07).xml";
    ResultsForm->FormShow();
    EXPECT_FALSE(std::filesystem::exists(path("Export/EventPrizes/RegisteredPrizes(2010-11-07).xml")));
    EXPECT_EQ(prizesInFile(), "1 250 Cash; 2 100 ");
}

TEST_F(PrizeTable, DraggedRowIsWrittenForThePositionItNowStandsIn)
{
    type(5, 1, "40");
    type(5, 2, "Voucher");
    grid()->MoveRow(5, 2);
    EXPECT_EQ(grid()->Cells(0, 2), "5");
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(prizesInFile(), "2 40 Voucher");
    ResultsForm->FormShow();
    EXPECT_EQ(grid()->Cells(0, 2), "2");
}

TEST_F(PrizeTable, MovingTheFocusToAnotherControlOrClosingWritesThePrizes)
{
    ResultsForm->show();
    ResultsForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ResultsForm));
    grid()->setFocus();
    type(1, 1, "250");
    ResultsForm->ResultsListBox->setFocus();
    EXPECT_EQ(prizesInFile(), "1 250 ");

    // Another window taking the focus is no exit.
    grid()->setFocus();
    type(2, 1, "100");
    Form1->show();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    EXPECT_EQ(prizesInFile(), "1 250 ");

    // Closing the window while a cell is being edited writes the prizes first.
    ResultsForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ResultsForm));
    grid()->setFocus();
    type(2, 1, "120");
    ResultsForm->close();
    EXPECT_EQ(prizesInFile(), "1 250 ; 2 120 ");
    EXPECT_TRUE(BoxScript::texts().empty());
}

TEST_F(PrizeTable, ClosingAnInactiveWindowStillWritesThePrizes)
{
    ResultsForm->show();
    grid()->setFocus();
    type(1, 1, "75");
    ResultsForm->close();
    EXPECT_EQ(prizesInFile(), "1 75 ");
}

TEST_F(PrizeTable, PrizesFileThatFailedToLoadLeavesTheWindowUsable)
{
    try {
        Form1->RegisteredPrizesDataSet.loadFromBytes("not a packet");
    } catch (...) {
    }
    ASSERT_FALSE(Form1->RegisteredPrizesDataSet.Active());
    ResultsForm->FormShow();
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(total(), "$0");
    EXPECT_EQ(ResultsForm->RegisteredPlayersListBox->Count(), 4);
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Error - Could not save prizes file!"});
}
