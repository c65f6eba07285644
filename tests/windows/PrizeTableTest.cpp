// The prize table of the results window: the rebuild, the running total, the
// prizes file written when the table loses the focus, its messages.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "clock/PrizeSplitWindow.h"
#include "clock/Startup.h"
#include "members/EventFiles.h"
#include "members/MemberListWindow.h"
#include "platform/Boxes.h"
#include "platform/PictureButton.h"
#include "platform/StringGrid.h"
#include "tests/windows/ResultsWindowFixture.h"

namespace {

// Compared as a whole with the text of the box, so the wording here has to match the program's
// message to the letter. The two literals are joined by the compiler without a break.
const char* const NotWholeNumbers = "Error! Prize Values can only be Integers. It is possible you have entered a $ "
                                    "sign or text for a Prize Value...";

// Each test starts with four members still in and a fifth who finished 12th, which is what "- - -
// - 12" lists. A dash is a member without a finish position, and positionsOf gives the same form
// back.
class PrizeTable : public ResultsEvent {
protected:
    void SetUp() override
    {
        ResultsEvent::SetUp();
        setUpEvent(12, "- - - - 12");
    }

    // Two ways of counting meet here. Cells, CellText, SetCells and MoveRow count the heading as
    // row 0, while item, the model and currentRow start at the first prize row. Cells also takes
    // the column first, so Cells(1, 3) is item(2, 1).
    StringGrid* grid() const { return ResultsForm->PrizeGrid; }

