// The add-player window: a late entrant or a bust taken back.
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QTest>

#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "clock/AddPlayerWindow.h"
#include "members/MemberListWindow.h"
#include "platform/Boxes.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"
#include "platform/RadioGroup.h"
#include "tests/support/AppDirFixture.h"
#include "tests/support/PointerEvents.h"

namespace {

std::string runners()
{
    return fromQ(StartForm->Runners->text());
}

std::string players()
{
    return fromQ(Form1->PlayersRemaining->currentText());
}



class AddPlayer : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        createForms();
        StartForm->PlayerRegistations->setItemIndex(1);
        StartForm->Runners->setText("10");
        StartForm->BuyInCost->setText("10");
        StartForm->NonCashPrizeValue->setText("0");
        StartForm->MinPrize->setText("0");
        StartForm->CurrencySymbol->setText("$");
        Form1->PlayersRemaining->setEditText("7");
        AddPlayerForm->show();
        BoxScript::clear();
    }
};

} // namespace

TEST_F(AddPlayer, WindowHoldsItsChoicesAndHiddenTwins)
{
    EXPECT_EQ(fromQ(AddPlayerForm->RadioGroup1->title()), "New Player in Game / Correction");
    EXPECT_EQ(fromQ(AddPlayerForm->NewPlayer->text()), "New Player In Game");
    EXPECT_EQ(fromQ(AddPlayerForm->Correction->text()), "Correction (Player Not Busted)");
    EXPECT_TRUE(AddPlayerForm->NewPlayer->isChecked());
    EXPECT_FALSE(AddPlayerForm->Correction->isChecked());
    EXPECT_EQ(fromQ(AddPlayerForm->BtnSubmit->text()), "Submit");
    EXPECT_EQ(fromQ(AddPlayerForm->BtnCancel->text()), "Cancel");
    EXPECT_TRUE(AddPlayerForm->BtnSubmit->isHidden());
    EXPECT_TRUE(AddPlayerForm->BtnCancel->isHidden());
    EXPECT_FALSE(AddPlayerForm->SubmitBtn->pixmap().isNull());
    EXPECT_FALSE(AddPlayerForm->CancelBtn->pixmap().isNull());
}

TEST_F(AddPlayer, NewPlayerWithoutRegistrationAddsARunnerAndCloses)
{
    AddPlayerForm->BtnSubmitClick(AddPlayerForm->BtnSubmit);
    EXPECT_EQ(runners(), "11");
    EXPECT_EQ(players(), "8");
    EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: $110");
    EXPECT_FALSE(AddPlayerForm->isVisible());
    EXPECT_FALSE(AddPlayerFromList->isVisible());
}

TEST_F(AddPlayer, NewPlayerWithRegistrationOpensTheMemberListAndAddsNoRunner)
{
    StartForm->PlayerRegistations->setItemIndex(0);
    AddPlayerForm->BtnSubmitClick(AddPlayerForm->BtnSubmit);
    EXPECT_EQ(runners(), "10");
    EXPECT_EQ(players(), "7");
    EXPECT_TRUE(AddPlayerFromList->isVisible());
    EXPECT_FALSE(AddPlayerForm->isVisible());
}

TEST_F(AddPlayer, CorrectionRaisesPlayersWithinTheRunnerCount)
{
    struct Case { const char* before; const char* after; };
    const Case cases[] = {{"7", "8"}, {"10", "10"}};
    AddPlayerForm->Correction->setChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        AddPlayerForm->show();
        Form1->PlayersRemaining->setEditText(c.before);
        AddPlayerForm->BtnSubmitClick(AddPlayerForm->BtnSubmit);
        EXPECT_EQ(players(), c.after);
        EXPECT_EQ(runners(), "10");
        EXPECT_FALSE(AddPlayerForm->isVisible());
    }
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(AddPlayer, ChoiceStaysWhenTheWindowIsShownAgain)
{
    AddPlayerForm->Correction->setChecked(true);
    AddPlayerForm->BtnCancelClick(AddPlayerForm->BtnCancel);
    AddPlayerForm->show();
    EXPECT_TRUE(AddPlayerForm->Correction->isChecked());
}

TEST_F(AddPlayer, CancelClosesWithoutAChange)
{
    AddPlayerForm->BtnCancelClick(AddPlayerForm->BtnCancel);
    EXPECT_FALSE(AddPlayerForm->isVisible());
    EXPECT_EQ(runners(), "10");
    EXPECT_EQ(players(), "7");
}

TEST_F(AddPlayer, PictureButtonsAndTwinsRunTheirCommands)
{
    PictureButton* submit = AddPlayerForm->SubmitBtn;
    submit->clearPictureLog();
    enter(submit);
    QTest::mouseClick(submit, Qt::LeftButton);
    leave(submit);
    EXPECT_EQ(runners(), "11");
    EXPECT_FALSE(AddPlayerForm->isVisible());
    const std::string images = Form1->AppDir + "//images//";
    EXPECT_EQ(submit->pictureLog(), (std::vector<std::string>{images + "SubmitBtnOver.jpg", images + "SubmitBtnDown.jpg",
                                                               images + "SubmitBtnOver.jpg", images + "SubmitBtn.jpg"}));

    AddPlayerForm->show();
    AddPlayerForm->BtnSubmit->click();
    EXPECT_EQ(runners(), "12");
    EXPECT_FALSE(AddPlayerForm->isVisible());

    AddPlayerForm->show();
    PictureButton* cancel = AddPlayerForm->CancelBtn;
    cancel->clearPictureLog();
    enter(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    leave(cancel);
    EXPECT_FALSE(AddPlayerForm->isVisible());
    EXPECT_EQ(cancel->pictureLog(), (std::vector<std::string>{images + "CancelBtnOver.jpg", images + "CancelBtnDown.jpg",
                                                               images + "CancelBtnOver.jpg", images + "CancelBtn.jpg"}));

    AddPlayerForm->show();
    AddPlayerForm->BtnCancel->click();
    EXPECT_FALSE(AddPlayerForm->isVisible());
    EXPECT_EQ(runners(), "12");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(AddPlayer, BadRunnerCountIsShownOnceAndTheWindowStays)
{
    StartForm->Runners->setText("ten");
    AddPlayerForm->BtnSubmit->click();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"'ten' is not a valid integer value."});
    EXPECT_EQ(runners(), "ten");
    EXPECT_EQ(players(), "7");
    EXPECT_TRUE(AddPlayerForm->isVisible());
}
