// The set-up window's texts that go into the configuration file: what the
// file's code page cannot hold is refused, and the file stays as it was.
#include "clock/SetupWindow.h"
#include "platform/Boxes.h"
#include "platform/QtText.h"
#include "tests/support/AppDirFixture.h"

namespace {

class SetupWindowCodePage : public AppDirFixture {};

} // namespace

TEST_F(SetupWindowCodePage, SymbolOrStateOutsideTheCodePageIsRefusedOnSettingAsDefault)
{
    createForms();
    const std::string shipped = readFile(path("DefaultGameConfig.xml"));
    StartForm->CurrencySymbol->setText(QString::fromUtf8("zł"));
    StartForm->DefaultState->setText(QString::fromUtf8("Łódzkie"));
    BoxScript::clear();
    StartForm->BtnSetAsDefaultClick(StartForm);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{
                                      "Box \"Currency Symbol\": the character \"ł\" (U+0142) cannot be stored in the files.\n"
                                      "Box \"Default State/Province\": the character \"Ł\" (U+0141) cannot be stored in the "
                                      "files.\nNothing was saved."});
    EXPECT_EQ(readFile(path("DefaultGameConfig.xml")), shipped);

    // Symbols of the code page are saved as its bytes.
    StartForm->CurrencySymbol->setText(QString::fromUtf8("€"));
    StartForm->DefaultState->setText(QString::fromUtf8("Île-de-France"));
    BoxScript::clear();
    StartForm->BtnSetAsDefaultClick(StartForm);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    const std::string saved = readFile(path("DefaultGameConfig.xml"));
    EXPECT_NE(saved.find("CurrencySymbol=\"\x80\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("DefaultState=\"\xCE" "le-de-France\""), std::string::npos) << saved;
}