    // Types text into a cell through the grid's in-place editor, as the operator does.
    void type(int row, int col, const std::string& text) { typeText(row, col, QString::fromLatin1(text.c_str())); }
    // Leaves the editor open, with no Return pressed, so checks made right after it see the table
    // while a cell is still being edited. The row counts from 1, as in Cells.
    void typeText(int row, int col, const QString& text)
    {
        grid()->setCurrentCell(row - 1, col);
        grid()->editItem(grid()->item(row - 1, col));
        // Editors closed before wait for their deletion; the one of this cell is shown.
        QLineEdit* editor = nullptr;
        // The editors carry the cell they belong to in two properties, with the row counted from
        // 1, so it is compared with row and not with row - 1.
        for (QLineEdit* open : grid()->viewport()->findChildren<QLineEdit*>())
            if (!open->isHidden() && open->property("gridRow").toInt() == row &&
                open->property("gridCol").toInt() == col)
                editor = open;
        // A failure here leaves typeText alone; the calling test goes on with its next line.
        ASSERT_NE(editor, nullptr);
        // With the old text selected, the first key replaces it instead of adding to it.
        editor->selectAll();
        // An empty text has no keys to send, so the cell is cleared by deleting the selection.
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            for (const QChar letter : text) // QTest has keys for ASCII only
                if (letter.unicode() < 0x80)
                    QTest::keyClick(editor, letter.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    }

    // Each row is the attribute list of one record, such as FinishPos="1" PrizeValue="250"
    // Description="Cash". The records replace those in memory; the prizes file is not touched by
    // the load itself.
    void setStoredPrizes(const std::vector<std::string>& rows)
    {
        Form1->RegisteredPrizesDataSet.loadFromBytes(packetOf(
            "<FIELD attrname=\"FinishPos\" fieldtype=\"i4\"/><FIELD attrname=\"PrizeValue\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"Description\" fieldtype=\"string\" WIDTH=\"50\"/>",
            rows));
        Form1->RegisteredPrizesDataSet.SetLogChanges(false);
        // The rebuild brings the stored records into the table. It can also save or refuse prizes
        // typed earlier, so a caller that left a faulty cell has to mend it first, and the boxes
        // told on the way are dropped afterwards.
        ResultsForm->FormShow();
        BoxScript::clear();
    }

    // "position value description" of each stored record, in table order.
    static std::string prizesOf(TClientDataSet& prizes)
    {
        // Walking the records moves the data set's own cursor and leaves it at the end. A record
        // without a description ends in a blank, as in "3 100 ", and a set without records gives
        // an empty string.
        std::string out;
        for (prizes.First(); !prizes.Eof(); prizes.Next())
            out += (out.empty() ? "" : "; ") + prizes.FieldByName("FinishPos").GetAsString() + " " +
                   prizes.FieldByName("PrizeValue").GetAsString() + " " +
                   prizes.FieldByName("Description").GetAsString();
        return out;
    }
    std::string prizesInFile() const
    {
        // The file is read into a data set of its own, so the result shows what reached the disk
        // and not what Form1 holds in memory.
        TClientDataSet saved("saved");
        saved.LoadFromFile(prizesPath());
        return prizesOf(saved);
    }
    std::string total() const { return ResultsForm->TotalPaidOut->text().toStdString(); }
};

} // namespace

TEST(PrizesFile, IsNamedAfterTheRegistrationFile)
{
    // The name is built from the program folder and whatever follows "RegisteredPlayers", so
    // "(2010-10-31).xml" is carried over unchanged, and so is a "-2" before the extension.
    EXPECT_EQ(prizesFileFor("/app", "/app\\Export\\RegisteredPlayers(2010-10-31).xml"),
              "/app\\Export\\EventPrizes\\RegisteredPrizes(2010-10-31).xml");
    EXPECT_EQ(prizesFileFor("/app", "/app\\Export\\RegisteredPlayers(2010-10-31)-2.xml"),
              "/app\\Export\\EventPrizes\\RegisteredPrizes(2010-10-31)-2.xml");
    // A file chosen in a dialog: the text after the first "RegisteredPlayers".
    EXPECT_EQ(prizesFileFor("/app", "/home/op/RegisteredPlayers(2010-05-18)-1.xml"),
              "/app\\Export\\EventPrizes\\RegisteredPrizes(2010-05-18)-1.xml");
    // A folder of the path cannot steer the name.
    EXPECT_EQ(prizesFileFor("/RegisteredPlayers", "/RegisteredPlayers\\Export\\x.xml"), "");
    // The program folder alone stands for "no registration file yet". It gives an empty name, and
    // hasRegistrationName tells the two states apart.
    EXPECT_EQ(prizesFileFor("/app", "/app"), "");
    EXPECT_FALSE(hasRegistrationName("/app"));
    EXPECT_TRUE(hasRegistrationName("/app\\Export\\RegisteredPlayers(2010-10-31).xml"));
}

TEST_F(PrizeTable, RebuildWithoutPrizesShowsZerosAndTheSymbol)
{
    EXPECT_EQ(grid()->Cells(0, 0), "Position");
    EXPECT_EQ(grid()->Cells(1, 0), "Prize Value");
    EXPECT_EQ(grid()->Cells(2, 0), "Prize Description");
    // Rows 1 to 99 are prizes; with the heading row that makes the RowCount of 100 checked below.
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

    // The symbol is put before the sum exactly as entered, its trailing blank included, which is
    // how "EUR 355" gets its space.
    StartForm->CurrencySymbol->setText("EUR ");
    // The records are out of order on purpose: the row comes from FinishPos, not from the place in
    // the file. The total is 100 + 250 + 5 = 355.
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
    // The running total takes in a minus value and passes over text: 250, then 250 - 50 = 200,
    // still 200 with "abc" in row 3, and 300 once that cell holds 100.
    type(1, 1, "250");
    EXPECT_EQ(total(), "$250");
    type(1, 2, "Cash");
    type(2, 1, "-50");
    EXPECT_EQ(total(), "$200");
    type(3, 1, "abc");
    EXPECT_EQ(total(), "$200");
    type(3, 1, "100");
    EXPECT_EQ(total(), "$300");
    // Calls the handler of the table's exit directly, so the save is tested without a shown window
    // or a real change of focus.
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_TRUE(BoxScript::texts().empty());
    // Row 2 with its -50 is missing from the file, although it still counted in the total just
    // before.
    EXPECT_EQ(prizesInFile(), "1 250 Cash; 3 100 ");
    // A negative value is passed over and the next rebuild drops it.
    ResultsForm->FormShow();
    EXPECT_EQ(grid()->Cells(1, 2), "0");
    // With the -50 gone the sum is 250 + 100 = 350, higher than the 300 shown while it stood in
    // the table.
    EXPECT_EQ(total(), "$350");
}

TEST_F(PrizeTable, ValueOverAStoredPrizeEditsItAndZeroRemovesIt)
{
    setStoredPrizes({"FinishPos=\"1\" PrizeValue=\"250\" Description=\"Cash\"",
                     "FinishPos=\"2\" PrizeValue=\"100\" Description=\"Cash\""});
    // Only the value is typed, so the "Cash" expected in the file shows that the stored record is
    // edited and keeps its description.
    type(1, 1, "300");
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(prizesInFile(), "1 300 Cash; 2 100 Cash");
    // Zero means no prize: the record is removed together with its description, and the other
    // position stays as it was.
    type(1, 1, "0");
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(prizesInFile(), "2 100 Cash");
    ResultsForm->FormShow();
    EXPECT_EQ(grid()->Cells(1, 1), "0");
    EXPECT_EQ(total(), "$100");
    // The file is written at every exit, also when nothing changed.
    std::filesystem::remove(prizesPath());
    // The file was deleted just before and nothing was typed since, so finding it again proves
    // that this exit wrote it.
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(prizesInFile(), "2 100 Cash");
}

TEST_F(PrizeTable, ValueThatIsNoDecimalWholeNumberIsRefusedAndNothingIsSaved)
{
    // Covers a currency sign, hexadecimal, trailing text, an empty cell, plain text and a decimal
    // fraction. All six are refused with the same message.
    for (const char* value : {"$250", "0x10", "250 Cash", "", "Cash", "2.5"}) {
        SCOPED_TRACE(value);
        // The operator mends the last try before the table is rebuilt.
        grid()->SetCells(1, 3, "0");
        // A value left from the last pass in row 5 would be refused by the rebuild in
        // setStoredPrizes, which then keeps the table as it is instead of loading the stored
        // record.
        grid()->SetCells(1, 5, "0");
        setStoredPrizes({"FinishPos=\"1\" PrizeValue=\"250\" Description=\"Cash\""});
        // Writes the good state first, so that there is a file whose bytes can be compared after
        // the refused save.
        ResultsForm->PrizeGridExit(nullptr);
        const std::string before = readFile(prizesPath());
        type(3, 1, "80");
        type(5, 1, value);
        // The total is 250 + 80 = 330 for every value in the list: text that is refused on saving
        // adds nothing to the sum either.
        EXPECT_EQ(total(), "$330");
        BoxScript::clear();
        ResultsForm->PrizeGridExit(nullptr);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{NotWholeNumbers});
        EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::MessageDialog);
        EXPECT_EQ(readFile(prizesPath()), before);
        // The rows before the faulty one are in memory for the next save.
        EXPECT_EQ(prizesOf(Form1->RegisteredPrizesDataSet), "1 250 Cash; 3 80 ");
        // A filter left on by the broken-off save would hide records from whoever walks the data
        // set next.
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
    // Writes the file once before anything is typed, as the state the refused save must leave
    // alone.
    ResultsForm->PrizeGridExit(nullptr);
    const std::string before = readFile(prizesPath());
    type(1, 1, "250");
    type(1, 2, "Cash");
    type(2, 1, "100");
    // The literal is split before the "d" because that letter is a hexadecimal digit and would be
    // read as part of the escape. The text has one character twice and an accented o that can be
    // stored; the message names each refused character once and leaves the o out.
    typeText(2, 2, QString::fromUtf8("Bon \xC5\x81\xC3\xB3" "d\xC5\xBA \xC5\x81"));
    typeText(3, 2, QString::fromUtf8("\xC4\x85")); // no value: not written, not refused
    // Row 2 lands in row 4 and the rows between move up by one, so the text without a value now
    // stands in row 2. The refusal has to name row 4, where the cell is now, not row 2, where it
    // was typed.
    grid()->MoveRow(2, 4);                      // the description goes with its row
    type(5, 1, "10");
    BoxScript::clear();
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{
                                      "Prize table row 4, \"Prize Description\": the characters \"Ł\" (U+0141), \"ź\" (U+017A) cannot "
                                      "be stored in the files.\nNothing was saved."});
    EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::MessageDialog);
    EXPECT_EQ(readFile(prizesPath()), before);
    // The good 250 of row 1 is not in memory either. A refused description stops the save before
    // any row is taken over, unlike a wrong number, which leaves the rows before it in memory.
    EXPECT_EQ(prizesOf(Form1->RegisteredPrizesDataSet), "");
    // A rebuild keeps the table to be mended, and refuses again.
    BoxScript::clear();
    ResultsForm->FormShow();
    EXPECT_EQ(BoxScript::texts().size(), 1u);
    EXPECT_EQ(grid()->Cells(1, 1), "250");

    // Both accented letters are in the code page, so this text passes. The file holds each as a
    // single byte, C9 and E9, where the typed UTF-8 text has two.
    typeText(4, 2, QString::fromUtf8("Bon \xC3\x89t\xC3\xA9")); // Bon Été
    BoxScript::clear();
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(prizesInFile(), "1 250 Cash; 4 100 Bon \xC9t\xE9; 5 10 ");
    EXPECT_NE(readFile(prizesPath()).find("Description=\"Bon \xC9t\xE9\""), std::string::npos);
}

