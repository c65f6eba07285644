// A box raised by the clock's own tick: the clocks go on behind it, and a
// level change that fails on the way still puts one level on the screen, in
// the correction window's list and in the game alike.
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>

#include "clock/TimeBlindsWindow.h"
#include "platform/Timers.h"
#include "platform/TimeValue.h"
#include "tests/windows/ClockTestFixture.h"

using namespace clocktest;

namespace {

class ClockBox : public ClockGame {
protected:
    void SetUp() override
    {
        ClockGame::SetUp();
        StartForm->BlindStructure->setItemIndex(1);
        blinds({{"25", "50", "0", "1"}, {"50", "100", "0", "1"}, {"100", "200", "25", "1"},
                {"150", "300", "25", "1"}});
    }
    void TearDown() override
    {
        BoxScript::enable();
        ClockGame::TearDown();
    }

    // The level the correction window offers as the one being played.
    static int levelInTheCorrectionList()
    {
        TimeBlindsForm->hide();
        TimeBlindsForm->show();
        const int level = TimeBlindsForm->StartingBlinds->currentIndex() + 1;
        TimeBlindsForm->hide();
        return level;
    }

    // Screen, correction window and game hold the same level, and the clock
    // shows its time.
    static void expectOneLevel(int level, const char* blinds, const char* next)
    {
        EXPECT_EQ(Form1->CurrentLevel, level);
        EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), blinds);
        EXPECT_EQ(textOf(Form1->NextLevelLabel), next);
        EXPECT_EQ(levelInTheCorrectionList(), level);
        EXPECT_EQ(textOf(Form1->BlindsLabel), FormatTimeNNSS(Form1->LevelTimeLeft));
        EXPECT_TRUE(Form1->BlindsTimer->isActive());
    }
};

struct FailedChangeCase {
    const char* name;
    std::function<void()> spoil;  // done during level 1
    const char* box;
    const char* ante;             // the ante label of level 2, "" when hidden
};

class ClockBoxFailedChange : public ClockBox, public ::testing::WithParamInterface<FailedChangeCase> {};

TEST_P(ClockBoxFailedChange, LevelChangeThatFailsOnTheWayStillPutsUpTheNewLevel)
{
    const FailedChangeCase& c = GetParam();
    begin();
    c.spoil();
    seconds(60);
    EXPECT_EQ(exceptionBoxes(), std::vector<std::string>{c.box});
    expectOneLevel(2, "50/100", "Next Blind Level: 100/200 (25)");
    EXPECT_EQ(textOf(Form1->BlindsLabel), "01:00");
    EXPECT_EQ(std::string(c.ante).empty(), Form1->AnteLabel->isHidden());
    if (*c.ante) {
        EXPECT_EQ(textOf(Form1->AnteLabel), c.ante);
    }
    // The level runs on and the box is not shown again every second.
    seconds(5);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "00:55");
    EXPECT_EQ(exceptionBoxes().size(), 1u);
    seconds(55);
    expectOneLevel(3, "100/200", "Next Blind Level: 150/300 (25)");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ClockBoxFailedChange,
    ::testing::Values(
        // 10 x 2,000,000,000 chips: the average of nine players no longer fits.
        FailedChangeCase{"AverageStackOutOfRange",
                         [] { StartForm->StartingChips->setText("2000000000"); }, "Range check error.", ""},
        FailedChangeCase{"RunnersNoNumber", [] { StartForm->Runners->setText("ten"); },
                         "'ten' is not a valid integer value.", ""},
        FailedChangeCase{"AnteNoNumber", [] { StartForm->BlindsGrid->SetCells(2, 2, "x"); },
                         "'x' is not a valid integer value.", "Ante: x"}),
    [](const auto& info) { return std::string(info.param.name); });

// The real message loop delivers the ticks here, a millisecond apart: the
// level end at the first tick fails and raises the exception box, which stays
// up until the clock has run on behind it to ten seconds into level 3 (one
// more failed level change on the way).
TEST_F(ClockBox, BoxRaisedByTheLevelTickLeavesTheClockRunningBehindIt)
{
    begin();
    StartForm->StartingChips->setText("2000000000");
    seconds(59);
    BoxScript::disable();

    bool sawBox = false;
    bool closedWhenDue = false;
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (sawBox)
                loop.quit();
            return;
        }
        sawBox = true;
        if (Form1->CurrentLevel == 3 && Form1->LevelTimeLeft <= EncodeTime(0, 0, 50, 0)) {
            disableTimer(Form1->BlindsTimer);
            closedWhenDue = true;
            box->accept();
        }
    });
    // Whatever happens, no box stays up.
    QTimer::singleShot(3000, &loop, [&] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
        loop.quit();
    });
    watch.start();
    Form1->BlindsTimer->setInterval(1);
    loop.exec();
    watch.stop();
    Form1->BlindsTimer->setInterval(1000);
    BoxScript::enable();

    EXPECT_TRUE(sawBox);
    EXPECT_TRUE(closedWhenDue);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Range check error."});
    EXPECT_EQ(Form1->CurrentLevel, 3);
    EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "100/200");
    EXPECT_EQ(levelInTheCorrectionList(), 3);
    EXPECT_EQ(textOf(Form1->BlindsLabel), FormatTimeNNSS(Form1->LevelTimeLeft));
}

} // namespace
