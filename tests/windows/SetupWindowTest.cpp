// The set-up window's settings: the configuration file loaded at creation and
// written by "Set as Default", the registration switch and its button, the
// switches that act on the main window, and the window's closing and modality.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "clock/ListFolder.h"
#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "clock/RebuysAddOnsWindow.h"
#include "members/MemberListWindow.h"
#include "platform/Boxes.h"
#include "platform/PictureButton.h"
#include "platform/RadioGroup.h"
#include "tests/support/AppDirFixture.h"
#include "tests/support/PointerEvents.h"

namespace fs = std::filesystem;

namespace {

const std::string LoadFailed = "Error while loading file!";
const std::string SaveFailed =
    "Could not save file! Values are not Integers or other errors are present. Please check your input.";

std::vector<std::string> itemsOf(const QComboBox* combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}

// The packet with one row attribute set to value, or left out for nullopt.
std::string withValue(const std::string& packet, const std::string& column,
                      const std::optional<std::string>& value)
{
    const std::regex attribute(" " + column + "=\"[^\"]*\"");
    EXPECT_TRUE(std::regex_search(packet, attribute)) << column;
    std::string format = value ? " " + column + "=\"" + *value + "\"" : "";
    format = std::regex_replace(format, std::regex("\\$"), "$$$$");  // "$" is no group reference
    return std::regex_replace(packet, attribute, format);
}

// The packet without a column: its field and its row attribute, if any.
std::string withoutColumn(const std::string& packet, const std::string& column)
{
    const std::regex field("<FIELD attrname=\"" + column + "\"[^>]*/>");
    const std::regex attribute(" " + column + "=\"[^\"]*\"");
    return std::regex_replace(std::regex_replace(packet, field, ""), attribute, "");
}

std::string metadataOf(const std::string& packet)
{
    return packet.substr(0, packet.find("<ROWDATA>"));
}

std::string lastPictureName(const PictureButton* button)
{
    const std::string& last = button->lastPicture();
    return last.substr(last.rfind('/') + 1);
}

// Events that reach a window, after the application's own filters.
class InputRecorder : public QObject {
public:
    int keys = 0;
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++keys;
        return false;
    }
};

struct ModalDriver {
    explicit ModalDriver(std::function<void(QDialog*)> driver) { setModalDriverForTests(std::move(driver)); }
    ~ModalDriver() { setModalDriverForTests({}); }
};

class StartFormConfig : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        shipped = readFile(path("DefaultGameConfig.xml"));
    }
    // Loads a configuration packet into the window that is up already.
    void load(const std::string& packet)
    {
        writeFile(path("Test.xml"), packet);
        BoxScript::clear();
        StartForm->LoadConfigFile(Form1->AppDir + "\\Test.xml");
    }
    std::string shipped;
};

} // namespace

TEST_F(StartFormConfig, ShippedConfigurationIsAppliedAndSavedBackByteForByte)
{
    createForms();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(StartForm->StartingChips->text(), "3000");
    EXPECT_EQ(StartForm->StartingBlinds->currentIndex(), 1);
    EXPECT_EQ(StartForm->PlayerRegistations->ItemIndex(), 1);
    EXPECT_EQ(StartForm->BlindStructure->ItemIndex(), 0);
    EXPECT_EQ(StartForm->DisplayPrize->ItemIndex(), 0);
    EXPECT_EQ(StartForm->CurrencySymbol->text(), "$");
    EXPECT_EQ(StartForm->DefaultState->text(), "NSW");
    EXPECT_EQ(StartForm->VoiceAccent->currentText(), "English");
    EXPECT_FALSE(StartForm->HideShape->isChecked());
    EXPECT_FALSE(StartForm->GameStarted);
    EXPECT_EQ(StartForm->NumBlindRows, 50);
    // The registration switch ran: registration off.
    EXPECT_TRUE(StartForm->Runners->isEnabled());
    EXPECT_FALSE(StartForm->RegBtn->Enabled);
    EXPECT_EQ(lastPictureName(StartForm->RegBtn), "RegBtnGrey.jpg");

    StartForm->BtnSetAsDefaultClick(StartForm);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(readFile(path("DefaultGameConfig.xml")), shipped);
}

