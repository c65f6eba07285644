#pragma once
// After a box about a box's text has been answered: the keys are in that box
// with its whole text selected, and the next ones typed replace the text.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

inline void expectKeysBackIn(QLineEdit* named, const char* typedNext)
{
    ASSERT_EQ(QApplication::focusWidget(), named) << named->objectName().toStdString();
    EXPECT_FALSE(named->text().isEmpty());
    EXPECT_EQ(named->selectionStart(), 0);
    EXPECT_EQ(named->selectionLength(), named->text().size());
    QTest::keyClicks(QApplication::focusWidget(), typedNext);
    EXPECT_EQ(named->text(), QString::fromUtf8(typedNext));
}