TEST_F(PrizeTable, LeavingTheTableBeforeAnyRegistrationFileSavesNothing)
{
    // The program folder in place of a file name is the state before the first registration.
    AddPlayerFromList->RegistrationFile = Form1->AppDir;
    type(1, 1, "250");
    // The message comes at each exit, not just the first, since the typed value is still in the
    // table.
    for (int time = 0; time < 2; ++time) {
        ResultsForm->PrizeGridExit(nullptr);
        EXPECT_EQ(BoxScript::texts().back(),
                  "You cannot enter prize information without having first registered at least 1 player! This "
                  "information will not be saved.");
        EXPECT_EQ(BoxScript::shown().back().kind, BoxKind::MessageDialog);
    }
    EXPECT_FALSE(std::filesystem::exists(prizesPath()));
    BoxScript::clear();
    // Without a registration file there is nowhere to save to, so the rebuild drops the typed 250
    // without a message and shows 0 again.
    ResultsForm->FormShow();
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(grid()->Cells(1, 1), "0");
}

TEST_F(PrizeTable, MissingPrizesFolderIsReported)
{
    // The save does not create the folder. The failure comes as a system message with an empty
    // caption, a different kind of box from the refusals of typed text.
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
    // Pressing the picture leaves the focus in the table, so no exit runs and the action itself
    // has to save the prizes. If it rebuilt the table first, the typed 250 would be overwritten by
    // what is stored.
    QTest::mousePress(ResultsForm->LeftLeftBtn, Qt::LeftButton);
    QTest::mouseRelease(ResultsForm->LeftLeftBtn, Qt::LeftButton);
    // Member 1 takes 11, the next place above the member who finished 12th, so the button did its
    // work as well as saving.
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
    // The rebuild tries to save first, is refused, and leaves the table standing. The total stays
    // 250 + 100 = 350 because "$50" counts for nothing.
    ResultsForm->FormShow();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{NotWholeNumbers});
    EXPECT_EQ(grid()->Cells(1, 3), "$50");
    EXPECT_EQ(total(), "$350");

    // Prizes typed for another event are not saved into the one loaded since.
    type(3, 1, "50");
    // The table was filled under the old registration file. Once the name differs, the 50 in row 3
    // goes into neither file: the new event gets none, and the old one keeps its two records.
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
    // The position label travels with the dragged row until the next rebuild numbers the rows
    // afresh. The save goes by where the row stands, 2, and not by its label, 5.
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
    // Qt delivers focus changes only to an active window, so the steps below mean nothing before
    // this wait has succeeded.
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
    // The 100 in row 2 is not written yet: the table loses the keyboard to another window, but it
    // stays the focused control of its own.
    EXPECT_EQ(prizesInFile(), "1 250 ");

    // Closing the window while a cell is being edited writes the prizes first.
    ResultsForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ResultsForm));
    grid()->setFocus();
    // Replaces the unsaved 100, so the 120 found afterwards can come only from the save made by
    // the close.
    type(2, 1, "120");
    ResultsForm->close();
    EXPECT_EQ(prizesInFile(), "1 250 ; 2 120 ");
    EXPECT_TRUE(BoxScript::texts().empty());
}