TEST_F(StartFormConfig, SaveWritesEveryControlAsTheSingleLinePacketAndLoadsBack)
{
    createForms();
    StartForm->ExtraTimeInterval->setText("7");
    StartForm->MaxExtraIntervals->setText(" 3");
    StartForm->PlayerRegistations->setItemIndex(0);
    StartForm->BlindStructure->setItemIndex(1);
    StartForm->StartingChips->setText("$10");
    StartForm->StartingBlinds->setCurrentIndex(2);
    StartForm->MaxPercentage->setText("-4");
    StartForm->AmberAlertNumber->setText("+6");
    StartForm->DisplayPrize->setItemIndex(1);
    StartForm->BuyInCost->setText("20");
    StartForm->RebuyCost->setText("0x1F");
    StartForm->AddOnCost->setText("15");
    StartForm->RebuyChips->setText("5000");
    StartForm->AddOnChips->setText("6000");
    StartForm->MinPrize->setText("1000");
    StartForm->NonCashPrizeValue->setText("0");
    StartForm->CurrencySymbol->setText("EURO$$$");
    StartForm->DefaultState->setText("VIC & <Co>");
    StartForm->HideShape->setChecked(true);
    StartForm->VoiceAccent->setCurrentIndex(StartForm->VoiceAccent->findText("Scottish"));
    BoxScript::clear();

    StartForm->BtnSetAsDefaultClick(StartForm);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(readFile(path("DefaultGameConfig.xml")),
              metadataOf(shipped) +
                  "<ROWDATA><ROW ExtraTimeInterval=\"7\" MaxExtraIntervals=\"3\" PlayerRegistations=\"0\" "
                  "BlindStructure=\"1\" StartingChipStack=\"16\" StartingBlindLevel=\"2\" MaxPercentage=\"-4\" "
                  "AmberAlert=\"6\" ShowPrizePool=\"1\" BuyIn=\"20\" RebuyCost=\"31\" AddOnCost=\"15\" "
                  "RebuyChips=\"5000\" AddOnChips=\"6000\" MinPrize=\"1000\" NonCashPrizeValue=\"0\" "
                  "CurrencySymbol=\"EURO$\" DefaultState=\"VIC &amp; &lt;Co&gt;\" HideImage=\"TRUE\" "
                  "Accent=\"Scottish\"/></ROWDATA></DATAPACKET>");

    // Back into a window that holds other values.
    StartForm->StartingChips->setText("1");
    StartForm->CurrencySymbol->setText("");
    StartForm->HideShape->setChecked(false);
    StartForm->VoiceAccent->setCurrentIndex(-1);
    StartForm->LoadConfigFile(Form1->AppDir + "\\DefaultGameConfig.xml");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(StartForm->StartingChips->text(), "16");
    EXPECT_EQ(StartForm->MaxExtraIntervals->text(), "3");
    EXPECT_EQ(StartForm->RebuyCost->text(), "31");
    EXPECT_EQ(StartForm->CurrencySymbol->text(), "EURO$");
    EXPECT_EQ(StartForm->DefaultState->text(), "VIC & <Co>");
    EXPECT_TRUE(StartForm->HideShape->isChecked());
    EXPECT_TRUE(Form1->GoldImage->isHidden());
    EXPECT_EQ(StartForm->VoiceAccent->currentText(), "Scottish");
    EXPECT_EQ(StartForm->StartingBlinds->currentIndex(), 2);
}

