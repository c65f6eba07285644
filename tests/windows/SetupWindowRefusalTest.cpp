// The set-up window's refusals of a box's or a table cell's text: told on
// leaving and by every save, quoting the text as typed, and the keys back in
// the box or cell named.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "platform/FileDialogs.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"
#include "platform/StringGrid.h"
#include "tests/windows/GameStateFixture.h"

using namespace statetest;

namespace {

class SetupRefusal : public StateGame {
protected:
    // The window shown and active, the keys in box with its text selected.
    static void keysIn(QWidget* box)
    {
        StartForm->show();
        StartForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(StartForm));
        box->setFocus();
        ASSERT_TRUE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->selectAll();
    }
    // Types text over the box's, as the operator would (a character no key
    // of the test keyboard has is put in as a paste is).
    static void typeOver(QLineEdit* box, const char* text)
    {
        box->selectAll();
        const QString typed = QString::fromUtf8(text);
        if (typed.toUtf8() != typed.toLatin1())
            box->insert(typed);
        else {
            box->del();
            QTest::keyClicks(box, text);
        }
    }
    static void tab(QWidget* from)
    {
        QTest::keyClick(from, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // The cell editor that holds the keys, as (column, row); (-1, -1) when none.
    static std::pair<int, int> cellWithKeys()
    {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor || !editor->property("gridRow").isValid())
            return {-1, -1};
        EXPECT_EQ(editor->selectedText(), editor->text());
        return {editor->property("gridCol").toInt(), editor->property("gridRow").toInt()};
    }
};

struct TableSave {
    const char* name;
    bool blinds;  // else the breaks table
    const char* file;  // "" for Save To File, which asks for one
};
const TableSave TableSaves[] = {
    {"Save To File", true, ""},
    {"blinds Set as Default", true, "DefaultBlinds.xml"},
    {"breaks Set as Default", false, "DefaultBreaks.xml"},
};

void pressSave(const TableSave& save)
{
    if (!*save.file)
        StartForm->BtnSaveToFileClick(StartForm);
    else if (save.blinds)
        StartForm->BtnSetAsDefaultBlindsClick(StartForm);
    else
        StartForm->BtnSetAsDefaultBreaksClick(StartForm);
}

} // namespace

TEST_F(SetupRefusal, ATableSaveRefusesARowBeginGameWouldAndWritesNothing)
{
    struct Cell { int col, row; const char* text; const char* told; const char* toldBreaks; };
    const Cell cells[] = {
        {1, 3, "abc", "Blinds table row 3: \"Big Blind\" \"abc\" is not a whole number.",
         "Breaks table row 3: \"Duration\" \"abc\" is not a whole number."},
        {0, 2, "", "Blinds table row 2: \"Small Blind\" \"\" is not a whole number.",
         "Breaks table row 2: \"When\" \"\" is not a whole number."},
        {1, 2, "\xC5\x81", "Blinds table row 2: \"Big Blind\" \"\xC5\x81\" is not a whole number.",
         "Breaks table row 2: \"Duration\" \"\xC5\x81\" is not a whole number."},
    };
    for (const TableSave& save : TableSaves) {
        for (const Cell& c : cells) {
            SCOPED_TRACE(std::string(save.name) + " / \"" + c.text + "\"");
            blinds({{"25", "50", "0", "15"}, {"50", "100", "0", "15"}, {"100", "200", "25", "20"}});
            breaks({{"60", "10"}, {"120", "10"}, {"180", "10"}});
            StringGrid* table = save.blinds ? StartForm->BlindsGrid : StartForm->BreaksGrid;
            // The typed text as the operator's editor leaves it in the cell.
            ASSERT_NO_FATAL_FAILURE(keysIn(table));
            table->FocusCell(c.col, c.row);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            editor->setText(QString::fromUtf8(c.text));
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            const std::string path = *save.file ? this->path(save.file) : std::string();
            const std::string before = *save.file ? readFile(path) : std::string();
            FileDialogScript::clear();
            FileDialogScript::answer(this->path("BlindsFiles/Mine.xml"));
            // Leaving the table for another box is told too, and the keys stay in the cell.
            BoxScript::clear();
            StartForm->MinPrize->setFocus();
            EXPECT_EQ(messages(), std::vector<std::string>{save.blinds ? c.told : c.toldBreaks});
            EXPECT_EQ(cellWithKeys(), std::make_pair(c.col, c.row));
            // The save itself refuses the row.
            BoxScript::clear();
            pressSave(save);
            EXPECT_EQ(messages(), std::vector<std::string>{save.blinds ? c.told : c.toldBreaks});
            EXPECT_EQ(cellWithKeys(), std::make_pair(c.col, c.row));
            if (*save.file)
                EXPECT_EQ(readFile(path), before);
            else
                EXPECT_EQ(FileDialogScript::shown().size(), 0u);
            EXPECT_FALSE(std::filesystem::exists(this->path("BlindsFiles/Mine.xml")));
        }
    }
}