TEST_F(PrizeTable, ClosingAnInactiveWindowStillWritesThePrizes)
{
    // There is no wait for activation here, so the test does not count on a focus change to
    // trigger the save; the close has to see to it by itself.
    ResultsForm->show();
    grid()->setFocus();
    type(1, 1, "75");
    ResultsForm->close();
    EXPECT_EQ(prizesInFile(), "1 75 ");
}

TEST_F(PrizeTable, PrizesFileThatFailedToLoadLeavesTheWindowUsable)
{
    // The load may throw on bytes that are no packet. What matters is the state it leaves, a
    // closed data set, which the assertion below checks.
    try {
        Form1->RegisteredPrizesDataSet.loadFromBytes("not a packet");
    } catch (...) {
    }
    ASSERT_FALSE(Form1->RegisteredPrizesDataSet.Active());
    ResultsForm->FormShow();
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(total(), "$0");
    // The four members still in are listed, so the rebuild went on past the closed prizes data
    // set.
    EXPECT_EQ(ResultsForm->RegisteredPlayersListBox->Count(), 4);
    ResultsForm->PrizeGridExit(nullptr);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Error - Could not save prizes file!"});
}

// After a refusal the keys go back to the cell it names, its text selected,
// whichever way the operator left the table; a button or the close that
// found a refused text does nothing more.
namespace {

// The rupee sign has no place in the code page while " gift" does, so a lossy save would show up
// as "? gift".
const QString RupeeGift = QString::fromUtf8("\xE2\x82\xB9 gift"); // U+20B9, outside the code page

// Real boxes, which take the keyboard while they show, answered by a key or a
// click on their button.
enum class Answer { Key, Mouse };

// These tests need a window that is shown and active, because they check where the keyboard focus
// goes. Most of the input is sent to whichever widget holds the focus, not to one picked by the
// test.
class PrizeTableRefusal : public PrizeTable {
protected:
    void SetUp() override
    {
        PrizeTable::SetUp();
        ResultsForm->show();
        ResultsForm->activateWindow();
        // A fatal failure in SetUp keeps the test body from running, so no test starts on an
        // inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(ResultsForm));
        // Something for every finish action to act on.
        selectMember(ResultsForm->RegisteredPlayersListBox, 1);
        selectMember(ResultsForm->ResultsListBox, 5);
        // Taken last, as the state that expectNothingElseDone compares with after a refusal.
        positionsBefore = positionsOf(Form1->RegisteredPlayersDataSet);
    }
    QPoint centreOf(const QAbstractItemView* view, int row, int col = 0) const
    {
        // The rectangle is in viewport coordinates and depends on the scroll position, so scroll
        // first and send the click to the viewport.
        return view->visualRect(view->model()->index(row, col)).center();
    }
    // The operator's click on a cell, then the keys typed into the editor
    // they open.
    void typeIntoCell(int row, int col, const QString& text)
    {
        grid()->scrollTo(grid()->model()->index(row - 1, col));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centreOf(grid(), row - 1, col));
        // The click only selects the cell. The first key opens the editor and the remaining ones
        // have to go there.
        typeKeys(text);
    }
    // Keys go to the widget that has the keyboard; none is a failure.
    static void typeKeys(const QString& text)
    {
        for (const QChar letter : text) {
            // Looked up again for each letter, because the first key can move the focus from the
            // grid to a new editor.
            QWidget* keys = QApplication::focusWidget();
            if (!keys) {
                ADD_FAILURE() << "no widget has the keyboard";
                return;
            }
            if (letter.unicode() < 0x80)
                QTest::keyClick(keys, letter.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, keys, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        }
    }
    static void pressKey(Qt::Key key)
    {
        if (QWidget* keys = QApplication::focusWidget())
            QTest::keyClick(keys, key);
        else
            ADD_FAILURE() << "no widget has the keyboard";
        // Without this the closing editor could still be found by the next step.
        QCoreApplication::processEvents(); // an editor closes after its key
    }
    static QLineEdit* keysIn()
    {
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    // The keys are in the cell's open editor with its whole text selected.
    void expectKeysInCell(int row, int col, const QString& text) const
    {
        // keysIn gives null when the focus is on anything but a line edit, and a line edit outside
        // the table would pass too, hence the check that the grid contains it.
        QLineEdit* editor = keysIn();
        ASSERT_NE(editor, nullptr) << "the keys are in " << QApplication::focusWidget();
        ASSERT_TRUE(grid()->isAncestorOf(editor));
        EXPECT_EQ(editor->property("gridRow").toInt(), row);
        EXPECT_EQ(editor->property("gridCol").toInt(), col);
        EXPECT_EQ(editor->text(), text);
        // The selection is part of the promise to the operator: the next key replaces the refused
        // text, so "abc" followed by "2" gives "2" and not "abc2".
        EXPECT_EQ(editor->selectedText(), text);
    }
    // Nothing else happened: no finish position moved, no window opened or closed.
    void expectNothingElseDone() const
    {
        EXPECT_TRUE(ResultsForm->isVisible());
        EXPECT_FALSE(PrizeSplitCalculation->isVisible());
        EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), positionsBefore);
        // SetPos still has the number it started with, so neither stray keys nor a finish action
        // reached it.
        EXPECT_EQ(ResultsForm->SetPos->text(), "17");
    }