TEST_F(StartFormConfig, MissingFileLeavesInitialValuesAndSetAsDefaultStillWritesEveryColumn)
{
    fs::remove(path("DefaultGameConfig.xml"));
    createForms();
    EXPECT_EQ(BoxScript::texts(),
              (std::vector<std::string>{"Error while loading game config file!", LoadFailed}));
    EXPECT_EQ(BoxScript::shown().back().kind, BoxKind::SystemMessage);
    EXPECT_EQ(BoxScript::shown().back().caption, "");
    EXPECT_EQ(StartForm->PlayerRegistations->ItemIndex(), 1);
    EXPECT_EQ(StartForm->BlindStructure->ItemIndex(), 0);
    EXPECT_EQ(StartForm->DisplayPrize->ItemIndex(), 0);
    EXPECT_EQ(StartForm->CurrencySymbol->text(), "$");
    EXPECT_EQ(StartForm->StartingChips->text(), "3000");
    EXPECT_EQ(StartForm->Runners->text(), "0");
    EXPECT_EQ(StartForm->StartingBlinds->currentIndex(), 1);
    EXPECT_EQ(StartForm->VoiceAccent->currentIndex(), -1);
    EXPECT_EQ(StartForm->VoiceAccent->currentText(), "VoiceAccent");
    // The switch has not run: the button keeps its stored picture.
    EXPECT_TRUE(StartForm->RegBtn->Enabled);
    EXPECT_TRUE(StartForm->RegBtn->pictureLog().empty());

    BoxScript::clear();
    StartForm->BtnSetAsDefaultClick(StartForm);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(readFile(path("DefaultGameConfig.xml")),
              metadataOf(shipped) +
                  "<ROWDATA><ROW ExtraTimeInterval=\"5\" MaxExtraIntervals=\"2\" PlayerRegistations=\"1\" "
                  "BlindStructure=\"0\" StartingChipStack=\"3000\" StartingBlindLevel=\"1\" MaxPercentage=\"10\" "
                  "AmberAlert=\"5\" ShowPrizePool=\"0\" BuyIn=\"10\" RebuyCost=\"10\" AddOnCost=\"10\" "
                  "RebuyChips=\"3000\" AddOnChips=\"3000\" MinPrize=\"300\" NonCashPrizeValue=\"50\" "
                  "CurrencySymbol=\"$\" DefaultState=\"NSW\" HideImage=\"FALSE\" Accent=\"\"/></ROWDATA>"
                  "</DATAPACKET>");
}

TEST_F(StartFormConfig, UnreadableFilesAreReportedAndLeaveTheInitialValues)
{
    createForms();
    const std::string cases[] = {"", "garbage", "<?xml version=\"1.0\"?><ROWDATA/>", std::string(1, '\0') + "x"};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        StartForm->StartingChips->setText("3000");
        load(bytes);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{LoadFailed});
        EXPECT_EQ(StartForm->StartingChips->text(), "3000");
    }
}

TEST_F(StartFormConfig, OlderFileWithoutAccentKeepsWhatWasAppliedAndSavesEveryColumn)
{
    writeFile(path("DefaultGameConfig.xml"),
              withValue(withValue(withoutColumn(shipped, "Accent"), "StartingChipStack", "5000"), "HideImage",
                        "TRUE"));
    createForms();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{LoadFailed});
    EXPECT_EQ(StartForm->StartingChips->text(), "5000");   // applied before the accent
    EXPECT_FALSE(StartForm->HideShape->isChecked());        // after it: not applied

    BoxScript::clear();
    StartForm->BtnSetAsDefaultClick(StartForm);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    const std::string saved = readFile(path("DefaultGameConfig.xml"));
    EXPECT_EQ(metadataOf(saved), metadataOf(shipped));
    EXPECT_NE(saved.find("StartingChipStack=\"5000\""), std::string::npos);
}

