#include "platform/QtText.h"

#include <gtest/gtest.h>

namespace {

TEST(QtText, WindowsCodePageToQString) {
    EXPECT_EQ(toQ("Caf\xE9 \x80 \x93quoted\x94"), QString::fromUtf8("Café € “quoted”"));
    EXPECT_EQ(toQ(""), QString());
    EXPECT_EQ(toQ(std::string("a\0b", 3)).size(), 3);
}

TEST(QtText, QStringToWindowsCodePageWithQuestionMarksOutside) {
    EXPECT_EQ(fromQ(QString::fromUtf8("Café € “quoted”")), "Caf\xE9 \x80 \x93quoted\x94");
    EXPECT_EQ(fromQ(QString::fromUtf8("漢字 ok")), "?? ok");
    EXPECT_EQ(fromQ(QString::fromUtf8("😀")), "?");
}

TEST(QtText, EveryCodePageCharacterSurvivesTheRoundTrip) {
    for (int b = 1; b < 0x100; ++b) {
        const std::string one(1, char(b));
        EXPECT_EQ(fromQ(toQ(one)), one) << b;
    }
}

TEST(QtText, CharactersOutsideTheCodePageEachOnceInOrder)
{
    struct Case { const char* utf8; std::vector<char32_t> outside; };
    const Case cases[] = {
        {"Łukasz Wąsowski Łą", {0x141, 0x105}},
        {"Núñez Zoë O'Brien € Š", {}},
        {"漢 😀", {0x6F22, 0x1F600}}, // the emoji takes two UTF-16 units
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charactersOutsideCodePage(QString::fromUtf8(c.utf8)), c.outside) << c.utf8;
}

TEST(QtText, RefusalNamesEachTextThatTheFilesCannotHold)
{
    EXPECT_EQ(codePageRefusal({{"Box \"Surname\"", QString::fromUtf8("Núñez")}}), "");
    EXPECT_EQ(codePageRefusal({}), "");
    EXPECT_EQ(codePageRefusal({{"Box \"Surname\"", QString::fromUtf8("Wąsowski")},
                               {"Box \"Mobile\"", QStringLiteral("0400")},
                               {"Box \"Known As\"", QString::fromUtf8("Łukasz Wąsowski")}}),
              "Box \"Surname\": the character \"ą\" (U+0105) cannot be stored in the files.\n"
              "Box \"Known As\": the characters \"Ł\" (U+0141), \"ą\" (U+0105) cannot be stored in the files.\n"
              "Nothing was saved.");
}

TEST(QtText, RefusalOfASecretNamesOnlyItsBox)
{
    TypedText password{"Box \"Password\"", QString::fromUtf8("hasło ż")};
    password.secret = true;
    EXPECT_EQ(codePageRefusal({{"Box \"Username\"", QString::fromUtf8("łukasz")}, password},
                              QStringLiteral("Nothing was sent.")),
              "Box \"Username\": the character \"ł\" (U+0142) cannot be stored in the files.\n"
              "Box \"Password\": a character cannot be stored in the files.\n"
              "Nothing was sent.");
    password.text = QStringLiteral("haslo");
    EXPECT_EQ(codePageRefusal({password}), "");
}

} // namespace