    // Runs leave while every box shown is answered; false when one stayed up.
    static bool answeringBoxes(Answer answer, const std::function<void()>& leave)
    {
        // Lets real message boxes come up. Their texts are still recorded, so callers can check
        // BoxScript::texts() afterwards.
        BoxScript::disable();
        bool stuck = false;
        QTimer answerer;
        answerer.setInterval(5);
        // A modal box runs its own event loop inside leave(), and this timer fires in that loop. A
        // tick that finds no visible box does nothing and the next one looks again.
        QObject::connect(&answerer, &QTimer::timeout, [answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (answer == Answer::Mouse)
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            else
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        // A box that ignores the key or the click would keep leave() from returning. After three
        // seconds whatever modal widget is up gets closed and the run is reported as stuck.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&stuck] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                stuck = true;
                box->close();
            }
        });
        answerer.start();
        safety.start(3000);
        leave();
        // Both timers end with this function, so the captured reference to stuck cannot be used
        // after it has gone.
        answerer.stop();
        BoxScript::enable();
        // As the window manager does once the box is gone.
        if (ResultsForm->isVisible()) {
            ResultsForm->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(ResultsForm));
        }
        return !stuck;
    }

    std::string positionsBefore;
};

// The name becomes part of the test's name, so it must be unique in its table and made of letters,
// digits and underscores.
struct WayOut {
    const char* name;
    // Reads ResultsForm when it is run, not when the table is built: the table exists before any
    // window does, and each test has its own set of forms.
    std::function<void()> leave;
};

void clickPicture(PictureButton* button)
{
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

class PrizeTableWayOut : public PrizeTableRefusal, public ::testing::WithParamInterface<WayOut> {};

// Three ways move the focus by a click, eight press a picture, and one closes the window. All must
// behave alike when a text is refused.
const WayOut WaysOut[] = {
    {"ClickIntoTheFinishPositionBox", [] { QTest::mouseClick(ResultsForm->SetPos, Qt::LeftButton); }},
    {"ClickIntoTheFinishedList",
     [] { QTest::mouseClick(ResultsForm->ResultsListBox->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); }},
    {"ClickIntoTheStillInList",
     [] { QTest::mouseClick(ResultsForm->RegisteredPlayersListBox->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); }},
    {"BustPicture", [] { clickPicture(ResultsForm->LeftLeftBtn); }},
    {"StillInPicture", [] { clickPicture(ResultsForm->RightRightBtn); }},
    {"UpPicture", [] { clickPicture(ResultsForm->UpBtn); }},
    {"DownPicture", [] { clickPicture(ResultsForm->DownBtn); }},
    {"EqualPicture", [] { clickPicture(ResultsForm->EqualBtn); }},
    {"FinishPositionPicture", [] { clickPicture(ResultsForm->FinishPosBtn); }},
    {"PrizeSplitPicture", [] { clickPicture(ResultsForm->CalcPrizeSplitBtn); }},
    {"HidePicture", [] { clickPicture(ResultsForm->HideBtn); }},
    {"CloseBox", [] { ResultsForm->close(); }},
};

} // namespace

TEST_P(PrizeTableWayOut, RefusedValueIsToldOnceAndGetsTheKeysBack)
{
    typeIntoCell(3, 1, "abc");
    GetParam().leave();
    // Exactly one box: leaving can reach the check by the focus change as well as by the button or
    // the close, and the operator must not be told twice.
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{NotWholeNumbers});
    expectNothingElseDone();
    expectKeysInCell(3, 1, "abc");
    // The next keys correct it.
    typeKeys("2");
    EXPECT_EQ(grid()->Cells(1, 3), "2");
    expectNothingElseDone();
}