TEST_F(StartFormConfig, SetAsDefaultWithATextThatIsNoNumberLeavesTheFileAsItWas)
{
    createForms();
    const struct { QLineEdit* edit; std::string text; } cases[] = {
        {StartForm->BuyInCost, "ten"},
        {StartForm->StartingChips, ""},
        {StartForm->MinPrize, "12abc"},
        {StartForm->RebuyChips, "99999999999"},
        {StartForm->ExtraTimeInterval, std::string(100000, '7')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit->objectName().toStdString());
        const QString before = c.edit->text();
        c.edit->setText(QString::fromStdString(c.text));
        BoxScript::clear();
        StartForm->BtnSetAsDefaultClick(StartForm);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{SaveFailed});
        EXPECT_EQ(readFile(path("DefaultGameConfig.xml")), shipped);
        c.edit->setText(before);
    }
    // A write error gives the same message and changes nothing.
    fs::remove(path("DefaultGameConfig.xml"));
    fs::create_directory(path("DefaultGameConfig.xml"));
    BoxScript::clear();
    StartForm->BtnSetAsDefaultClick(StartForm);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{SaveFailed});
    EXPECT_TRUE(fs::is_directory(path("DefaultGameConfig.xml")));
}

TEST_F(StartFormConfig, LongTextsAreCutToTheirColumnsAndSaved)
{
    createForms();
    StartForm->CurrencySymbol->setText("ABCDEFG");
    StartForm->DefaultState->setText(QString(300, 'S'));
    StartForm->BtnSetAsDefaultClick(StartForm);
    StartForm->LoadConfigFile(Form1->AppDir + "\\DefaultGameConfig.xml");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(StartForm->CurrencySymbol->text(), "ABCDE");
    EXPECT_EQ(StartForm->DefaultState->text(), QString(255, 'S'));
    // The edits themselves hold any length.
    StartForm->DefaultState->setText(QString(70000, 'L'));
    EXPECT_EQ(StartForm->DefaultState->text().size(), 70000);
}

TEST_F(StartFormConfig, StartingLevelIndexSelectsTheEntryOrNothing)
{
    createForms();
    ASSERT_GE(StartForm->StartingBlinds->count(), 13);
    const struct { std::optional<std::string> stored; int selected; std::string text; } cases[] = {
        {"0", 0, "Auto"},
        {"3", 3, StartForm->StartingBlinds->itemText(3).toStdString()},
        {"40", -1, ""},
        {std::nullopt, 0, "Auto"},
        {"-2", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("null"));
        load(withValue(shipped, "StartingBlindLevel", c.stored));
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        EXPECT_EQ(StartForm->StartingBlinds->currentIndex(), c.selected);
        EXPECT_EQ(StartForm->StartingBlinds->currentText().toStdString(), c.text);
    }
}

TEST_F(StartFormConfig, RegistrationIndexIsClampedAndTheSwitchSetsTheButton)
{
    createForms();
    const struct { std::optional<std::string> stored; int index; bool registering; } cases[] = {
        {"0", 0, true},
        {"5", 1, false},
        {"-3", -1, false},
        {"$0", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.stored);
        load(withValue(shipped, "PlayerRegistations", c.stored));
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        EXPECT_EQ(StartForm->PlayerRegistations->ItemIndex(), c.index);
        EXPECT_EQ(StartForm->Runners->isEnabled(), !c.registering);
        EXPECT_EQ(StartForm->RegBtn->Enabled, c.registering);
        EXPECT_EQ(lastPictureName(StartForm->RegBtn), c.registering ? "RegBtn.jpg" : "RegBtnGrey.jpg");
    }
    // An empty value fails the load at that step.
    for (const char* column : {"PlayerRegistations", "BlindStructure", "ShowPrizePool"}) {
        SCOPED_TRACE(column);
        load(withValue(shipped, column, std::nullopt));
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{LoadFailed});
    }
}

