/*
 * Tests what happens when a control refuses its text as the operator leaves it: the exit handler
 * set with bindControlExit runs, and the focus goes back with the text selected. RefusingWindow
 * calls returnFocusTo and returnFocusToCell directly, on line edits and a grid. RefuseTextWindow
 * goes through RefuseText, which also shows a box, and tries several ways of leaving. Both
 * fixtures start with "abc", the text their handlers refuse, typed into a focused box in an active
 * window.
 */
#include "platform/ControlExit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/Boxes.h"
#include "platform/StringGrid.h"
#include "PlatformTestSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A window of two boxes and a grid; the first box refuses "abc" on exit and
// hands the keys back.
class RefusingWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        // The widgets are created without a parent; adding them to the layout makes them children
        // of the window, which deletes them.
        for (QWidget* w : std::initializer_list<QWidget*>{refused, next, grid})
            layout->addWidget(w);
        grid->setColumnCount(2);
        grid->setRowCount(3);
        // The handler gives the focus back from within the exit itself. It counts before it checks
        // the text, so a refused exit counts too.
        bindControlExit(refused, [this] {
            ++refusedExits;
            if (refused->text() == "abc")
                returnFocusTo(refused);
        });
        bindControlExit(next, [this] { ++nextExits; });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        refused->setFocus();
        QTest::keyClicks(refused, "abc");
    }

    QWidget window;
    QLineEdit* refused = new QLineEdit;
    QLineEdit* next = new QLineEdit;
    StringGrid* grid = new StringGrid;
    int refusedExits = 0;
    int nextExits = 0;
};

TEST_F(RefusingWindow, TheKeysGoBackToTheRefusedBoxWithItsTextSelected)
{
    // One key leads forward and the other back, and both must end in the same place. The second
    // pass relies on the first having returned the focus.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(int(key));
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget(), refused);
        EXPECT_EQ(refused->selectedText(), "abc");
    }
    // Each leaving is an exit; the box it was heading for was never used.
    EXPECT_EQ(refusedExits, 2);
    EXPECT_EQ(nextExits, 0);
    // The refused text is selected, so typing replaces it: "12" and not "abc12".
    QTest::keyClicks(QApplication::focusWidget(), "12");
    EXPECT_EQ(refused->text(), "12");
    EXPECT_EQ(next->text(), "");
}

TEST_F(RefusingWindow, AGoodTextLetsTheFocusGo)
{
    // "7" passes the handler, which then leaves the focus where it went; the exit still counts
    // once.
    refused->setText("7");
    next->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(refusedExits, 1);
}

TEST_F(RefusingWindow, TheKeysGoBackToAGridCellWithItsTextInAnOpenEditor)
{
    // Cells are addressed by column, then row, and row 0 is the header. Cell (1, 2) is therefore
    // the view's row 1, column 1, as the checks below show.
    grid->SetCells(1, 2, "7S");
    returnFocusToCell(grid, 1, 2);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), "7S");
    // The box it left gets no exit: the program moved the focus.
    EXPECT_EQ(refusedExits, 0);
    // The selected "7S" is replaced as soon as typing starts, and Return writes the new text to
    // the cell.
    QTest::keyClicks(editor, "75");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid->Cells(1, 2), "75");
}

TEST_F(RefusingWindow, AnEditorTabOpenedOnTheNextCellClosesKeepingItsTextWithoutEndingAnEdit)
{
    refused->setText("7");
    grid->SetCells(0, 1, "7S");
    grid->SetCells(1, 1, "100");
    grid->setFocus();
    // The view's own functions take the row first and don't count the header, so this is the cell
    // filled above as (0, 1).
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_F2);
    // Attached once the first editor is open, so the spy counts endings from here on. Tab causes
    // the one expected.
    QSignalSpy ended(grid, &StringGrid::EditEnded);
    // Tab ends the edit and opens the next cell's editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(ended.count(), 1);
    ASSERT_EQ(grid->currentColumn(), 1);
    // Keys typed there before the box are kept, not lost.
    QTest::keyClicks(QApplication::focusWidget(), "150");
    // This has to close the editor Tab opened and store its "150", yet send no second EditEnded:
    // the count stays 1.
    returnFocusToCell(grid, 0, 1);
    EXPECT_EQ(ended.count(), 1);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Makes sure the focused editor is the one on the refused cell and not the one left open next
    // to it.
    EXPECT_EQ(editor, grid->indexWidget(grid->model()->index(0, 0)));
    EXPECT_EQ(editor->selectedText(), "7S");
    EXPECT_EQ(grid->Cells(1, 1), "150");
    EXPECT_EQ(grid->item(0, 1)->text(), "150");
}

TEST_F(RefusingWindow, ACellOutsideTheGridOrItsHeaderMovesNothing)
{
    // In order: the header row, a column past the last, a row past the last, and a negative
    // column. Row 3 is outside because the row count of 3 includes the header.
    for (auto [col, row] : {std::pair{0, 0}, {2, 1}, {0, 3}, {-1, 1}}) {
        returnFocusToCell(grid, col, row);
        EXPECT_EQ(QApplication::focusWidget(), refused) << col << "," << row;
    }
}