TEST_P(PrizeTableWayOut, RefusedDescriptionIsToldOnceAndGetsTheKeysBack)
{
    // The row needs a value, since a description without one is neither written nor refused.
    typeIntoCell(3, 1, "250");
    pressKey(Qt::Key_Return);
    typeIntoCell(3, 2, RupeeGift);
    GetParam().leave();
    // Fatal, because the next line reads the first text and there must be one.
    ASSERT_EQ(BoxScript::texts().size(), 1u);
    EXPECT_EQ(BoxScript::texts()[0], "Prize table row 3, \"Prize Description\": the character \"\xE2\x82\xB9\" "
                                     "(U+20B9) cannot be stored in the files.\nNothing was saved.");
    expectNothingElseDone();
    expectKeysInCell(3, 2, RupeeGift);
    typeKeys("Gift");
    EXPECT_EQ(grid()->Cells(2, 3), "Gift");
    expectNothingElseDone();
}

INSTANTIATE_TEST_SUITE_P(Leaving, PrizeTableWayOut, ::testing::ValuesIn(WaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrizeTableRefusal, KeysGoToTheFirstCellTheRefusalNames)
{
    // Both rows are reported in a single box, and the keys go to the upper one.
    for (int row : {2, 4}) {
        typeIntoCell(row, 1, "100");
        typeIntoCell(row, 2, RupeeGift);
    }
    QTest::mouseClick(ResultsForm->SetPos, Qt::LeftButton);
    ASSERT_EQ(BoxScript::texts().size(), 1u);
    EXPECT_NE(BoxScript::texts()[0].find("row 2,"), std::string::npos);
    EXPECT_NE(BoxScript::texts()[0].find("row 4,"), std::string::npos);
    expectKeysInCell(2, 2, RupeeGift);
}

TEST_F(PrizeTableRefusal, LeavingAgainWithAWrongTextIsToldAgain)
{
    typeIntoCell(3, 1, "abc");
    for (int time = 1; time <= 3; ++time) {
        QTest::mouseClick(ResultsForm->SetPos, Qt::LeftButton);
        // The count goes 1, 2, 3: one box per attempt, so a refusal does not silence the next.
        EXPECT_EQ(BoxScript::texts().size(), size_t(time));
        expectKeysInCell(3, 1, "abc");
    }
    typeKeys("30");
    QTest::mouseClick(ResultsForm->SetPos, Qt::LeftButton);
    EXPECT_EQ(BoxScript::texts().size(), 3u);
    // Once the text is good the click takes effect, and the focus stays where the operator put it.
    EXPECT_EQ(QApplication::focusWidget(), ResultsForm->SetPos);
    EXPECT_EQ(prizesInFile(), "3 30 ");
}

TEST_F(PrizeTableRefusal, GoodPrizesLetTheButtonsActAndTheCloseSaves)
{
    typeIntoCell(1, 1, "250");
    clickPicture(ResultsForm->LeftLeftBtn);
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(prizesInFile(), "1 250 ");
    EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), "11 - - - 12");

    typeIntoCell(2, 1, "100");
    // With the earlier file gone, both records found below were written by the Hide button.
    std::filesystem::remove(prizesPath());
    clickPicture(ResultsForm->HideBtn);
    EXPECT_FALSE(ResultsForm->isVisible());
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(prizesInFile(), "1 250 ; 2 100 ");
}

TEST_F(PrizeTableRefusal, RefusedDescriptionStaysAsTypedAndIsNeverSavedWithAQuestionMark)
{
    typeIntoCell(1, 1, "250");
    typeIntoCell(1, 2, RupeeGift);
    QTest::mouseClick(ResultsForm->SetPos, Qt::LeftButton);
    EXPECT_EQ(BoxScript::texts().size(), 1u);
    // The cell shows it as typed, also once its editor is closed.
    pressKey(Qt::Key_Return);
    // Return closes the editor and hands the keys back to the grid, which F2 below needs in order
    // to open the cell again.
    EXPECT_EQ(QApplication::focusWidget(), grid());
    EXPECT_EQ(grid()->item(0, 2)->text(), RupeeGift);

    // Into the cell and out again, changing nothing: told again, nothing saved.
    pressKey(Qt::Key_F2);
    EXPECT_EQ(keysIn() ? keysIn()->text() : QString(), RupeeGift);
    QTest::mouseClick(ResultsForm->SetPos, Qt::LeftButton);
    EXPECT_EQ(BoxScript::texts().size(), 2u);
    EXPECT_EQ(grid()->item(0, 2)->text(), RupeeGift);
    // The 250 of row 1 is good, yet it is not in memory: the refused description holds back the
    // whole table.
    EXPECT_EQ(prizesOf(Form1->RegisteredPrizesDataSet), "");

    // Closing is refused the same way; a rebuild keeps it too.
    ResultsForm->close();
    EXPECT_EQ(BoxScript::texts().size(), 3u);
    EXPECT_TRUE(ResultsForm->isVisible());
    ResultsForm->FormShow();
    EXPECT_EQ(grid()->item(0, 2)->text(), RupeeGift);
    // The file may or may not exist at this point; if it does, it must not hold the text with a
    // question mark in place of the rupee sign.
    EXPECT_FALSE(std::filesystem::exists(prizesPath()) && readFile(prizesPath()).find("? gift") != std::string::npos);
    EXPECT_EQ(prizesOf(Form1->RegisteredPrizesDataSet), "");

    // Mended, it is saved as typed.
    typeIntoCell(1, 2, QString::fromUtf8("\xC3\x89t\xC3\xA9 gift")); // Été gift
    ResultsForm->close();
    EXPECT_FALSE(ResultsForm->isVisible());
    EXPECT_EQ(prizesInFile(), "1 250 \xC9t\xE9 gift");
}