TEST_F(StartFormConfig, RegistrationButtonFollowsTheOperatorsChoice)
{
    createForms();
    StartForm->show();
    PictureButton* button = StartForm->RegBtn;
    StartForm->PlayerRegistations->button(0)->click();
    EXPECT_FALSE(StartForm->Runners->isEnabled());
    EXPECT_TRUE(button->Enabled);
    EXPECT_EQ(lastPictureName(button), "RegBtn.jpg");

    StartForm->PlayerRegistations->button(1)->click();
    EXPECT_TRUE(StartForm->Runners->isEnabled());
    EXPECT_FALSE(button->Enabled);
    EXPECT_EQ(lastPictureName(button), "RegBtnGrey.jpg");
    // Disabled: the pointer changes nothing and a click starts nothing.
    button->clearPictureLog();
    enter(button);
    QTest::mouseClick(button, Qt::LeftButton);
    leave(button);
    EXPECT_TRUE(button->pictureLog().empty());
    EXPECT_FALSE(AddPlayerFromList->isVisible());
}

TEST_F(StartFormConfig, MissingRegistrationPictureFailsTheLoadAndTheSwitch)
{
    fs::remove(path("images/RegBtnGrey.jpg"));
    createForms();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{LoadFailed});
    EXPECT_FALSE(StartForm->RegBtn->Enabled);  // set before the picture

    StartForm->PlayerRegistations->button(0)->click();
    BoxScript::clear();
    StartForm->PlayerRegistations->button(1)->click();
    ASSERT_EQ(BoxScript::shown().size(), 1u);
    EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::ExceptionBox);
    EXPECT_NE(BoxScript::shown()[0].text.find("RegBtnGrey.jpg"), std::string::npos);
    EXPECT_TRUE(StartForm->Runners->isEnabled());
}

TEST_F(StartFormConfig, LoadedSwitchesActOnTheMainWindowOnlyWhenTheyChange)
{
    createForms();
    Form1->CappedPanel->show();
    load(withValue(shipped, "BlindStructure", "1"));
    EXPECT_TRUE(Form1->CappedPanel->isHidden());
    // The same value again: the handler does not run.
    Form1->CappedPanel->show();
    load(withValue(shipped, "BlindStructure", "1"));
    EXPECT_FALSE(Form1->CappedPanel->isHidden());
    // Capped blinds chosen: the panel is left as it is.
    load(withValue(shipped, "BlindStructure", "0"));
    EXPECT_FALSE(Form1->CappedPanel->isHidden());

    load(withValue(shipped, "ShowPrizePool", "1"));
    EXPECT_TRUE(Form1->Panel15->isHidden());
    load(withValue(shipped, "ShowPrizePool", "0"));
    EXPECT_FALSE(Form1->Panel15->isHidden());

    // Only the exact text "True" hides the picture (a boolean column reads "True" or "False").
    const struct { const char* stored; bool hidden; } pictures[] = {
        {"TRUE", true}, {"FALSE", false}, {"t", true}, {"f", false}};
    for (const auto& c : pictures) {
        SCOPED_TRACE(c.stored);
        load(withValue(shipped, "HideImage", std::string(c.stored)));
        EXPECT_EQ(StartForm->HideShape->isChecked(), c.hidden);
        EXPECT_EQ(Form1->GoldImage->isHidden(), c.hidden);
    }
    // A text column holding "true" in other letter case does not count.
    std::string textual = std::regex_replace(shipped, std::regex("attrname=\"HideImage\" fieldtype=\"boolean\""),
                                             "attrname=\"HideImage\" fieldtype=\"string\" WIDTH=\"10\"");
    load(withValue(textual, "HideImage", std::string("true")));
    EXPECT_FALSE(StartForm->HideShape->isChecked());
    load(withValue(textual, "HideImage", std::string("True")));
    EXPECT_TRUE(StartForm->HideShape->isChecked());
    load(withValue(shipped, "HideImage", std::nullopt));
    EXPECT_FALSE(StartForm->HideShape->isChecked());
    EXPECT_FALSE(Form1->GoldImage->isHidden());
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(StartFormConfig, UnusedAddressColumnsAreReadAndWrittenWithoutValues)
{
    createForms();
    std::string packet = shipped;
    packet.replace(packet.find("Accent="), 0,
                   "BaseSyncURL=\"http://league.example/\" LogoURL=\"a\" SideAdURL=\"b\" TopAdURL=\"c\" ");
    load(packet);
    EXPECT_EQ(StartForm->BaseSyncURL->text(), "http://league.example/");
    StartForm->BtnSetAsDefaultClick(StartForm);
    const std::string saved = readFile(path("DefaultGameConfig.xml"));
    EXPECT_EQ(saved, shipped);
    // The file must have the column, even without a value.
    load(withoutColumn(shipped, "BaseSyncURL"));
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{LoadFailed});
}

