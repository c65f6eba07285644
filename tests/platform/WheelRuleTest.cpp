// The wheel changes a drop-down box, a number box or a slider only while it
// has the keys; otherwise it scrolls what lies under it.
#include "platform/WheelRule.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

#include <gtest/gtest.h>

namespace {

// One control of each kind on a tall page inside a scroll area, and a box
// that has the keys meanwhile.
class WheelRuleTest : public ::testing::Test {
public:
    void SetUp() override
    {
        installWheelRule();
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        typing = new QLineEdit(page);
        combo = new QComboBox(page);
        combo->addItems({"25/50+0", "50/100+0", "100/200+0"});
        spin = new QSpinBox(page);
        spin->setRange(0, 100);
        spin->setValue(50);
        slider = new QSlider(Qt::Horizontal, page);
        slider->setRange(0, 100);
        slider->setValue(50);
        list = new QListWidget(page);
        for (int i = 0; i < 100; ++i)
            list->addItem(QString::number(i));
        list->setFixedHeight(60);
        for (QWidget* w : std::initializer_list<QWidget*>{typing, combo, spin, slider, list})
            layout->addWidget(w);
        layout->addSpacing(2000);
        area.setWidget(page);
        area.resize(300, 300);
        area.show();
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        typing->setFocus(Qt::OtherFocusReason);
    }
    // One notch towards the operator over the middle of the widget, as the
    // windowing system gives it (so it goes on to the parent when not taken).
    static void wheel(QWidget* over)
    {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(over, &event); // sendEvent would make it synthetic again
    }
    int pageScroll() const { return area.verticalScrollBar()->value(); }

    QScrollArea area;
    QLineEdit* typing = nullptr;
    QComboBox* combo = nullptr;
    QSpinBox* spin = nullptr;
    QSlider* slider = nullptr;
    QListWidget* list = nullptr;
};

TEST_F(WheelRuleTest, AControlWithoutTheKeysStaysAndThePageScrolls)
{
    const struct {
        const char* name;
        std::function<QWidget*(WheelRuleTest&)> control;
        std::function<int(WheelRuleTest&)> value;
        std::function<QWidget*(WheelRuleTest&)> under; // where the pointer is
    } cases[] = {
        {"drop-down", [](WheelRuleTest& t) { return t.combo; }, [](WheelRuleTest& t) { return t.combo->currentIndex(); },
         [](WheelRuleTest& t) { return t.combo; }},
        {"number box", [](WheelRuleTest& t) { return t.spin; }, [](WheelRuleTest& t) { return t.spin->value(); },
         [](WheelRuleTest& t) -> QWidget* { return t.spin->findChild<QLineEdit*>(); }},
        {"slider", [](WheelRuleTest& t) { return t.slider; }, [](WheelRuleTest& t) { return t.slider->value(); },
         [](WheelRuleTest& t) { return t.slider; }},
    };
    for (const auto& c : cases) {
        area.verticalScrollBar()->setValue(0);
        const int before = c.value(*this);
        wheel(c.under(*this));
        EXPECT_EQ(c.value(*this), before) << c.name;
        EXPECT_GT(pageScroll(), 0) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), typing) << c.name;

        // With the keys, the wheel changes it and the page stays.
        c.control(*this)->setFocus(Qt::OtherFocusReason);
        area.verticalScrollBar()->setValue(0);
        wheel(c.under(*this));
        EXPECT_NE(c.value(*this), before) << c.name;
        EXPECT_EQ(pageScroll(), 0) << c.name;
        typing->setFocus(Qt::OtherFocusReason);
    }
}

TEST_F(WheelRuleTest, AListScrollsWithoutTheKeys)
{
    wheel(list->viewport());
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(pageScroll(), 0);
    const int listScroll = list->verticalScrollBar()->value();
    wheel(list->verticalScrollBar());
    EXPECT_GT(list->verticalScrollBar()->value(), listScroll);
}

TEST_F(WheelRuleTest, InstallingAgainChangesNothing)
{
    installWheelRule();
    const int before = combo->currentIndex();
    wheel(combo);
    EXPECT_EQ(combo->currentIndex(), before);
}

} // namespace