namespace {

// A save that fails for a cause no typing mends is told once and lets the
// window close.
struct UnmendableSave {
    const char* name;
    // Run after SetUp, with the window already shown, to bring about the cause of the failed save.
    std::function<void()> arrange;
    // The complete text of the one box expected, compared letter by letter.
    const char* told;
};

class PrizeTableUnmendable : public PrizeTableRefusal, public ::testing::WithParamInterface<UnmendableSave> {};

// None of these causes lies in the typed text, so sending the operator back to the cell would shut
// him in the window. The folder is removed by a relative path, which relies on the current
// directory being the one that holds Export.
const UnmendableSave UnmendableSaves[] = {
    {"NoRegistrationFile", [] { AddPlayerFromList->RegistrationFile = Form1->AppDir; },
     "You cannot enter prize information without having first registered at least 1 player! This information will "
     "not be saved."},
    {"NoPrizesFolder", [] { std::filesystem::remove_all("Export/EventPrizes"); },
     "Error - Could not save prizes file!"},
    {"PrizesFileFailedToLoad",
     [] {
         // The data set stays closed. With a value typed, the save then ends in the whole-number
         // message; the same state with nothing typed gives the message about the prizes file.
         try {
             Form1->RegisteredPrizesDataSet.loadFromBytes("not a packet");
         } catch (...) {
         }
     },
     NotWholeNumbers},
};

} // namespace

TEST_P(PrizeTableUnmendable, IsToldOnceAndTheWindowCloses)
{
    GetParam().arrange();
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Hide");
        // The first pass hides the window, so the second has to show and activate it again.
        ResultsForm->show();
        ResultsForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ResultsForm));
        BoxScript::clear();
        typeIntoCell(1, 1, "250");
        // Uses a real box, since its own event loop and the focus it takes could bring a second
        // message or keep the window open.
        EXPECT_TRUE(answeringBoxes(Answer::Key, [closeBox] {
            if (closeBox)
                ResultsForm->close();
            else
                clickPicture(ResultsForm->HideBtn);
        }));
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{GetParam().told});
        EXPECT_FALSE(ResultsForm->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Saving, PrizeTableUnmendable, ::testing::ValuesIn(UnmendableSaves),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Like WayOut, with the kind of answer added: a key and a click hand the focus back along
// different paths.
struct RealBoxCase {
    const char* name;
    Answer answer;
    std::function<void()> leave;
};

class PrizeTableRealBox : public PrizeTableRefusal, public ::testing::WithParamInterface<RealBoxCase> {};

const RealBoxCase RealBoxCases[] = {
    {"ClickIntoTheFinishPositionBoxAnsweredByKey", Answer::Key,
     [] { QTest::mouseClick(ResultsForm->SetPos, Qt::LeftButton); }},
    {"ClickIntoTheFinishPositionBoxAnsweredByMouse", Answer::Mouse,
     [] { QTest::mouseClick(ResultsForm->SetPos, Qt::LeftButton); }},
    {"HidePictureAnsweredByKey", Answer::Key, [] { clickPicture(ResultsForm->HideBtn); }},
    {"HidePictureAnsweredByMouse", Answer::Mouse, [] { clickPicture(ResultsForm->HideBtn); }},
    {"CloseBoxAnsweredByKey", Answer::Key, [] { ResultsForm->close(); }},
    {"BustPictureAnsweredByMouse", Answer::Mouse, [] { clickPicture(ResultsForm->LeftLeftBtn); }},
};

} // namespace

TEST_P(PrizeTableRealBox, IsShownOnceAndTheNextKeysCorrectTheCell)
{
    typeIntoCell(3, 1, "abc");
    // The box itself takes the keyboard from the table while it shows. That loss of focus must not
    // count as another exit, or a second box would follow.
    EXPECT_TRUE(answeringBoxes(GetParam().answer, GetParam().leave)) << "a box stayed up";
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{NotWholeNumbers});
    expectNothingElseDone();
    expectKeysInCell(3, 1, "abc");
    typeKeys("2");
    EXPECT_EQ(grid()->Cells(1, 3), "2");
    // The "2" went into the cell and not into the finish position box that some of the cases
    // clicked on.
    EXPECT_EQ(ResultsForm->SetPos->text(), "17");
}

