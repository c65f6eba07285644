#include "platform/LineListBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class LineListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        box.resize(300, 200);
        box.show();
        QObject::connect(&box, &LineListBox::selectionChangedByOperator, &box, [this] { ++operatorSelections; });
    }
    LineListBox box;
    int operatorSelections = 0;
};

TEST_F(LineListBoxTest, LinesHoldTheirTextAndData) {
    box.AddLine("Smith, Anne - Member Number: 1", 1);
    box.AddLine("O'Neill, Tom \xE9", 3); // Windows-1252 text
    ASSERT_EQ(box.Count(), 2);
    EXPECT_EQ(box.Text(1), "O'Neill, Tom \xE9");
    EXPECT_EQ(box.Data(1), 3);
    EXPECT_EQ(box.Text(2), "");
    EXPECT_EQ(box.Data(-1), 0);
    EXPECT_EQ(box.ItemIndex(), -1);

    box.setLines({{"a", 10}, {"b", 20}, {"c", 30}});
    EXPECT_EQ(box.Count(), 3);
    EXPECT_EQ(box.Data(2), 30);
    box.Clear();
    EXPECT_EQ(box.Count(), 0);
}

TEST_F(LineListBoxTest, SelectionByProgramIsQuietAndGoesWithARefill) {
    box.setLines({{"a", 10}, {"b", 20}, {"c", 30}});
    box.SetItemIndex(1);
    EXPECT_EQ(box.ItemIndex(), 1);
    box.SetItemIndex(7);
    EXPECT_EQ(box.ItemIndex(), -1);
    box.SetItemIndex(2);
    EXPECT_EQ(operatorSelections, 0);
    box.setLines({{"a", 10}});
    EXPECT_EQ(box.ItemIndex(), -1);
}

TEST_F(LineListBoxTest, OperatorClickSelectsAndTells) {
    box.setLines({{"a", 10}, {"b", 20}, {"c", 30}});
    const QRect second = box.visualRect(box.model()->index(1, 0));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(box.Data(box.ItemIndex()), 20);
    EXPECT_EQ(operatorSelections, 1);
}

} // namespace

namespace {

// A list between two boxes, the keys in the list, a line selected.
class LineListBoxKeys : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        list = new LineListBox(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(list);
        layout->addWidget(after);
        list->setLines({{"Adams", 1}, {"Brown", 2}, {"Baker", 3}, {"Smith", 4}, {"Young", 5}});
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        list->setFocus(Qt::OtherFocusReason);
        list->SetItemIndex(1);
    }
    QWidget window;
    QLineEdit* before = nullptr;
    LineListBox* list = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(LineListBoxKeys, TabAndShiftTabLeaveTheListAndKeepItsLine) {
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(list->ItemIndex(), 1);
    list->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(LineListBoxKeys, MovingKeysSelectAndTypedLettersDoNot) {
    const struct {
        Qt::Key key;
        int line;
    } cases[] = {
        {Qt::Key_Down, 2}, {Qt::Key_End, 4}, {Qt::Key_Up, 3}, {Qt::Key_Home, 0},
        {Qt::Key_S, 0},    {Qt::Key_B, 0},   {Qt::Key_Y, 0},
    };
    for (const auto& c : cases) {
        QTest::keyClick(list, c.key);
        EXPECT_EQ(list->ItemIndex(), c.line) << "key " << int(c.key);
    }
    EXPECT_EQ(QApplication::focusWidget(), list);
}

} // namespace
