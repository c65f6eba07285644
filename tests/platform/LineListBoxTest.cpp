#include "platform/LineListBox.h"

#include <QTest>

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
