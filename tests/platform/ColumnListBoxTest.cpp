#include "platform/ColumnListBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class ColumnListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        box.setColumnWidths({0, 115, 45});
        box.resize(300, 200);
        box.show();
        QObject::connect(&box, &ColumnListBox::selectionChangedByOperator, &box, [this] { ++operatorSelections; });
    }
    ColumnListBox box;
    int operatorSelections = 0;
};

TEST_F(ColumnListBoxTest, RowsHoldTheirTextsAndDataAndAZeroWidthColumnIsHeldButHidden) {
    box.AddRow({"17", "Smith", "1001"}, 1001);
    box.AddRow({}, 7); // a row with no texts at all
    ASSERT_EQ(box.Count(), 2);
    EXPECT_EQ(box.Text(0, 0), "17");
    EXPECT_EQ(box.Text(0, 2), "1001");
    EXPECT_EQ(box.Data(0), 1001);
    EXPECT_EQ(box.Text(1, 1), "");
    EXPECT_EQ(box.Data(1), 7);
    EXPECT_EQ(box.Text(5, 0), "");
    EXPECT_EQ(box.Data(5), 0);
    EXPECT_TRUE(box.isColumnHidden(0));
    EXPECT_FALSE(box.isColumnHidden(1));
}

TEST_F(ColumnListBoxTest, ItemIndexFollowsTheProgramWithoutTellingAndTheOperatorWithTelling) {
    box.setRows({{{"", "A", "1"}, 1}, {{"", "B", "2"}, 2}, {{"", "C", "3"}, 3}});
    EXPECT_EQ(box.ItemIndex(), -1);
    box.SetItemIndex(2);
    EXPECT_EQ(box.ItemIndex(), 2);
    box.SetItemIndex(9);
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(operatorSelections, 0);
    QRect cell = box.visualItemRect(box.item(1, 1));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(operatorSelections, 1);
    box.Clear();
    EXPECT_EQ(box.Count(), 0);
    EXPECT_EQ(box.ItemIndex(), -1);
}

TEST_F(ColumnListBoxTest, SortOnAColumnIsStableAndKeepsTheSelectionWithItsRow) {
    box.setRows({{{"", "Smith", "3"}, 3}, {{"", "Brown", "1"}, 1}, {{"", "Smith", "2"}, 2}, {{"", "Adams", "4"}, 4}});
    box.SetItemIndex(2); // the second Smith
    box.SortByColumn(1);
    std::vector<int> order;
    for (int r = 0; r < box.Count(); ++r)
        order.push_back(box.Data(r));
    EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 2}));
    EXPECT_EQ(box.ItemIndex(), 3);
}

} // namespace

namespace {

// A list between two boxes, the keys in the list, a row selected.
class ColumnListBoxKeys : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        list = new ColumnListBox(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(list);
        layout->addWidget(after);
        list->setColumnWidths({0, 115, 45});
        std::vector<ColumnListBox::Row> rows;
        for (const char* name : {"Adams", "Brown", "Baker", "Smith", "Young"})
            rows.push_back({{"", name, ""}, int(rows.size())});
        list->setRows(rows);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        list->setFocus(Qt::OtherFocusReason);
        list->SetItemIndex(1);
    }
    QWidget window;
    QLineEdit* before = nullptr;
    ColumnListBox* list = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(ColumnListBoxKeys, TabAndShiftTabLeaveTheListAndKeepItsRow) {
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(list->ItemIndex(), 1);
    list->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ColumnListBoxKeys, MovingKeysSelectAndTypedLettersDoNot) {
    const struct {
        Qt::Key key;
        int row;
    } cases[] = {
        {Qt::Key_Down, 2}, {Qt::Key_End, 4}, {Qt::Key_Up, 3}, {Qt::Key_Home, 0},
        {Qt::Key_S, 0},    {Qt::Key_B, 0},   {Qt::Key_Y, 0},
    };
    for (const auto& c : cases) {
        QTest::keyClick(list, c.key);
        EXPECT_EQ(list->ItemIndex(), c.row) << "key " << int(c.key);
    }
    EXPECT_EQ(QApplication::focusWidget(), list);
}

} // namespace