INSTANTIATE_TEST_SUITE_P(Answered, PrizeTableRealBox, ::testing::ValuesIn(RealBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrizeTableRefusal, ARegistrationInTheMemberListLeavesTheOperatorThere)
{
    typeIntoCell(1, 1, "250");
    pressKey(Qt::Key_Return);
    typeIntoCell(1, 2, RupeeGift);
    // The member list over the set-up window, which shuts the results window
    // off; or over the results window alone.
    for (const bool behindSetUp : {true, false}) {
        SCOPED_TRACE(behindSetUp ? "behind the set-up window" : "alone");
        BoxScript::clear();
        const auto registerInTheList = [&] {
            AddPlayerFromList->show();
            AddPlayerFromList->activateWindow();
            // Inside the lambda a fatal failure ends just the lambda; the checks after it still
            // run.
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == AddPlayerFromList; }));
            AddPlayerFromList->SurnameFilter->setFocus();
            // The argument differs between the passes, so that the second registers another member
            // instead of undoing the first.
            AddPlayerFromList->ToggleRegistration(behindSetUp ? 6 : 7);
            QTest::qWait(20); // as the window manager hands the activation round
            // The operator stays in the member list; the prize is told when
            // the table is left.
            EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
            EXPECT_EQ(QApplication::activeWindow(), AddPlayerFromList);
            EXPECT_EQ(QApplication::focusWidget(), AddPlayerFromList->SurnameFilter);
            AddPlayerFromList->hide();
        };
        if (behindSetUp) {
            // The driver runs in place of the operator while ShowModal has the set-up window up.
            // It refers to locals of this test, so it is taken out again right after.
            setModalDriverForTests([&](QDialog*) { registerInTheList(); });
            ShowModal(StartForm);
            setModalDriverForTests({});
        } else {
            registerInTheList();
        }
        // Back in the results window, the keys are in the table, at the cell
        // (its editor closed as the window was left).
        ResultsForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == ResultsForm; }));
        // The focus is on the grid and not on an editor. The current cell, row 0 and column 2
        // counted from the first prize row, is the description of position 1.
        EXPECT_EQ(QApplication::focusWidget(), grid());
        EXPECT_EQ(grid()->currentRow(), 0);
        EXPECT_EQ(grid()->currentColumn(), 2);
        EXPECT_EQ(grid()->CellText(2, 1), RupeeGift);
    }
    // Two registrations added two members and moved the finished one from 12 to 14, so both went
    // through although a prize text was waiting to be mended.
    EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), "- - - - 14 - -");
    QTest::mouseClick(ResultsForm->SetPos, Qt::LeftButton);
    // The refusal that was held back is told now, once, because the operator leaves the table
    // himself.
    ASSERT_EQ(BoxScript::texts().size(), 1u);
    EXPECT_NE(BoxScript::texts()[0].find("Prize table row 1,"), std::string::npos);
    expectKeysInCell(1, 2, RupeeGift);
    EXPECT_EQ(grid()->CellText(1, 1), "250");
}

TEST_F(PrizeTableRefusal, TheProgramsCloseChecksThePrizeAsTheWindowsOwnCloseDoes)
{
    typeIntoCell(7, 1, "80");
    pressKey(Qt::Key_Return);
    typeIntoCell(7, 2, RupeeGift);
    Form1->show();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    // A refused prize in the results window stops the main window from closing, so close() returns
    // false.
    EXPECT_FALSE(Form1->close());
    ASSERT_EQ(BoxScript::texts().size(), 1u);
    EXPECT_NE(BoxScript::texts()[0].find("Prize table row 7,"), std::string::npos);
    EXPECT_TRUE(Form1->isVisible());
    // The activation goes from the main window back to the results window, otherwise the cell
    // could not receive the keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(ResultsForm));
    expectKeysInCell(7, 2, RupeeGift);
    EXPECT_EQ(grid()->CellText(1, 7), "80");
    // Hidden rather than closed, since row 7 still holds the refused text and another close would
    // be refused too.
    Form1->hide();
}

TEST_F(PrizeTableRefusal, DestroyingTheWindowsWithACellOpenRunsNothingOfThem)
{
    // One value that a save would accept and one it would refuse, so both a late write and a late
    // message would be noticed.
    for (const char* value : {"300", "abc"}) {
        SCOPED_TRACE(value);
        typeIntoCell(2, 1, value);
        ASSERT_NE(keysIn(), nullptr);
        BoxScript::clear();
        // The cell is still being edited here. Taking the editor away changes the focus, which
        // must not run the table's exit on windows that are being destroyed.
        DestroyForms();
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        // The file is read only if it exists. What counts is that the 300 of row 2 was not written
        // during the destruction.
        EXPECT_FALSE(std::filesystem::exists(prizesPath()) && prizesInFile().find("2 300") != std::string::npos);
        // A fresh set for the next round, as the next test has.
        flushRefusals();
        // The forms must exist before the symbol and the event are set. ResultsForm and the others
        // are new objects from here on, so nothing kept from the old ones may be used.
        createForms();
        StartForm->CurrencySymbol->setText("$");
        setUpEvent(12, "- - - - 12");
        ResultsForm->show();
        ResultsForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ResultsForm));
    }
}