TEST_F(SetupRefusal, ALengthOutOfTheDayIsRefusedBySavingTheBlindsAndAnEmptiedRowIsLeftOut)
{
    blinds({{"25", "50", "0", "15"}, {"", "", "", ""}, {"100", "200", "25", "2000"}});
    StartForm->BtnSetAsDefaultBlindsClick(StartForm);
    EXPECT_EQ(messages(), std::vector<std::string>{"Blinds table row 3: a length of 2000 minutes is not from 0 to 1439."});

    StartForm->BlindsGrid->SetCells(3, 3, "20");
    BoxScript::clear();
    StartForm->BtnSetAsDefaultBlindsClick(StartForm);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    TClientDataSet saved("saved");
    saved.LoadFromFile(path("DefaultBlinds.xml"));
    EXPECT_EQ(saved.GetRecordCount(), 2);
}

TEST_F(SetupRefusal, AStartingLevelThatIsNoEntryIsRefusedOnLeavingAndBySetAsDefault)
{
    const std::string shipped = readFile(path("DefaultGameConfig.xml"));
    QComboBox* box = StartForm->StartingBlinds;
    const std::string told = "Box \"Set Starting Blind Level\": \"7000/14000\" is not an entry of the list.";
    ASSERT_NO_FATAL_FAILURE(keysIn(box));
    box->setCurrentIndex(2);
    typeOver(box->lineEdit(), "7000/14000");
    tab(box->lineEdit());
    EXPECT_EQ(messages(), std::vector<std::string>{told});
    EXPECT_TRUE(box->lineEdit()->hasFocus());
    EXPECT_EQ(box->lineEdit()->selectedText(), "7000/14000");

    // Set as Default takes no focus from the box: it refuses it itself.
    BoxScript::clear();
    StartForm->BtnSetAsDefaultClick(StartForm);
    EXPECT_EQ(messages(), std::vector<std::string>{told});
    EXPECT_EQ(readFile(path("DefaultGameConfig.xml")), shipped);

    // An entry typed whole is the one chosen.
    BoxScript::clear();
    typeOver(box->lineEdit(), "100/200+25");
    tab(box->lineEdit());
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(box->currentIndex(), 3);
    StartForm->BtnSetAsDefaultClick(StartForm);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_NE(readFile(path("DefaultGameConfig.xml")).find("StartingBlindLevel=\"3\""), std::string::npos);
}

TEST_F(SetupRefusal, ADefaultStateTheFilesCannotHoldIsRefusedOnLeavingAndNeverProposed)
{
    QLineEdit* box = StartForm->DefaultState;
    setText(box, "NSW");
    ASSERT_NO_FATAL_FAILURE(keysIn(box));
    typeOver(box, "N\xC5\x81W");
    // Until then a new member is proposed the last state the files can hold.
    EXPECT_EQ(StartForm->DefaultStateText(), "NSW");
    tab(box);
    EXPECT_EQ(BoxScript::texts(),
              std::vector<std::string>{"Box \"Default State/Province\": the character \"\xC5\x81\" (U+0141) cannot be "
                                       "stored in the files.\nThe default state/province was set back to \"NSW\"."});
    EXPECT_EQ(box->text(), "NSW");
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), "NSW");
    EXPECT_EQ(StartForm->DefaultStateText(), "NSW");

    typeOver(box, "VIC");
    EXPECT_EQ(StartForm->DefaultStateText(), "VIC");
}

