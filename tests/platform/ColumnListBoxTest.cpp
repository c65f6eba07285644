#include "platform/ColumnListBox.h"

#include <QTest>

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