// A box refusing "abc" through RefuseText: whatever way out the operator
// took, the box is answered and the keys are back in it with its text
// selected; the button, radio button or drop-down that was the way out did
// nothing. (A button's access key moves no focus: its handler checks.)
class RefuseTextWindow : public ScriptedBoxes {
public:
    void SetUp() override
    {
        // The test framework calls the most derived SetUp alone, so the scripted boxes have to be
        // set up by hand, before anything here can raise a box.
        ScriptedBoxes::SetUp();
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{refused, other, button, radio, combo})
            layout->addWidget(w);
        combo->addItems({"25/50+0", "50/100+0"});
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        bindControlExit(refused, [this] {
            if (refused->text() == "abc")
                RefuseText(refused, std::string("Box \"Refused\": \"abc\" is not a whole number."));
        });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        refused->setFocus();
        QTest::keyClicks(refused, "abc");
    }

    // Expects exactly one box, so a refusal that set off another exit would show up as a second
    // text. Typing "12" at the end proves that the keys really arrive, but it also changes the
    // text, so a caller must put "abc" back before the next round.
    void expectKeysBack()
    {
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Box \"Refused\": \"abc\" is not a whole number."});
        EXPECT_EQ(QApplication::focusWidget(), refused);
        EXPECT_EQ(refused->selectedText(), "abc");
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(radio->isChecked());
        EXPECT_EQ(combo->currentIndex(), 0);
        // The list of the drop-down must not be left open over the window.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), "12");
        EXPECT_EQ(refused->text(), "12");
        EXPECT_EQ(other->text(), "");
    }

    // These members are public because the lambdas in the test below reach them through a
    // RefuseTextWindow pointer, which protected access would not allow.
    QWidget window;
    QLineEdit* refused = new QLineEdit;
    QLineEdit* other = new QLineEdit;
    QPushButton* button = new QPushButton("&Go");
    QRadioButton* radio = new QRadioButton("Radio");
    QComboBox* combo = new QComboBox;
    int clicks = 0;
};

TEST_F(RefuseTextWindow, TheWayOutDoesNothingAndTheKeysAreBack)
{
    const struct {
        const char* way;
        std::function<void(RefuseTextWindow*)> leave;
    } ways[] = {
        {"Tab", [](RefuseTextWindow* t) { QTest::keyClick(t->refused, Qt::Key_Tab); }},
        {"click into another box", [](RefuseTextWindow* t) { QTest::mouseClick(t->other, Qt::LeftButton); }},
        {"click on a button", [](RefuseTextWindow* t) { QTest::mouseClick(t->button, Qt::LeftButton); }},
        {"click on a radio button", [](RefuseTextWindow* t) { QTest::mouseClick(t->radio, Qt::LeftButton); }},
        {"click on a drop-down's arrow",
         [](RefuseTextWindow* t) {
             // Aims six pixels inside the right edge at half height, where the arrow is.
             QTest::mouseClick(t->combo, Qt::LeftButton, {}, QPoint(t->combo->width() - 6, t->combo->height() / 2));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // The last round left one recorded box and the text "12"; both are reset so that each way
        // out starts alike.
        BoxScript::clear();
        refused->setText("abc");
        refused->setFocus();
        way.leave(this);
        // Runs the event loop for a moment, so that anything queued by the click or the refusal
        // has happened before the checks.
        QTest::qWait(20);
        expectKeysBack();
    }
}

TEST_F(RefuseTextWindow, AnEditableDropDownGetsTheKeysWithItsTextSelected)
{
    combo->setEditable(true);
    combo->setFocus();
    combo->lineEdit()->setText("7000/14000");
    refused->setFocus();
    RefuseText(combo, std::string("Box \"Level\": \"7000/14000\" is not an entry of the list."));
    // In an editable drop-down the line edit passes its focus to the combo box, so the combo box
    // is reported as the focus widget while the line edit holds the text and the selection.
    EXPECT_EQ(QApplication::focusWidget(), combo);
    EXPECT_EQ(combo->lineEdit()->selectedText(), "7000/14000");
    QTest::keyClicks(QApplication::focusWidget(), "50/100+0");
    EXPECT_EQ(combo->currentText(), "50/100+0");
}

TEST_F(RefuseTextWindow, AWindowBehindAModalWindowIsNotRaisedForTheKeys)
{
    QDialog modal;
    bool blockedAtRefusal = false;
    // The driver runs while ShowModal has the dialog up, and accept() is what lets ShowModal
    // return. The blocked state is noted inside, because it ends with the dialog.
    setModalDriverForTests([&](QDialog*) {
        blockedAtRefusal = isBlockedByModal(refused);
        RefuseText(refused, QStringLiteral("₹ refused"));
        modal.accept();
    });
    ShowModal(&modal);
    // The driver refers to local variables of this test, so it must not outlive them.
    setModalDriverForTests({});
    EXPECT_TRUE(blockedAtRefusal);
    EXPECT_FALSE(isBlockedByModal(refused));
    ASSERT_EQ(BoxScript::shown().size(), 1u);
    // The rupee sign isn't in Windows-1252, so the text has to be recorded as UTF-8 and marked as
    // such.
    EXPECT_TRUE(BoxScript::shown()[0].utf8);
}

} // namespace