TEST_F(SetupRefusal, ARefusalQuotesTheTextAsTyped)
{
    struct Case { QLineEdit* box; const char* typed; const char* told; };
    const Case cases[] = {
        {StartForm->BuyInCost, "\xC5\x81" "5", "Box \"Buy-In\": \"\xC5\x81" "5\" is not a whole number."},
        {StartForm->RebuyCost, "abc", "Box \"Rebuy Cost\": \"abc\" is not a whole number."},
        {StartForm->AddOnChips, "3\xE2\x82\xAC", "Box \"Add On Chips\": \"3\xE2\x82\xAC\" is not a whole number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        BoxScript::clear();
        ASSERT_NO_FATAL_FAILURE(keysIn(c.box));
        const QString good = c.box->text();
        typeOver(c.box, c.typed);
        tab(c.box);
        EXPECT_EQ(messages(), std::vector<std::string>{c.told});
        EXPECT_TRUE(c.box->hasFocus());
        EXPECT_EQ(c.box->selectedText(), QString::fromUtf8(c.typed));
        // BEGIN GAME quotes it so too.
        BoxScript::clear();
        StartForm->StartButtonClick(StartForm);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_NE(messages()[0].find(std::string("\n") + c.told), std::string::npos) << messages()[0];
        c.box->setText(good);
    }
}

TEST_F(SetupRefusal, ANewRowFilledWithTabIsCheckedCellByCellAndWholeWhenLeft)
{
    StringGrid* table = StartForm->BlindsGrid;
    ASSERT_NO_FATAL_FAILURE(keysIn(table));
    // Types into the cell that has the keys and ends the edit with key.
    auto type = [](const char* text, Qt::Key key) {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->del();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, key);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    table->FocusCell(0, 5);
    ASSERT_NO_FATAL_FAILURE(type("200", Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(type("400", Qt::Key_Tab));
    EXPECT_EQ(messages(), std::vector<std::string>{});
    // A wrong cell is told as it is left, though the row goes on.
    ASSERT_NO_FATAL_FAILURE(type("5O", Qt::Key_Tab));
    EXPECT_EQ(messages(), std::vector<std::string>{"Blinds table row 5: \"Ante\" \"5O\" is not a whole number."});
    EXPECT_EQ(cellWithKeys(), std::make_pair(2, 5));
    ASSERT_NO_FATAL_FAILURE(type("50", Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(type("20", Qt::Key_Return));
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(StartForm->StartingBlinds->itemText(5), "200/400+50");

    // A row left half filled is told whole.
    BoxScript::clear();
    table->FocusCell(0, 6);
    ASSERT_NO_FATAL_FAILURE(type("300", Qt::Key_Return));
    EXPECT_EQ(messages(), std::vector<std::string>{"Blinds table row 6: \"Big Blind\" \"\" is not a whole number."});
    EXPECT_EQ(cellWithKeys(), std::make_pair(1, 6));
}

TEST_F(SetupRefusal, MinimisedTheSetupWindowLeavesTheClockShownAndAClickOnTheClockBringsItBack)
{
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    bool minimised = false, broughtBack = false;
    ASSERT_TRUE(inSetupWindow([&] {
        // Not a dialog over the main window: a window manager minimises a
        // dialog's owner with it.
        EXPECT_EQ(StartForm->windowType(), Qt::Window);
        StartForm->showMinimized();
        QCoreApplication::processEvents();
        minimised = StartForm->isMinimized();
        EXPECT_TRUE(Form1->isVisible());
        EXPECT_FALSE(Form1->isMinimized());
        QTest::mouseClick(Form1->PrizeLabel, Qt::LeftButton);
        QCoreApplication::processEvents();
        broughtBack = !StartForm->isMinimized() && StartForm->isVisible();
        StartForm->HideButtonClick(StartForm);
    }));
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(broughtBack);
}