TEST_F(StartFormConfig, AccentsAreTheVoiceFoldersAndTheLastEntryHoldingTheTextIsChosen)
{
    for (const char* folder : {"EnglishUK", "v.2", "Old English"})
        fs::create_directory(path("Voice/" + std::string(folder)));
    writeFile(path("Voice/readme.txt"), "x");
    createForms();

    std::vector<std::string> listed;
    ListFolder(path("Voice"), listed);
    std::vector<std::string> expected;
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(expected),
                 [](const std::string& name) { return name.find('.') == std::string::npos; });
    EXPECT_EQ(itemsOf(StartForm->VoiceAccent), expected);
    ASSERT_EQ(expected.size(), 5u);

    int lastHolding = -1;
    for (int i = 0; i < int(expected.size()); ++i)
        if (expected[i].find("English") != std::string::npos)
            lastHolding = i;
    EXPECT_EQ(StartForm->VoiceAccent->currentIndex(), lastHolding);

    // Letter case counts, and an empty accent matches nothing: the choice stays.
    for (const char* accent : {"english", ""}) {
        load(withValue(shipped, "Accent", std::string(accent)));
        EXPECT_EQ(StartForm->VoiceAccent->currentIndex(), lastHolding) << accent;
    }
    load(withValue(shipped, "Accent", std::string("cot")));
    EXPECT_EQ(StartForm->VoiceAccent->currentText(), "Scottish");
}

using StartFormWithoutVoices = EmptyAppDirFixture;

TEST_F(StartFormWithoutVoices, NoVoiceFolderGivesNoAccentsAndEveryLoadIsReported)
{
    createForms();
    EXPECT_EQ(StartForm->VoiceAccent->count(), 0);
    EXPECT_EQ(StartForm->VoiceAccent->currentText(), "VoiceAccent");
    const std::vector<std::string> texts = BoxScript::texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), LoadFailed), 3);
    EXPECT_EQ(itemsOf(StartForm->StartingBlinds), std::vector<std::string>{"Auto"});
    EXPECT_EQ(StartForm->StartingBlinds->currentIndex(), -1);
}

TEST_F(StartFormConfig, ClosingShowsAndHidesTheRebuyWindowAndEndsTheModalShowing)
{
    createForms();
    for (const auto& closeIt : std::vector<std::function<void()>>{
             [] { StartForm->HideButtonClick(StartForm); },
             [] { StartForm->close(); },
             [] { QTest::mouseClick(StartForm->HideWindowBtn, Qt::LeftButton); }}) {
        AddOnForm->show();
        bool shownInside = false, openAfterEscape = false;
        ModalDriver driver([&](QDialog* dialog) {
            shownInside = dialog->isVisible();
            QTest::keyClick(dialog, Qt::Key_Escape);
            openAfterEscape = dialog->isVisible();
            closeIt();
        });
        Form1->Setup1->trigger();
        EXPECT_TRUE(shownInside);
        EXPECT_TRUE(openAfterEscape);
        EXPECT_FALSE(StartForm->isVisible());
        EXPECT_FALSE(AddOnForm->isVisible());
    }
}

TEST_F(StartFormConfig, ClosingRefreshesThePrizePoolAndStaysOpenWhenThatFails)
{
    createForms();
    bool openAfterFailure = false;
    std::vector<std::string> boxes;
    ModalDriver driver([&](QDialog* dialog) {
        StartForm->Runners->setText("20");
        StartForm->BuyInCost->setText("ten");
        StartForm->HideButtonClick(StartForm);
        openAfterFailure = dialog->isVisible();
        boxes = BoxScript::texts();
        StartForm->BuyInCost->setText("20");
        StartForm->HideButtonClick(StartForm);
    });
    BoxScript::clear();
    Form1->Setup1->trigger();
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(boxes, std::vector<std::string>{"'ten' is not a valid integer value."});
    EXPECT_FALSE(StartForm->isVisible());
    EXPECT_EQ(Form1->PrizeLabel->text(), "PRIZE POOL: $450");
}

TEST_F(StartFormConfig, MemberListOpenedFromTheModalWindowTakesInput)
{
    createForms();
    Form1->show();
    InputRecorder atMemberList, atMainWindow;
    bool memberListShown = false;
    ModalDriver driver([&](QDialog*) {
        StartForm->PlayerRegistations->button(0)->click();
        StartForm->RegBtn->clearPictureLog();
        QTest::mouseClick(StartForm->RegBtn, Qt::LeftButton);
        memberListShown = AddPlayerFromList->isVisible();
        AddPlayerFromList->installEventFilter(&atMemberList);
        Form1->installEventFilter(&atMainWindow);
        QTest::keyClick(AddPlayerFromList, Qt::Key_A);
        QTest::keyClick(Form1, Qt::Key_A);
        AddPlayerFromList->removeEventFilter(&atMemberList);
        Form1->removeEventFilter(&atMainWindow);
        StartForm->HideButtonClick(StartForm);
    });
    Form1->Setup1->trigger();
    EXPECT_TRUE(memberListShown);
    EXPECT_EQ(atMemberList.keys, 1);
    EXPECT_EQ(atMainWindow.keys, 0);
    // The click: the plain picture before and after the command, then the release.
    std::vector<std::string> names;
    for (const std::string& p : StartForm->RegBtn->pictureLog())
        names.push_back(p.substr(p.rfind('/') + 1));
    EXPECT_EQ(names, (std::vector<std::string>{"RegBtnDown.jpg", "RegBtn.jpg", "RegBtn.jpg", "RegBtnOver.jpg"}));
    // Closing the set-up window leaves the member list open.
    EXPECT_TRUE(AddPlayerFromList->isVisible());
}

TEST_F(StartFormConfig, WindowIsPlacedAndSizedAsDesigned)
{
    createForms();
    EXPECT_EQ(StartForm->pos(), QPoint(50, 50));
    EXPECT_EQ(StartForm->size(), QSize(980, 587));
    EXPECT_EQ(StartForm->windowTitle(), "Start/Restart/Configure");
    EXPECT_TRUE(StartForm->HideShape->isHidden());
    EXPECT_TRUE(StartForm->BaseSyncURL->isHidden());
    for (QPushButton* twin : {StartForm->StartButton, StartForm->BtnReg, StartForm->BtnSetAsDefault,
                              StartForm->BtnSaveToFile, StartForm->BtnLoadFromFile, StartForm->BtnSetAsDefaultBlinds,
                              StartForm->BtnSetAsDefaultBreaks, StartForm->HideButton})
        EXPECT_TRUE(twin->isHidden()) << twin->objectName().toStdString();
    EXPECT_EQ(StartForm->StartButton->text(), "BEGIN GAME");
    EXPECT_EQ(StartForm->BtnReg->text(), "Goto Registrations");
    EXPECT_EQ(StartForm->HideButton->text(), "Hide Window");
    // The hidden twins carry the same commands.
    StartForm->PlayerRegistations->setItemIndex(0);
    StartForm->BtnReg->click();
    EXPECT_TRUE(AddPlayerFromList->isVisible());
    StartForm->BuyInCost->setText("x");
    BoxScript::clear();
    StartForm->BtnSetAsDefault->click();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{SaveFailed});
}
